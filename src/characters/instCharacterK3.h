#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/required_refs.h"
#include "platform/core/sequence.h"
#include "progress/progress_keys.h"

namespace kvx {
class Object;
}

// The level's character spawner: a teleport flash, then the character chosen in the menu appears
// (0.75 s after the level starts), the fourteen others are removed, the jump button goes for the
// two characters that cannot jump, and the character says something every 8 to 11 seconds.
// One per level scene; all fifteen characters sit inactive in the scene until then.
class instCharacterK3 : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(instCharacterK3)

    // The message that plays a voice clip once (argument: the clip) on `charAudioSource`.
    static constexpr std::string_view kPlayVoiceMessage = "PlayOneShot";

    // --- Scene configuration
    // ----------------------------------------------------------------------
    kvx::Ref<kvx::Object> teleportParticle;  // inactive at the start
    kvx::Ref<kvx::Object> character_kivexr;
    kvx::Ref<kvx::Object> character_kivexy;
    kvx::Ref<kvx::Object> character_owl;
    kvx::Ref<kvx::Object> character_fox;
    kvx::Ref<kvx::Object> character_dog;
    kvx::Ref<kvx::Object> character_monster1;
    kvx::Ref<kvx::Object> character_monster2;
    kvx::Ref<kvx::Object> character_monster3;
    kvx::Ref<kvx::Object> character_monster4;
    kvx::Ref<kvx::Object> character_monster5;
    kvx::Ref<kvx::Object> character_monster6;
    kvx::Ref<kvx::Object> character_monster7;
    kvx::Ref<kvx::Object> character_monster8;
    kvx::Ref<kvx::Object> character_monster9;
    kvx::Ref<kvx::Object> character_ghost;
    kvx::Ref<kvx::Object> jump_button;  // the level interface's jump button

    // Voice clips of each character. The third monster speaks with clipsChicken, the fourth
    // with clipsGoat.
    std::vector<std::string> clipsKivex;
    std::vector<std::string> clipsKivexy;
    std::vector<std::string> clipsOwl;
    std::vector<std::string> clipsFox;
    std::vector<std::string> clipsDog;
    std::vector<std::string> clipsMonster1;
    std::vector<std::string> clipsMonster2;
    std::vector<std::string> clipsChicken;
    std::vector<std::string> clipsGoat;
    std::vector<std::string> clipsMonster5;
    std::vector<std::string> clipsMonster6;
    std::vector<std::string> clipsMonster7;
    std::vector<std::string> clipsMonster8;
    std::vector<std::string> clipsMonster9;
    std::vector<std::string> clipsGhost;

    // The object whose audio source speaks; this object, from the first frame on.
    kvx::Ref<kvx::Object> charAudioSource;

    // --- Hooks and sequences
    // ----------------------------------------------------------------------
    void first_frame() override;
    kvx::Sequence WaitOneSec();
    kvx::Sequence Char_Sounds();
    void Insta_Char();

    // Read-only views for tests and tools.
    int chosen_row() const;  // row of the character table that was activated, or -1
    int clip_index() const { return clipIndex; }

    // The fields of one character, by carousel page (keys::Roster gives the rest, the order
    // the selection keys are looked for included).
    using ObjectField = kvx::Ref<kvx::Object> instCharacterK3::*;
    using FlagField = bool instCharacterK3::*;
    using ClipsField = std::vector<std::string> instCharacterK3::*;
    struct CharacterFields {
        ObjectField character;
        FlagField flag;
        ClipsField clips;
    };
    static const std::array<CharacterFields, keys::RosterSize>& Characters();

private:
    // A row of the character table is a place in keys::SpawnOrder.
    static const keys::RosterEntry& EntryOf(int row);
    static const CharacterFields& FieldsOf(int row);

    int ChooseRow() const;
    bool VoicePlaying() const;
    void PlayVoice(const std::string& clip);

    bool _character_kivexr = false;
    bool _character_kivexy = false;
    bool _character_owl = false;
    bool _character_fox = false;
    bool _character_dog = false;
    bool _character_monster1 = false;
    bool _character_monster2 = false;
    bool _character_monster3 = false;
    bool _character_monster4 = false;
    bool _character_monster5 = false;
    bool _character_monster6 = false;
    bool _character_monster7 = false;
    bool _character_monster8 = false;
    bool _character_monster9 = false;
    bool _character_ghost = false;

    int clipIndex = 0;
    kvx::RequiredRefs refs_;
};
