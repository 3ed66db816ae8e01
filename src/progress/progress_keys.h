#pragma once

#include <array>
#include <string_view>

#include "progress/level_keys.h"

// Every key of the persistent store, with the code each flag writes. These names and codes are
// what sits on the player's device between runs: never rename one, never change a code.
//
// A plain key is a std::string_view. A flag is a Flag (key + code); it converts to its key, so
// `store.has_key(keys::Audio_Muted)` tests it and `progress::set_flag(store, keys::Audio_Muted)`
// writes it. Flags that the game only reads (their writer is outside the game) are plain keys.
// Names that start with a digit get a leading underscore (`keys::_1000_Prize` is "1000_Prize").
namespace keys {

struct Flag {
    std::string_view key;
    std::string_view code;
    constexpr operator std::string_view() const noexcept { return key; }
};

// 1. Level unlocks: generated from the level numbers, see level_keys.h.

// 2. Currency and points (counters; absent reads 0).
inline constexpr std::string_view SaveTotalScore = "SaveTotalScore";
inline constexpr std::string_view SaveTotalScoreFlowers = "SaveTotalScoreFlowers";
inline constexpr std::string_view SaveTotalScoreMushrooms = "SaveTotalScoreMushrooms";
inline constexpr std::string_view SumPoints = "SumPoints";
inline constexpr std::string_view Dynamite_Count = "Dynamite_Count";

// 3. Characters (their roster is in roster.h). Kivexr is the default character and has no
// Unlocked_ flag.
inline constexpr Flag Unlocked_Kivexy{"Unlocked_Kivexy", "unkivex"};
inline constexpr Flag Unlocked_Owl{"Unlocked_Owl", "UnOw"};
inline constexpr Flag Unlocked_Monster1{"Unlocked_Monster1", "Unm1"};
inline constexpr Flag Unlocked_Dog{"Unlocked_Dog", "Undo"};
inline constexpr Flag Unlocked_Fox{"Unlocked_Fox", "UnFo"};
inline constexpr Flag Unlocked_Monster2{"Unlocked_Monster2", "Unm2"};
inline constexpr Flag Unlocked_Monster3{"Unlocked_Monster3", "Unm3"};
inline constexpr Flag Unlocked_Monster4{"Unlocked_Monster4", "Unm4"};
inline constexpr Flag Unlocked_Monster5{"Unlocked_Monster5", "Unm5"};
inline constexpr Flag Unlocked_Monster6{"Unlocked_Monster6", "Unm6"};
inline constexpr Flag Unlocked_Monster7{"Unlocked_Monster7", "Unm7"};
inline constexpr Flag Unlocked_Monster8{"Unlocked_Monster8", "Unm8"};
inline constexpr Flag Unlocked_Monster9{"Unlocked_Monster9", "Unm9"};
inline constexpr Flag Unlocked_Ghost{"Unlocked_Ghost", "Ungh"};

inline constexpr Flag Play_Kivexr{"Play_Kivexr", "plma"};
inline constexpr Flag Play_Kivexy{"Play_Kivexy", "plmay"};
inline constexpr Flag Play_Owl{"Play_Owl", "plow"};
inline constexpr Flag Play_Monster1{"Play_Monster1", "plm1"};
inline constexpr Flag Play_Dog{"Play_Dog", "pldo"};
inline constexpr Flag Play_Fox{"Play_Fox", "plfo"};
inline constexpr Flag Play_Monster2{"Play_Monster2", "plm2"};
inline constexpr Flag Play_Monster3{"Play_Monster3", "plm3"};
inline constexpr Flag Play_Monster4{"Play_Monster4", "plm4"};
inline constexpr Flag Play_Monster5{"Play_Monster5", "plm5"};
inline constexpr Flag Play_Monster6{"Play_Monster6", "plm6"};
inline constexpr Flag Play_Monster7{"Play_Monster7", "plm7"};
inline constexpr Flag Play_Monster8{"Play_Monster8", "plm8"};
inline constexpr Flag Play_Monster9{"Play_Monster9", "plm9"};
inline constexpr Flag Play_Ghost{"Play_Ghost", "plgh"};

// 4. Settings.
inline constexpr Flag Audio_Muted{"Audio_Muted", "aumu"};
inline constexpr Flag Audio_Unmuted{"Audio_Unmuted", "auun"};
inline constexpr Flag Hi_Quality{"Hi_Quality", "hiqu"};
inline constexpr Flag Lo_Quality{"Lo_Quality", "loqu"};
// Polish and Portuguese share a code: only the key tells them apart.
inline constexpr Flag Language_English{"Language_English", "laen"};
inline constexpr Flag Language_Polish{"Language_Polish", "lapo"};
inline constexpr Flag Language_Spanish{"Language_Spanish", "lasp"};
inline constexpr Flag Language_Portuguese{"Language_Portuguese", "lapo"};

// 5. Consent and privacy. GDPR_PersonalAds and GDPR_Analytics are settings (1 or 0).
inline constexpr Flag GDPR_Accept{"GDPR_Accept", "gacc"};
inline constexpr std::string_view GDPR_PersonalAds = "GDPR_PersonalAds";
inline constexpr std::string_view GDPR_Analytics = "GDPR_Analytics";
inline constexpr Flag PP{"PP", "ppp"};
inline constexpr Flag CookiesAccepted{"CookiesAccepted", "ca"};

// 6. One-time events: tutorials, cutscenes, achievements, prizes.
inline constexpr Flag Tutorial_Done{"Tutorial_Done", "TD"};
inline constexpr Flag Tutorial_Move{"Tutorial_Move", "tumo"};
inline constexpr Flag Helper_Characters_Slide{"Helper_Characters_Slide", "hcsl"};
inline constexpr Flag Tutorial_infoAboutGuns{"Tutorial_infoAboutGuns", "tiag"};
inline constexpr Flag GetCloseToEnemy_infograf{"GetCloseToEnemy_infograf", "gcte"};
inline constexpr Flag Congrats_HiddenGold{"Congrats_HiddenGold", "chg"};
inline constexpr std::string_view Gold_Movie = "Gold_Movie";  // read only
inline constexpr Flag Enemy_Zoom{"Enemy_Zoom", "GM"};
inline constexpr Flag Start_Cutscene_lvl1{"Start_Cutscene_lvl1", "sclvl1"};
inline constexpr Flag Start_Cutscene_lvl2{"Start_Cutscene_lvl2", "sclvl2"};
inline constexpr Flag Start_Cutscene_lvl3{"Start_Cutscene_lvl3", "sclvl3"};
inline constexpr Flag Start_Cutscene_lvl4{"Start_Cutscene_lvl4", "sclvl4"};
inline constexpr Flag Start_Cutscene_lvl5{"Start_Cutscene_lvl5", "sclvl5"};
inline constexpr Flag Ach_Love_Dyna{"Ach_Love_Dyna", "ald"};
inline constexpr Flag Ach_Mechanic{"Ach_Mechanic", "am"};
inline constexpr Flag Ach_Mines{"Ach_Mines", "ami"};
inline constexpr Flag Ach_GotTime{"Ach_GotTime", "ago"};
inline constexpr Flag Ach_Secret2{"Ach_Secret2", "as2"};
inline constexpr Flag _1000_Prize{"1000_Prize", "prize"};
inline constexpr std::string_view _1000GoldEndGame = "1000GoldEndGame";  // read only
inline constexpr Flag _1000GoldEndGame_Collected{"1000GoldEndGame_Collected", "egc"};
// Written by the platform's rate-us dialog with a value of its own.
inline constexpr std::string_view User_OpenURL_Rating = "User_OpenURL_Rating";

// 7. Remote-configuration mirrors: present while the remote boolean is true.
inline constexpr Flag RCONF_MORETIMEx2{"RCONF_MORETIMEx2", "mrt"};
inline constexpr Flag RCONF_NOINTERSTITIAL_ADS{"RCONF_NOINTERSTITIAL_ADS", "no_ads"};
inline constexpr Flag RCONF_NO_GPGS{"RCONF_NO_GPGS", "no_gpgs"};
inline constexpr std::string_view RCONF_NOBANNER_ADS = "RCONF_NOBANNER_ADS";      // read only
inline constexpr std::string_view RCONF_SHOW_SPLASH_AD = "RCONF_SHOW_SPLASH_AD";  // read only

// 8. Services.
inline constexpr Flag GPGS_OK{"GPGS_OK", "Authenticated"};
inline constexpr Flag Users_before_2_2v{"Users_before_2_2v", "ub22"};
inline constexpr std::string_view UADS = "UADS";                                  // read only
inline constexpr std::string_view adRem = "adRem";                                // read only
inline constexpr std::string_view TempHideInterstitial = "TempHideInterstitial";  // read only
inline constexpr std::string_view Kivex1_installed = "Kivex1_installed";          // read only
inline constexpr std::string_view Kivex2_installed = "Kivex2_installed";          // read only
inline constexpr Flag Kivex1_installed_Claimed{"Kivex1_installed_Claimed", "k1inc"};
inline constexpr Flag Kivex2_installed_Claimed{"Kivex2_installed_Claimed", "k1inc2"};

// 9. Timers: moment texts, see moment_text.h.
inline constexpr std::string_view AdsTimer = "AdsTimer";
inline constexpr std::string_view _24hTimer = "24hTimer";

// 10. Collected pick-ups: a string list, see string_list.h.
inline constexpr std::string_view Destroyed_Goldbars = "Destroyed_Goldbars";

// Opposite flags: writing one deletes the others (progress::set_one_of).
inline constexpr std::array<Flag, 2> AudioGroup{Audio_Muted, Audio_Unmuted};
inline constexpr std::array<Flag, 2> QualityGroup{Hi_Quality, Lo_Quality};
inline constexpr std::array<Flag, 4> LanguageGroup{Language_English, Language_Polish,
                                                   Language_Spanish, Language_Portuguese};
// Every key above (the level keys excepted), group by group.
// clang-format off
inline constexpr auto FixedKeys = std::to_array<std::string_view>({
    SaveTotalScore, SaveTotalScoreFlowers, SaveTotalScoreMushrooms, SumPoints, Dynamite_Count,
    Unlocked_Kivexy, Unlocked_Owl, Unlocked_Monster1, Unlocked_Dog, Unlocked_Fox,
    Unlocked_Monster2, Unlocked_Monster3, Unlocked_Monster4, Unlocked_Monster5, Unlocked_Monster6,
    Unlocked_Monster7, Unlocked_Monster8, Unlocked_Monster9, Unlocked_Ghost,
    Play_Kivexr, Play_Kivexy, Play_Owl, Play_Monster1, Play_Dog, Play_Fox, Play_Monster2,
    Play_Monster3, Play_Monster4, Play_Monster5, Play_Monster6, Play_Monster7, Play_Monster8,
    Play_Monster9, Play_Ghost,
    Audio_Muted, Audio_Unmuted, Hi_Quality, Lo_Quality,
    Language_English, Language_Polish, Language_Spanish, Language_Portuguese,
    GDPR_Accept, GDPR_PersonalAds, GDPR_Analytics, PP, CookiesAccepted,
    Tutorial_Done, Tutorial_Move, Helper_Characters_Slide, Tutorial_infoAboutGuns,
    GetCloseToEnemy_infograf, Congrats_HiddenGold, Gold_Movie, Enemy_Zoom,
    Start_Cutscene_lvl1, Start_Cutscene_lvl2, Start_Cutscene_lvl3, Start_Cutscene_lvl4,
    Start_Cutscene_lvl5, Ach_Love_Dyna, Ach_Mechanic, Ach_Mines, Ach_GotTime, Ach_Secret2,
    _1000_Prize, _1000GoldEndGame, _1000GoldEndGame_Collected, User_OpenURL_Rating,
    RCONF_MORETIMEx2, RCONF_NOINTERSTITIAL_ADS, RCONF_NO_GPGS, RCONF_NOBANNER_ADS,
    RCONF_SHOW_SPLASH_AD,
    GPGS_OK, Users_before_2_2v, UADS, adRem, TempHideInterstitial, Kivex1_installed,
    Kivex2_installed, Kivex1_installed_Claimed, Kivex2_installed_Claimed,
    AdsTimer, _24hTimer,
    Destroyed_Goldbars,
});
// clang-format on

// Reserved names: never written, nothing depends on them. Kept so no new key reuses one.
inline constexpr std::array<std::string_view, 8> Reserved{
    "Instantiate_Kivex",      "Instantiate_Soldier", "Instantiate_Doogie",  "Instantiate_Devil",
    "Instantiate_Kivexcraft", "Instantiate_African", "0HScoreStringLevel5", "KivexPos_Vault_LVL5"};

}  // namespace keys

// The characters' table, built on the flags above; included last so that either header can come
// first.
#include "progress/roster.h"  // IWYU pragma: export
