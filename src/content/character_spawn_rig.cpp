/*
 * Sets up the object that holds a level's playable characters: makes it at the start, puts the
 * roster's characters under it inactive, and fills the spawner's fields with them, their voice
 * clip names, the teleport effect and the jump button. The characters come from the caller's
 * make_character, and one page number ties together a character's model info, spawner fields and
 * roster row.
 */
#include "content/character_spawn_rig.h"

#include <string>
#include <vector>

#include "characters/instCharacterK3.h"
#include "platform/core/engine.h"

namespace content {
namespace {

constexpr int kVoiceClipsPerCharacter = 3;

}  // namespace

instCharacterK3& build_character_spawner(kvx::Engine& engine, GUI_Controller& /*hub*/,
                                         kvx::Object* parent, const kvx::Vec3& start, float yaw,
                                         const MakeCharacter& make_character,
                                         kvx::Object* jump_button) {
    kvx::Object& rig = engine.create_object("instCharacterK3", parent);
    rig.set_position(start);
    rig.set_euler({0.0f, yaw, 0.0f});
    instCharacterK3& spawner = rig.add<instCharacterK3>();

    kvx::Object& flash = engine.create_object("teleportParticle", &rig);
    flash.set_active(false);
    spawner.teleportParticle = flash.ref();

    for (CharacterModel which : AllCharacterModels) {
        const CharacterModelInfo& info = character_model_info(which);
        const auto page = static_cast<size_t>(info.page);
        const instCharacterK3::CharacterFields& fields = instCharacterK3::Characters()[page];
        kvx::Object& character = make_character(which);
        character.set_name(std::string(info.level_object));
        character.set_tag("Player");
        character.set_parent(&rig, false);
        // Set after the parent, so position and rotation are relative to the spawner and the
        // character stands at the start, facing as the spawner does.
        character.set_local_position(kvx::Vec3(0.0f));
        character.set_local_rotation(kvx::Quat(1.0f, 0.0f, 0.0f, 0.0f));
        character.set_active(false);
        spawner.*fields.character = character.ref();
        std::vector<std::string>& clips = spawner.*fields.clips;
        clips.clear();
        const std::string voice(keys::Roster[page].voice);
        // Numbered from 1: a voice "x" gives voice_x_1, voice_x_2 and voice_x_3.
        for (int i = 1; i <= kVoiceClipsPerCharacter; ++i)
            clips.push_back("voice_" + voice + "_" + std::to_string(i));
    }

    // A button passed in wins over the search; with neither, the spawner's field is left as it
    // was.
    if (!jump_button) jump_button = engine.find_object("Button_Jump");
    if (jump_button) spawner.jump_button = jump_button->ref();
    return spawner;
}

}  // namespace content
