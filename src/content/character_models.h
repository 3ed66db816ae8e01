#pragma once

#include <array>
#include <string_view>

#include "characters/character_animations.h"
#include "progress/roster.h"

namespace kvx {
class Engine;
class Object;
}  // namespace kvx

// The fifteen characters as models: simple named parts with a clip player whose clips carry the
// exact names their animation controller plays, and that controller. The level scenes use them
// under the characters' player objects; the menu shows them on the carousel pages.
namespace content {

// The characters' ids, as the look builders know them: carousel page order, the rows of
// keys::Roster (whose row gives the rest of the character).
enum class CharacterModel {
    Kivexr,
    Kivexy,
    Owl,
    Monster1,  // Mug
    Dog,       // Doge
    Fox,
    Monster2,  // Steve
    Monster3,  // Chicken
    Monster4,  // Sheep
    Monster5,  // Fred
    Monster6,  // Bruno
    Monster7,  // Rookie
    Monster8,  // Jumper
    Monster9,  // Puncher
    Ghost,
};
inline constexpr int CharacterModelCount = static_cast<int>(keys::RosterSize);
static_assert(static_cast<int>(CharacterModel::Ghost) + 1 == CharacterModelCount,
              "one id per roster row");
inline constexpr auto AllCharacterModels = [] {
    std::array<CharacterModel, keys::RosterSize> all{};
    for (int page = 0; page < CharacterModelCount; ++page)
        all[static_cast<size_t>(page)] = static_cast<CharacterModel>(page);
    return all;
}();

// What the rest of the game needs to know about a model.
struct CharacterModelInfo {
    CharacterModel model;
    int page;                       // carousel page
    std::string_view name;          // as the player sees it: "Mug"
    std::string_view internal;      // as the keys spell it: "Monster1"
    std::string_view level_object;  // the level's character object: "character_monster1"
    std::string_view model_object;  // the model's root under it: "Monster1_Model"
    std::string_view menu_page;     // the carousel page object: "Monster1Obj"
    std::string_view menu_effect;   // the page model, the roster's effect object: "monster1_anim"
    std::string_view controller;    // class of the level animation controller
    const CharacterClipSet* clips;  // the clips that controller plays
    bool can_jump;                  // has Move_Jump; the level keeps its jump button
};

const CharacterModelInfo& character_model_info(CharacterModel which);
// By carousel page (0 to 14); nullptr outside.
const CharacterModelInfo* character_model_info(int page);

// The level model: a root named info.model_object under `parent` (or at the scene's top), with
// its parts, a kvx::ClipPlayer holding the controller's clips (all on layer 0; idle and run loop,
// a jump clip holds its last pose), and the animation controller. Its CRC is the nearest
// UltimateController on `parent` or above it, when there is one; set it afterwards otherwise.
// The model's origin is at its feet and it faces +Z. Clips move the parts, never the root.
kvx::Object& build_character_model(kvx::Engine& engine, CharacterModel which, kvx::Object* parent);

// The carousel page model: a root named info.menu_effect ("kivexr_anim" for the first
// character) under `parent`, with the clips of its menu behaviour and that behaviour:
// Kivexr animationKivexMenu, Kivexy animationsKivexyMenu, Owl owlCharacterMenuAnim, Dog
// dogCharacterMenuAnim, Fox foxCharacterMenuAnim, the monsters monster1CharacterMenuAnim (on a
// clip player), the Ghost monster1CharacterMenuAnim on a kvx::Animator (states "Idle" and
// "FlyForward"). The page's idle plays from the start.
kvx::Object& build_menu_model(kvx::Engine& engine, CharacterModel which, kvx::Object* parent);

// The main menu's decorative models.
enum class MenuDecoration {
    IdleKivex,     // "kivex_idle": a Kivex figure with animationKivexMenu looping "idle"
    Elephant,      // "elephant": elephantMenuMove; its animator runs on "_Run_"
    FlyingOwl,     // "owl_fly": owlMenuMove; its animator flies on "fly"
    WalkingKivex,  // "kivex_walk": moveMenuKivex between two markers (see below)
    Turntable,     // "kivex_turntable": rotateCharacter
};

// The decoration's root under `parent`. The walking figure comes as a root "kivex_walk" holding
// the markers "targetLeft" (tag "MoveLeftTarget") and "targetRight" (tag "MoveRightTarget"),
// each with a trigger volume, `walk_half_width` to each side of the root, and the figure
// "kivex_walker" (its own trigger volume, speed `walk_speed`, heading first for targetLeft).
// The triggers need the scene's physics world.
kvx::Object& build_menu_decoration(kvx::Engine& engine, MenuDecoration which, kvx::Object* parent,
                                   float walk_half_width = 2.5f, float walk_speed = 1.2f);

}  // namespace content
