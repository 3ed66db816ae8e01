#pragma once

#include <memory>

#include "platform/core/log.h"
#include "platform/store/memory_store.h"
#include "platform/store/store.h"

namespace kvx {

// The store of the browser build: every key in the page's local storage ("kvx3:" + key, the value
// as "i" + number or "s" + text), read once at start into memory. Each write goes to the browser
// before it returns, so a reload or a closed tab keeps it. A browser that refuses the storage
// (private mode, full quota) gets one message on the page, and the game goes on in memory.
class BrowserStore final : public Store {
public:
    // A browser without local storage gives a store that keeps nothing past the page.
    static std::unique_ptr<BrowserStore> open(Log& log);

    bool has_key(std::string_view key) const override { return memory_.has_key(key); }
    int32_t get_int(std::string_view key) const override { return memory_.get_int(key); }
    void set_int(std::string_view key, int32_t value) override;
    std::string get_string(std::string_view key) const override { return memory_.get_string(key); }
    void set_string(std::string_view key, std::string_view value) override;
    void delete_key(std::string_view key) override;
    std::vector<std::string> keys() const override { return memory_.keys(); }
    bool is_string(std::string_view key) const override { return memory_.is_string(key); }

private:
    explicit BrowserStore(Log& log) : log_(log) {}
    void write(std::string_view key, const std::string& encoded);
    void refused(const std::string& why);

    Log& log_;
    MemoryStore memory_;
    bool in_memory_only_ = false;
};

// The page's line for a store it cannot keep (also logged).
inline constexpr const char* kBrowserStoreRefused =
    "This browser does not let the game keep its progress: playing without saving.";

}  // namespace kvx
