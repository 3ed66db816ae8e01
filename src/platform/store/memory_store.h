#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/store/store.h"

namespace kvx {

// The store held in memory only: tests, `--data-dir :memory:`, and the read mirror of the SQLite
// backend. Keys are kept in byte order, which is also the order SQLite's BINARY collation gives.
class MemoryStore final : public Store {
public:
    using Value = std::variant<int32_t, std::string>;

    bool has_key(std::string_view key) const override;
    int32_t get_int(std::string_view key) const override;
    void set_int(std::string_view key, int32_t value) override;
    std::string get_string(std::string_view key) const override;
    void set_string(std::string_view key, std::string_view value) override;
    void delete_key(std::string_view key) override;
    std::vector<std::string> keys() const override;
    bool is_string(std::string_view key) const override;

    // The stored value, or nullptr when the key is absent.
    const Value* find(std::string_view key) const;
    void set(std::string_view key, Value value);
    size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    std::map<std::string, Value, std::less<>> entries_;
};

}  // namespace kvx
