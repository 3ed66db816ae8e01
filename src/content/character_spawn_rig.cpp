#include "content/character_spawn_rig.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "characters/instCharacterK3.h"
#include "platform/core/engine.h"

namespace content {
namespace {

// By carousel page; the objects are named after the spawner's fields ("character_fox").
struct CharacterSlot {
    kvx::Ref<kvx::Object> instCharacterK3::*field;
    std::vector<std::string> instCharacterK3::*clips;
    std::string_view voice;  // stem of the character's voice clips
};

// clang-format off
constexpr std::array<CharacterSlot, CharacterModelCount> kSlots{{
    {&instCharacterK3::character_kivexr, &instCharacterK3::clipsKivex, "kivexr"},
    {&instCharacterK3::character_kivexy, &instCharacterK3::clipsKivexy, "kivexy"},
    {&instCharacterK3::character_owl, &instCharacterK3::clipsOwl, "owl"},
    {&instCharacterK3::character_monster1, &instCharacterK3::clipsMonster1, "mug"},
    {&instCharacterK3::character_dog, &instCharacterK3::clipsDog, "doge"},
    {&instCharacterK3::character_fox, &instCharacterK3::clipsFox, "fox"},
    {&instCharacterK3::character_monster2, &instCharacterK3::clipsMonster2, "steve"},
    {&instCharacterK3::character_monster3, &instCharacterK3::clipsChicken, "chicken"},
    {&instCharacterK3::character_monster4, &instCharacterK3::clipsGoat, "goat"},
    {&instCharacterK3::character_monster5, &instCharacterK3::clipsMonster5, "fred"},
    {&instCharacterK3::character_monster6, &instCharacterK3::clipsMonster6, "bruno"},
    {&instCharacterK3::character_monster7, &instCharacterK3::clipsMonster7, "rookie"},
    {&instCharacterK3::character_monster8, &instCharacterK3::clipsMonster8, "jumper"},
    {&instCharacterK3::character_monster9, &instCharacterK3::clipsMonster9, "puncher"},
    {&instCharacterK3::character_ghost, &instCharacterK3::clipsGhost, "ghost"},
}};
// clang-format on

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
        const CharacterSlot& s = kSlots[static_cast<size_t>(info.page)];
        kvx::Object& character = make_character(which);
        character.set_name(std::string(info.level_object));
        character.set_tag("Player");
        character.set_parent(&rig, false);
        character.set_local_position(kvx::Vec3(0.0f));
        character.set_local_rotation(kvx::Quat(1.0f, 0.0f, 0.0f, 0.0f));
        character.set_active(false);
        spawner.*s.field = character.ref();
        std::vector<std::string>& clips = spawner.*s.clips;
        clips.clear();
        for (int i = 1; i <= kVoiceClipsPerCharacter; ++i)
            clips.push_back("voice_" + std::string(s.voice) + "_" + std::to_string(i));
    }

    if (!jump_button) jump_button = engine.find_object("Button_Jump");
    if (jump_button) spawner.jump_button = jump_button->ref();
    return spawner;
}

}  // namespace content
