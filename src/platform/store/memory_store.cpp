/*
 * Keeps the entries in one ordered map whose values are either a number or a text. Writes go
 * through set, which replaces the old value along with its type. Typed reads go through find and
 * give 0 or an empty string when the key is absent or holds the other type, so is_string or
 * has_key is needed to tell those cases apart.
 */
#include "platform/store/memory_store.h"

namespace kvx {

const MemoryStore::Value* MemoryStore::find(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

void MemoryStore::set(std::string_view key, Value value) {
    // Rows loaded from the database arrive in key order: those append without a search.
    if (entries_.empty() || std::string_view(entries_.rbegin()->first) < key) {
        // The hint at end() spares the tree search. With "a" and "c" stored, "d" is appended here,
        // while "b" goes on to the lookup below; so does a second "c", which must replace the
        // value.
        entries_.emplace_hint(entries_.end(), std::string(key), std::move(value));
        return;
    }
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        entries_.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
}

bool MemoryStore::has_key(std::string_view key) const {
    return find(key) != nullptr;
}

int32_t MemoryStore::get_int(std::string_view key) const {
    const Value* v = find(key);
    const int32_t* i = v ? std::get_if<int32_t>(v) : nullptr;
    return i ? *i : 0;
}

void MemoryStore::set_int(std::string_view key, int32_t value) {
    set(key, value);
}

std::string MemoryStore::get_string(std::string_view key) const {
    const Value* v = find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string();
}

void MemoryStore::set_string(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

void MemoryStore::delete_key(std::string_view key) {
    auto it = entries_.find(key);
    if (it != entries_.end()) entries_.erase(it);
}

std::vector<std::string> MemoryStore::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& [key, value] : entries_) out.push_back(key);
    return out;
}

bool MemoryStore::is_string(std::string_view key) const {
    const Value* v = find(key);
    return v && std::holds_alternative<std::string>(*v);
}

}  // namespace kvx
