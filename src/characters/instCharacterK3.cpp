/*
 * Brings the chosen character into the level after a short flash and then lets it speak at random
 * intervals. first_frame starts two independent sequences: one shows the flash and calls
 * Insta_Char, the other waits for that to be over and plays voices. They share only the
 * per-character flags, which Insta_Char sets and chosen_row reads, so the voice delay has to stay
 * longer than the spawn delay. Rows are places in keys::SpawnOrder and are translated before the
 * roster or the field table is read.
 */
#include "characters/instCharacterK3.h"

#include "platform/audio/audio_source.h"

#include "platform/core/engine.h"
#include "platform/store/store.h"

using Self = instCharacterK3;

namespace {

// With the next wait this puts the character in the level at 0.25 + 0.5 = 0.75 s, a quarter of a
// second before the voice sequence looks for it at 1.0 s.
constexpr double kTeleportAfter = 0.25;  // the flash, after the level starts
constexpr double kCharacterAfter = 0.5;  // the character, after the flash
constexpr double kVoicesAfter = 1.0;     // longer than the two waits above together
// Even with the shortest pause each time, 1000 cycles of 8 s make 8000 s, about 2 h 13 min.
constexpr int kVoiceCycles = 1000;       // more than two hours of play
// The end is exclusive, so a pause is 8, 9, 10 or 11 s. The first voice comes 9 to 12 s after the
// start, as the 1.0 s wait goes before it.
constexpr int kVoicePauseMin = 8;        // whole seconds between voices, [8, 12)
constexpr int kVoicePauseEnd = 12;
constexpr int kRows = static_cast<int>(keys::RosterSize);

}  // namespace

// clang-format off
const std::array<Self::CharacterFields, keys::RosterSize>& instCharacterK3::Characters() {
    // The order must match keys::Roster: EntryOf and FieldsOf use the same index for both tables,
    // so a line moved here would pair a character with another one's roster entry.
    static const std::array<CharacterFields, keys::RosterSize> fields{{
        {&Self::character_kivexr, &Self::_character_kivexr, &Self::clipsKivex},
        {&Self::character_kivexy, &Self::_character_kivexy, &Self::clipsKivexy},
        {&Self::character_owl, &Self::_character_owl, &Self::clipsOwl},
        {&Self::character_monster1, &Self::_character_monster1, &Self::clipsMonster1},
        {&Self::character_dog, &Self::_character_dog, &Self::clipsDog},
        {&Self::character_fox, &Self::_character_fox, &Self::clipsFox},
        {&Self::character_monster2, &Self::_character_monster2, &Self::clipsMonster2},
        {&Self::character_monster3, &Self::_character_monster3, &Self::clipsChicken},
        {&Self::character_monster4, &Self::_character_monster4, &Self::clipsGoat},
        {&Self::character_monster5, &Self::_character_monster5, &Self::clipsMonster5},
        {&Self::character_monster6, &Self::_character_monster6, &Self::clipsMonster6},
        {&Self::character_monster7, &Self::_character_monster7, &Self::clipsMonster7},
        {&Self::character_monster8, &Self::_character_monster8, &Self::clipsMonster8},
        {&Self::character_monster9, &Self::_character_monster9, &Self::clipsMonster9},
        {&Self::character_ghost, &Self::_character_ghost, &Self::clipsGhost},
    }};
    return fields;
}
// clang-format on

const keys::RosterEntry& instCharacterK3::EntryOf(int row) {
    // The row is not range-checked; it must lie in 0 to kRows - 1. The -1 of chosen_row has to be
    // caught before it gets here.
    return keys::Roster[static_cast<size_t>(keys::SpawnOrder[static_cast<size_t>(row)])];
}

const instCharacterK3::CharacterFields& instCharacterK3::FieldsOf(int row) {
    return Characters()[static_cast<size_t>(keys::SpawnOrder[static_cast<size_t>(row)])];
}

