#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "progress/progress_keys.h"
#include "services/game_services_ids.h"

// The fifteen characters, one row each in carousel page order (page 0 to 14): everything the
// carousel, the spawner, the menu and the level models, and the achievements know about a
// character. Nothing else lists the characters; arrays of them take their size from here.
namespace keys {

// What unlocks a character: nothing (the default character), a rewarded video, or a price in
// one of the three currencies.
enum class Unlock { Always, Video, Coins, Flowers, Mushrooms };

struct RosterEntry {
    std::string_view name;         // shown to the player, in events and achievements: "Mug"
    std::string_view internal;     // as the keys and the menu objects spell it: "Monster1"
    std::optional<Flag> unlocked;  // none for the default character
    Flag play;
    Unlock unlock;
    int32_t price;                    // in the unlock's currency; bought characters only
    std::string_view achievement;     // the game services' operation that reports the unlock
    std::string_view achievement_id;  // its achievement on the platform
    std::string_view unlock_effect;   // the operation the page's menu model plays at the unlock
    std::string_view failed_event;    // analytics event of a refused purchase
    std::string_view level_object;    // the level's character object
    std::string_view model_object;    // the level model's root under it
    std::string_view menu_page;       // the carousel page object
    std::string_view menu_effect;     // the page's menu model, which plays the unlock effect
    std::string_view controller;      // class of the level animation controller (and its clips)
    bool can_jump;                    // has Move_Jump; the level keeps its jump button
    std::string_view voice;           // stem of the voice clips: "voice_mug_1"
    int spawn_rank;                   // the spawner's order: the first selection key present wins
};

// Prices. What one run through the shipped levels holds (assets/levels, every grid `c`, `f` and
// `m`): 1114 coins over the 32 levels, plus the 1000-coin prize for finishing them all, 2114;
// flowers are kept only on levels 3 (9 flowers) and 11 (16), 25 in all; mushrooms lie only in
// season 4, 8 to 22 a level, 120 in all.
// - The ten coin characters rise by 100 from 150 to 950, then 1000: the five cheapest cost 1750,
//   the sixth would take 2400, so a player who finishes every level once buys about half.
// - The Fox costs 20 flowers: more than level 11 alone holds, so it takes both flower levels,
//   with a few to spare.
// - The Ghost costs 100 mushrooms: the whole season, or all of it but one level other than the
//   last (which holds 22).
// The Owl's refusal has always been reported under the Kivexy name. The spawner has always
// looked for the Fox and the Dog before Mug.
// clang-format off
inline constexpr auto Roster = std::to_array<RosterEntry>({
    {"Kivexr", "Kivexr", std::nullopt, Play_Kivexr, Unlock::Always, 0,
     "", "", "", "",
     "character_kivexr", "Kivexr_Model", "KivexrObj", "kivexr_anim", "animationsKivex", true, "kivexr", 0},
    {"Kivexy", "Kivexy", Unlocked_Kivexy, Play_Kivexy, Unlock::Video, 0,
     "GP_Kivexy_Unlocked", KVX3_ACH_KIVEXY, "UnlockedKivexy_effect", "",
     "character_kivexy", "Kivexy_Model", "KivexyObj", "kivexy_anim", "animationsKivex", true, "kivexy", 1},
    {"Owl", "Owl", Unlocked_Owl, Play_Owl, Unlock::Coins, 150,
     "GP_Owl_Unlocked", KVX3_ACH_OWL, "FlyOwl", "game_charunlockFailed_Kivexy",
     "character_owl", "Owl_Model", "OwlObj", "owl_anim", "animationsOwl", false, "owl", 2},
    {"Mug", "Monster1", Unlocked_Monster1, Play_Monster1, Unlock::Video, 0,
     "GP_Mug_Unlocked", KVX3_ACH_MUG, "Monster1AnimMenu", "",
     "character_monster1", "Monster1_Model", "Monster1Obj", "monster1_anim", "animationsMonster1", true, "mug", 5},
    {"Doge", "Dog", Unlocked_Dog, Play_Dog, Unlock::Coins, 250,
     "GP_Doge_Unlocked", KVX3_ACH_DOGE, "DogAnimMenu", "game_charunlockFailed_Doge",
     "character_dog", "Dog_Model", "DogObj", "dog_anim", "animationsDog", true, "doge", 4},
    {"Fox", "Fox", Unlocked_Fox, Play_Fox, Unlock::Flowers, 20,
     "GP_Fox_Unlocked", KVX3_ACH_FOX, "FoxAnimMenu", "game_charunlockFailed_Fox",
     "character_fox", "Fox_Model", "FoxObj", "fox_anim", "animationsFox", true, "fox", 3},
    {"Steve", "Monster2", Unlocked_Monster2, Play_Monster2, Unlock::Coins, 350,
     "GP_Steve_Unlocked", KVX3_ACH_STEVE, "Monster2AnimMenu", "game_charunlockFailed_Steve",
     "character_monster2", "Monster2_Model", "Monster2Obj", "monster2_anim", "animationsMonster2", true, "steve", 6},
    {"Chicken", "Monster3", Unlocked_Monster3, Play_Monster3, Unlock::Coins, 450,
     "GP_Chicken_Unlocked", KVX3_ACH_CHICKEN, "Monster3AnimMenu", "game_charunlockFailed_Chicken",
     "character_monster3", "Monster3_Model", "Monster3Obj", "monster3_anim", "animationsMonster3", true, "chicken", 7},
    {"Sheep", "Monster4", Unlocked_Monster4, Play_Monster4, Unlock::Coins, 550,
     "GP_Sheep_Unlocked", KVX3_ACH_SHEEP, "Monster4AnimMenu", "game_charunlockFailed_Sheep",
     "character_monster4", "Monster4_Model", "Monster4Obj", "monster4_anim", "animationsMonster4", true, "goat", 8},
    {"Fred", "Monster5", Unlocked_Monster5, Play_Monster5, Unlock::Coins, 650,
     "GP_Fred_Unlocked", KVX3_ACH_FRED, "Monster5AnimMenu", "game_charunlockFailed_Fred",
     "character_monster5", "Monster5_Model", "Monster5Obj", "monster5_anim", "animationsMonster5", true, "fred", 9},
    {"Bruno", "Monster6", Unlocked_Monster6, Play_Monster6, Unlock::Coins, 750,
     "GP_Bruno_Unlocked", KVX3_ACH_BRUNO, "Monster6AnimMenu", "game_charunlockFailed_Bruno",
     "character_monster6", "Monster6_Model", "Monster6Obj", "monster6_anim", "animationsMonster6", true, "bruno", 10},
    {"Rookie", "Monster7", Unlocked_Monster7, Play_Monster7, Unlock::Coins, 850,
     "GP_Rookie_Unlocked", KVX3_ACH_ROOKIE, "Monster7AnimMenu", "game_charunlockFailed_Rookie",
     "character_monster7", "Monster7_Model", "Monster7Obj", "monster7_anim", "animationsMonster7", true, "rookie", 11},
    {"Jumper", "Monster8", Unlocked_Monster8, Play_Monster8, Unlock::Coins, 950,
     "GP_Jumper_Unlocked", KVX3_ACH_JUMPER, "Monster8AnimMenu", "game_charunlockFailed_Jumper",
     "character_monster8", "Monster8_Model", "Monster8Obj", "monster8_anim", "animationsMonster8", true, "jumper", 12},
    {"Puncher", "Monster9", Unlocked_Monster9, Play_Monster9, Unlock::Coins, 1000,
     "GP_Puncher_Unlocked", KVX3_ACH_PUNCHER, "Monster9AnimMenu", "game_charunlockFailed_Puncher",
     "character_monster9", "Monster9_Model", "Monster9Obj", "monster9_anim", "animationsMonster9", true, "puncher", 13},
    {"Ghost", "Ghost", Unlocked_Ghost, Play_Ghost, Unlock::Mushrooms, 100,
     "GP_Ghost_Unlocked", KVX3_ACH_GHOST, "GhostAnimMenu", "game_charunlockFailed_Ghost",
     "character_ghost", "Ghost_Model", "GhostObj", "ghost_anim", "animationsGhost", false, "ghost", 14},
});
// clang-format on

inline constexpr size_t RosterSize = Roster.size();

// The selection keys, in page order: writing one deletes the others (progress::set_one_of).
inline constexpr auto PlayGroup = [] {
    std::array<Flag, RosterSize> flags{};
    for (size_t page = 0; page < RosterSize; ++page) flags[page] = Roster[page].play;
    return flags;
}();

// The pages in the spawner's order.
inline constexpr auto SpawnOrder = [] {
    std::array<int, RosterSize> pages{};
    for (size_t page = 0; page < RosterSize; ++page)
        pages[static_cast<size_t>(Roster[page].spawn_rank)] = static_cast<int>(page);
    return pages;
}();

}  // namespace keys
