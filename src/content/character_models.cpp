#include "content/character_models.h"

#include <string>

#include "content/character_looks.h"
#include "platform/anim/clip_player.h"
#include "platform/core/engine.h"
#include "player/UltimateController.h"

namespace content {

namespace {

using M = CharacterModel;

// clang-format off
constexpr std::array<CharacterModelInfo, CharacterModelCount> kInfo{{
    {M::Kivexr,    0, "Kivexr",  "Kivexr",   "character_kivexr",   "Kivexr_Model",   "KivexrObj",   "kivexr_anim",   "animationsKivex",    &animationsKivex::Clips,    true},
    {M::Kivexy,    1, "Kivexy",  "Kivexy",   "character_kivexy",   "Kivexy_Model",   "KivexyObj",   "kivexy_anim",   "animationsKivex",    &animationsKivex::Clips,    true},
    {M::Owl,       2, "Owl",     "Owl",      "character_owl",      "Owl_Model",      "OwlObj",      "owl_anim",      "animationsOwl",      &animationsOwl::Clips,      false},
    {M::Monster1,  3, "Mug",     "Monster1", "character_monster1", "Monster1_Model", "Monster1Obj", "monster1_anim", "animationsMonster1", &animationsMonster1::Clips, true},
    {M::Dog,       4, "Doge",    "Dog",      "character_dog",      "Dog_Model",      "DogObj",      "dog_anim",      "animationsDog",      &animationsDog::Clips,      true},
    {M::Fox,       5, "Fox",     "Fox",      "character_fox",      "Fox_Model",      "FoxObj",      "fox_anim",      "animationsFox",      &animationsFox::Clips,      true},
    {M::Monster2,  6, "Steve",   "Monster2", "character_monster2", "Monster2_Model", "Monster2Obj", "monster2_anim", "animationsMonster2", &animationsMonster2::Clips, true},
    {M::Monster3,  7, "Chicken", "Monster3", "character_monster3", "Monster3_Model", "Monster3Obj", "monster3_anim", "animationsMonster3", &animationsMonster3::Clips, true},
    {M::Monster4,  8, "Sheep",   "Monster4", "character_monster4", "Monster4_Model", "Monster4Obj", "monster4_anim", "animationsMonster4", &animationsMonster4::Clips, true},
    {M::Monster5,  9, "Fred",    "Monster5", "character_monster5", "Monster5_Model", "Monster5Obj", "monster5_anim", "animationsMonster5", &animationsMonster5::Clips, true},
    {M::Monster6, 10, "Bruno",   "Monster6", "character_monster6", "Monster6_Model", "Monster6Obj", "monster6_anim", "animationsMonster6", &animationsMonster6::Clips, true},
    {M::Monster7, 11, "Rookie",  "Monster7", "character_monster7", "Monster7_Model", "Monster7Obj", "monster7_anim", "animationsMonster7", &animationsMonster7::Clips, true},
    {M::Monster8, 12, "Jumper",  "Monster8", "character_monster8", "Monster8_Model", "Monster8Obj", "monster8_anim", "animationsMonster8", &animationsMonster8::Clips, true},
    {M::Monster9, 13, "Puncher", "Monster9", "character_monster9", "Monster9_Model", "Monster9Obj", "monster9_anim", "animationsMonster9", &animationsMonster9::Clips, true},
    {M::Ghost,    14, "Ghost",   "Ghost",    "character_ghost",    "Ghost_Model",    "GhostObj",    "ghost_anim",    "animationsGhost",    &animationsGhost::Clips,    false},
}};
// clang-format on

CharacterAnimations& add_controller(kvx::Object& root, CharacterModel which) {
    switch (which) {
        case M::Kivexr:
        case M::Kivexy:
            return root.add<animationsKivex>();
        case M::Owl:
            return root.add<animationsOwl>();
        case M::Monster1:
            return root.add<animationsMonster1>();
        case M::Dog:
            return root.add<animationsDog>();
        case M::Fox:
            return root.add<animationsFox>();
        case M::Monster2:
            return root.add<animationsMonster2>();
        case M::Monster3:
            return root.add<animationsMonster3>();
        case M::Monster4:
            return root.add<animationsMonster4>();
        case M::Monster5:
            return root.add<animationsMonster5>();
        case M::Monster6:
            return root.add<animationsMonster6>();
        case M::Monster7:
            return root.add<animationsMonster7>();
        case M::Monster8:
            return root.add<animationsMonster8>();
        case M::Monster9:
            return root.add<animationsMonster9>();
        case M::Ghost:
            return root.add<animationsGhost>();
    }
    return root.add<animationsKivex>();
}

UltimateController* controller_above(kvx::Object* from) {
    for (kvx::Object* o = from; o; o = o->parent())
        if (UltimateController* c = o->get<UltimateController>()) return c;
    return nullptr;
}

}  // namespace

const CharacterModelInfo& character_model_info(CharacterModel which) {
    const int i = static_cast<int>(which);
    return kInfo[static_cast<size_t>(i >= 0 && i < CharacterModelCount ? i : 0)];
}

const CharacterModelInfo* character_model_info(int page) {
    if (page < 0 || page >= CharacterModelCount) return nullptr;
    return &kInfo[static_cast<size_t>(page)];
}

kvx::Object& build_character_model(kvx::Engine& engine, CharacterModel which, kvx::Object* parent) {
    const CharacterModelInfo& info = character_model_info(which);
    kvx::Object& root = engine.create_object(std::string(info.model_object), parent);
    rig::ModelKit kit(engine);
    const looks::Figure figure = looks::build(kit, root, which);

    kvx::ClipPlayer& player = root.add<kvx::ClipPlayer>();
    for (rig::ClipPtr& clip : looks::level_clips(figure, *info.clips))
        player.add_clip(std::move(clip));
    player.default_clip = std::string(info.clips->idle);

    CharacterAnimations& controller = add_controller(root, which);
    if (UltimateController* crc = controller_above(parent)) controller.CRC = engine.ref(*crc);
    return root;
}

}  // namespace content