void instCharacterK3::first_frame() {
    charAudioSource = object().ref();
    // Both sequences start in the same frame, so their delays count from the same moment.
    start_sequence(WaitOneSec());
    start_sequence(Char_Sounds());
}

kvx::Sequence instCharacterK3::WaitOneSec() {
    co_await kvx::wait(kTeleportAfter);
    // Left on: the effect ends by itself.
    KVX_SET_ACTIVE(refs_, teleportParticle, true);
    co_await kvx::wait(kCharacterAfter);
    Insta_Char();
}

// The first selection key present, in table order; the first character when there is none.
int instCharacterK3::ChooseRow() const {
    const kvx::Store* store = engine().services().store;
    // Only the presence of a key counts, not its value. If several are present, the earliest in
    // SpawnOrder wins.
    if (store)
        for (int row = 0; row < kRows; ++row)
            if (store->has_key(EntryOf(row).play)) return row;
    return 0;
}

void instCharacterK3::Insta_Char() {
    const int chosen = ChooseRow();
    const CharacterFields& fields = FieldsOf(chosen);
    refs_.set_active(*this, this->*fields.character, true, EntryOf(chosen).level_object);
    // This flag is how the voice sequence learns of the choice, through chosen_row.
    this->*fields.flag = true;
    if (!EntryOf(chosen).can_jump)
        if (kvx::Object* button = jump_button.get()) engine().destroy(*button);
    // Never needed again in this level.
    for (int row = 0; row < kRows; ++row)
        if (row != chosen)
            if (kvx::Object* other = (this->*FieldsOf(row).character).get())
                engine().destroy(*other);
}

// Insta_Char sets the flag of one row, so the first one found is the choice; before the spawn the
// result is -1.
int instCharacterK3::chosen_row() const {
    for (int row = 0; row < kRows; ++row)
        if (this->*FieldsOf(row).flag) return row;
    return -1;
}

kvx::Sequence instCharacterK3::Char_Sounds() {
    co_await kvx::wait(kVoicesAfter);
    const int chosen = chosen_row();
    if (chosen < 0) co_return;
    // A reference to this object's own list, kept across the waits below, so the list must not be
    // swapped for another character's meanwhile.
    const std::vector<std::string>& clips = this->*FieldsOf(chosen).clips;
    // An empty list would leave no valid index to draw, so the sequence ends here.
    if (clips.empty()) {
        log().error("instCharacterK3: " + std::string(EntryOf(chosen).level_object) +
                    " has no voice clips");
        co_return;
    }
    for (int cycle = 0; cycle < kVoiceCycles; ++cycle) {
        co_await kvx::wait(engine().random().range_int(kVoicePauseMin, kVoicePauseEnd));
        // The skipped cycle still counts, and the next try comes only after a new pause: one skip
        // stretches the gap between voices to 16 to 22 s.
        if (VoicePlaying()) continue;  // a clip is never cut short; this cycle stays quiet
        // Draws from 0 to size - 1, so the same clip may come twice in a row. The index is kept in
        // a field for clip_index().
        clipIndex = engine().random().range_int(static_cast<int>(clips.size()));
        PlayVoice(clips[static_cast<size_t>(clipIndex)]);
    }
}

// Voices play once on the ordinary audio source of `charAudioSource`; a voice is still playing
// while that source sounds (a one-shot included).
bool instCharacterK3::VoicePlaying() const {
    // A missing holder or audio source counts as silence, so the caller goes on to PlayVoice,
    // which checks the holder again.
    const kvx::Object* holder = charAudioSource.get();
    const kvx::AudioSource* source = holder ? holder->get<kvx::AudioSource>() : nullptr;
    return source && source->is_sounding();
}

void instCharacterK3::PlayVoice(const std::string& clip) {
    if (kvx::Object* source = charAudioSource.get())
        engine().send_message(*source, kPlayVoiceMessage, clip, kvx::Receiver::Optional);
}
