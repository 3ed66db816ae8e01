#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvx {

// The persistent key-value store: one flat namespace of string keys, each holding one int32 or one
// string. These operations and nothing else; the game's key schema lives in progress/.
class Store {
public:
    virtual ~Store() = default;

    virtual bool has_key(std::string_view key) const = 0;
    // An absent key, or one holding a string, reads 0.
    virtual int32_t get_int(std::string_view key) const = 0;
    virtual void set_int(std::string_view key, int32_t value) = 0;
    // An absent key, or one holding an int, reads "".
    virtual std::string get_string(std::string_view key) const = 0;
    virtual void set_string(std::string_view key, std::string_view value) = 0;
    virtual void delete_key(std::string_view key) = 0;

    // Every key in name order (developer overlay, scenario dump).
    virtual std::vector<std::string> keys() const = 0;
    // True when the key holds a string (keys() callers use it to print the right form).
    virtual bool is_string(std::string_view key) const = 0;
};

}  // namespace kvx
