#include "characters/instCharacterK3.h"

#include "platform/audio/audio_source.h"

#include "platform/core/engine.h"
#include "platform/store/store.h"

using Self = instCharacterK3;

namespace {

constexpr double kTeleportAfter = 0.25;  // the flash, after the level starts
constexpr double kCharacterAfter = 0.5;  // the character, after the flash
constexpr double kVoicesAfter = 1.0;     // longer than the two waits above together
constexpr int kVoiceCycles = 1000;       // more than two hours of play
constexpr int kVoicePauseMin = 8;        // whole seconds between voices, [8, 12)
constexpr int kVoicePauseEnd = 12;

}  // namespace

// clang-format off
const std::array<Self::Row, 15>& instCharacterK3::Rows() {
    static const std::array<Row, 15> rows{{
        {keys::Play_Kivexr, &Self::character_kivexr, "character_kivexr", &Self::_character_kivexr, &Self::clipsKivex, false},
        {keys::Play_Kivexy, &Self::character_kivexy, "character_kivexy", &Self::_character_kivexy, &Self::clipsKivexy, false},
        {keys::Play_Owl, &Self::character_owl, "character_owl", &Self::_character_owl, &Self::clipsOwl, true},
        {keys::Play_Fox, &Self::character_fox, "character_fox", &Self::_character_fox, &Self::clipsFox, false},
        {keys::Play_Dog, &Self::character_dog, "character_dog", &Self::_character_dog, &Self::clipsDog, false},
        {keys::Play_Monster1, &Self::character_monster1, "character_monster1", &Self::_character_monster1, &Self::clipsMonster1, false},
        {keys::Play_Monster2, &Self::character_monster2, "character_monster2", &Self::_character_monster2, &Self::clipsMonster2, false},
        {keys::Play_Monster3, &Self::character_monster3, "character_monster3", &Self::_character_monster3, &Self::clipsChicken, false},
        {keys::Play_Monster4, &Self::character_monster4, "character_monster4", &Self::_character_monster4, &Self::clipsGoat, false},
        {keys::Play_Monster5, &Self::character_monster5, "character_monster5", &Self::_character_monster5, &Self::clipsMonster5, false},
        {keys::Play_Monster6, &Self::character_monster6, "character_monster6", &Self::_character_monster6, &Self::clipsMonster6, false},
        {keys::Play_Monster7, &Self::character_monster7, "character_monster7", &Self::_character_monster7, &Self::clipsMonster7, false},
        {keys::Play_Monster8, &Self::character_monster8, "character_monster8", &Self::_character_monster8, &Self::clipsMonster8, false},
        {keys::Play_Monster9, &Self::character_monster9, "character_monster9", &Self::_character_monster9, &Self::clipsMonster9, false},
        {keys::Play_Ghost, &Self::character_ghost, "character_ghost", &Self::_character_ghost, &Self::clipsGhost, true},
    }};
    return rows;
}
// clang-format on

void instCharacterK3::first_frame() {
    charAudioSource = object().ref();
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
    if (store)
        for (size_t i = 0; i < Rows().size(); ++i)
            if (store->has_key(Rows()[i].key)) return static_cast<int>(i);
    return 0;
}

void instCharacterK3::Insta_Char() {
    const int chosen = ChooseRow();
    const Row& row = Rows()[static_cast<size_t>(chosen)];
    refs_.set_active(*this, this->*row.character, true, row.field);
    this->*row.flag = true;
    if (row.destroysJumpButton)
        if (kvx::Object* button = jump_button.get()) engine().destroy(*button);
    // Never needed again in this level.
    for (size_t i = 0; i < Rows().size(); ++i)
        if (static_cast<int>(i) != chosen)
            if (kvx::Object* other = (this->*Rows()[i].character).get()) engine().destroy(*other);
}

int instCharacterK3::chosen_row() const {
    for (size_t i = 0; i < Rows().size(); ++i)
        if (this->*Rows()[i].flag) return static_cast<int>(i);
    return -1;
}

kvx::Sequence instCharacterK3::Char_Sounds() {
    co_await kvx::wait(kVoicesAfter);
    const int chosen = chosen_row();
    if (chosen < 0) co_return;
    const std::vector<std::string>& clips = this->*Rows()[static_cast<size_t>(chosen)].clips;
    if (clips.empty()) {
        log().error("instCharacterK3: " + std::string(Rows()[static_cast<size_t>(chosen)].field) +
                    " has no voice clips");
        co_return;
    }
    for (int cycle = 0; cycle < kVoiceCycles; ++cycle) {
        co_await kvx::wait(engine().random().range_int(kVoicePauseMin, kVoicePauseEnd));
        if (VoicePlaying()) continue;  // a clip is never cut short; this cycle stays quiet
        clipIndex = engine().random().range_int(static_cast<int>(clips.size()));
        PlayVoice(clips[static_cast<size_t>(clipIndex)]);
    }
}

// Voices play once on the ordinary audio source of `charAudioSource`; a voice is still playing
// while that source sounds (a one-shot included).
bool instCharacterK3::VoicePlaying() const {
    const kvx::Object* holder = charAudioSource.get();
    const kvx::AudioSource* source = holder ? holder->get<kvx::AudioSource>() : nullptr;
    return source && source->is_sounding();
}

void instCharacterK3::PlayVoice(const std::string& clip) {
    if (kvx::Object* source = charAudioSource.get())
        engine().send_message(*source, kPlayVoiceMessage, clip, kvx::Receiver::Optional);
}
