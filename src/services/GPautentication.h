#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/sequence.h"

namespace kvx {
class GameServices;
class Object;
class Store;
}  // namespace kvx

// Signs the player in to the game services, keeps the score leaderboard and the character
// achievements up to date, and colours the menu's two game-services buttons. One in the menu
// and one in each level, where it only sends the level-end score.
class GPautentication : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(GPautentication)

    bool mWaitingForAuth = false;  // a sign-in request is under way
    int32_t scoreUpdate = 0;       // the last score reported
    std::string currentLevelGP;    // scene this object was created in

    kvx::Ref<kvx::Object> GPG_button_achv;
    kvx::Ref<kvx::Object> GPG_button_leader;

    void first_frame() override;
    const kvx::OperationTable* operations() const override;

    void HighScoresButton();
    void SignOutGP();
    void SignOut();
    void Disable_Buttons();
    void ShowLeaderboards();
    void ShowAchievements();
    void UpdateLeaderboardsEndLevel();

    void GP_Kivexy_Unlocked();
    void GP_Owl_Unlocked();
    void GP_Mug_Unlocked();
    void GP_Doge_Unlocked();
    void GP_Fox_Unlocked();
    void GP_Steve_Unlocked();
    void GP_Chicken_Unlocked();
    void GP_Sheep_Unlocked();
    void GP_Fred_Unlocked();
    void GP_Bruno_Unlocked();
    void GP_Rookie_Unlocked();
    void GP_Jumper_Unlocked();
    void GP_Puncher_Unlocked();
    void GP_Ghost_Unlocked();

private:
    void Enable_Buttons();
    void LeaderboardsUpdate();
    void AchievementsUpdate();
    kvx::Sequence StartActivityIndicator();

    void SetButtonColours(float r, float g, float b);
    void ReportAchievement(std::string_view id);
    void ReportCharacterAchievement(std::string_view operation);
    void StopActivityIndicator();
    kvx::GameServices* Platform() const;
    kvx::Store* Store() const;
    bool HasKey(std::string_view key) const;
};
