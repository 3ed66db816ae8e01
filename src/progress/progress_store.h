#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/store/store.h"
#include "progress/progress_keys.h"

// The value forms of the store: flags, counters and settings.
namespace progress {

// A flag's presence means yes; its code is written but never read back.
void set_flag(kvx::Store& store, std::string_view key, std::string_view code);
inline void set_flag(kvx::Store& store, const keys::Flag& flag) {
    set_flag(store, flag.key, flag.code);
}
inline void set_flag(kvx::Store& store, const keys::LevelFlag& flag) {
    set_flag(store, flag.key, flag.code);
}
void clear_flag(kvx::Store& store, std::string_view key);
bool is_set(const kvx::Store& store, std::string_view key);
// The first level of a season is always open, any other once its unlock flag is stored (with no
// store, only the first levels); false for an id that is not a level.
bool is_level_open(const kvx::Store* store, int level_id);

// Writes `chosen` and deletes every other flag of its opposite group (keys::LanguageGroup, ...).
// Flags are told apart by key: two may share a code.
void set_one_of(kvx::Store& store, std::span<const keys::Flag> group, const keys::Flag& chosen);

// Read, add, write. No overflow guard and no clamp at 0: the sum wraps like a 32-bit int, and a
// stored negative total stays negative. Returns the new value.
int32_t add_to_counter(kvx::Store& store, std::string_view key, int32_t amount);

// A setting holds 1 (on) or 0 (off); absent reads as off.
void write_setting(kvx::Store& store, std::string_view key, bool on);
bool setting_is_on(const kvx::Store& store, std::string_view key);

}  // namespace progress
