/*
 * Maps flags, counters and settings onto string and integer entries of a key-value store that the
 * caller passes in. Nothing is cached here, so a read reflects the store as it is at that moment.
 * A flag counts by its key being present, a setting by its stored integer.
 */
#include "progress/progress_store.h"

#include <optional>

#include "progress/level_keys.h"
#include "progress/wrapping_add.h"

namespace progress {

void set_flag(kvx::Store& store, std::string_view key, std::string_view code) {
    store.set_string(key, code);
}

void clear_flag(kvx::Store& store, std::string_view key) {
    store.delete_key(key);
}

bool is_set(const kvx::Store& store, std::string_view key) {
    return store.has_key(key);
}

bool is_level_open(const kvx::Store* store, int level_id) {
    if (!is_level_id(level_id)) return false;
    const std::optional<keys::LevelFlag> unlock = keys::unlock_of_level(level_id);
    return !unlock || (store && store->has_key(unlock->key));
}

void set_one_of(kvx::Store& store, std::span<const keys::Flag> group, const keys::Flag& chosen) {
    // The chosen key is skipped, so a choice that is already stored is overwritten without being
    // deleted first.
    for (const keys::Flag& other : group)
        if (other.key != chosen.key) store.delete_key(other.key);
    set_flag(store, chosen);
}

int32_t add_to_counter(kvx::Store& store, std::string_view key, int32_t amount) {
    const int32_t value = wrapping_add(store.get_int(key), amount);
    store.set_int(key, value);
    return value;
}

void write_setting(kvx::Store& store, std::string_view key, bool on) {
    store.set_int(key, on ? 1 : 0);
}

bool setting_is_on(const kvx::Store& store, std::string_view key) {
    // Compares with exactly 1, so a stored 2 or -1 reads as off too.
    return store.get_int(key) == 1;
}

}  // namespace progress
