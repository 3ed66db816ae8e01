#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/required_refs.h"
#include "platform/ui/rect.h"
#include "progress/progress_keys.h"

namespace kvx {
class ImmediateGui;
class Object;
class SwipeInput;
class Text;
}  // namespace kvx

// The character panel of the menu: a vertical swipe carousel of the fifteen characters, one page
// each, and the roster behind it (which page shows a locked or an unlocked character, buying one
// with coins, flowers or mushrooms, the two video characters, and the choice stored for the
// level). One per menu scene; the hub reaches it as `_ImageDisplayXYVertical`.
//
// The operations live in two files by concern: ImageDisplayXYVertical_roster.cpp (pages,
// unlocking, the choice to play) and ImageDisplayXYVertical_carousel.cpp (set-up, page tracking,
// drawing).
class ImageDisplayXYVertical : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(ImageDisplayXYVertical)

    // A picture the carousel draws: its name in the interface and its size in pixels.
    struct Picture {
        std::string name;
        float width = 0.0f;
        float height = 0.0f;
    };

    // --- Roster: scene configuration ------------------------------------------------------------
    // The character model of each page; exactly one is active once a page has been shown.
    kvx::Ref<kvx::Object> KivexrObj;
    kvx::Ref<kvx::Object> KivexyObj;
    kvx::Ref<kvx::Object> OwlObj;
    kvx::Ref<kvx::Object> Monster1Obj;
    kvx::Ref<kvx::Object> DogObj;
    kvx::Ref<kvx::Object> FoxObj;
    kvx::Ref<kvx::Object> Monster2Obj;
    kvx::Ref<kvx::Object> Monster3Obj;
    kvx::Ref<kvx::Object> Monster4Obj;
    kvx::Ref<kvx::Object> Monster5Obj;
    kvx::Ref<kvx::Object> Monster6Obj;
    kvx::Ref<kvx::Object> Monster7Obj;
    kvx::Ref<kvx::Object> Monster8Obj;
    kvx::Ref<kvx::Object> Monster9Obj;
    kvx::Ref<kvx::Object> GhostObj;

    // Locked and unlocked captions of pages 1 to 14; the scene starts with the locked one shown.
    kvx::Ref<kvx::Object> lockedKivexyTXT, unlockedKivexyTXT;
    kvx::Ref<kvx::Object> lockedOwlTXT, unlockedOwlTXT;
    kvx::Ref<kvx::Object> lockedMonster1TXT, unlockedMonster1TXT;
    kvx::Ref<kvx::Object> lockedDogTXT, unlockedDogTXT;
    kvx::Ref<kvx::Object> lockedFoxTXT, unlockedFoxTXT;
    kvx::Ref<kvx::Object> lockedMonster2TXT, unlockedMonster2TXT;
    kvx::Ref<kvx::Object> lockedMonster3TXT, unlockedMonster3TXT;
    kvx::Ref<kvx::Object> lockedMonster4TXT, unlockedMonster4TXT;
    kvx::Ref<kvx::Object> lockedMonster5TXT, unlockedMonster5TXT;
    kvx::Ref<kvx::Object> lockedMonster6TXT, unlockedMonster6TXT;
    kvx::Ref<kvx::Object> lockedMonster7TXT, unlockedMonster7TXT;
    kvx::Ref<kvx::Object> lockedMonster8TXT, unlockedMonster8TXT;
    kvx::Ref<kvx::Object> lockedMonster9TXT, unlockedMonster9TXT;
    kvx::Ref<kvx::Object> lockedGhostTXT, unlockedGhostTXT;

    kvx::Ref<kvx::Object> ButtonLockedPoints;  // the price button (TryToUnlock)
    kvx::Ref<kvx::Text> PriceButton;           // its label
    kvx::Ref<kvx::Object> ButtonUnlockedPlay;  // SetCharacterToPlay
    kvx::Ref<kvx::Object> ButtonWatchVid;      // UnlockCharacteForRewardedAd
    kvx::Ref<kvx::Object> ButtonFBconnect;     // hidden on every page
    kvx::Ref<kvx::Object> PadlockImg;
    kvx::Ref<kvx::Object> CoinImg;
    kvx::Ref<kvx::Object> FlowerImg;
    kvx::Ref<kvx::Object> MushroomImg;
    kvx::Ref<kvx::Object> PoofEffect;  // activated at each unlock

    // Prices of the bought characters: the text shown and the amount charged. The menu scene
    // gives them; nothing here has a price of its own.
    std::string OwlPrice;
    int32_t OwlPriceInt = 0;
    std::string DogPrice;
    int32_t DogPriceInt = 0;
    std::string FoxPrice;  // flowers
    int32_t FoxPriceInt = 0;
    std::string Monster2Price;
    int32_t Monster2PriceInt = 0;
    std::string Monster3Price;
    int32_t Monster3PriceInt = 0;
    std::string Monster4Price;
    int32_t Monster4PriceInt = 0;
    std::string Monster5Price;
    int32_t Monster5PriceInt = 0;
    std::string Monster6Price;
    int32_t Monster6PriceInt = 0;
    std::string Monster7Price;
    int32_t Monster7PriceInt = 0;
    std::string Monster8Price;
    int32_t Monster8PriceInt = 0;
    std::string Monster9Price;
    int32_t Monster9PriceInt = 0;
    std::string GhostPrice;  // mushrooms
    int32_t GhostPriceInt = 0;

    // The game services object; receives the achievement operations by name.
    kvx::Ref<kvx::Object> GPGS;

    // The menu models that play an effect when their character is unlocked; each receives its
    // operation by name (UnlockedKivexy_effect, FlyOwl, DogAnimMenu, ...).
    kvx::Ref<kvx::Object> kivexy_anim;
    kvx::Ref<kvx::Object> owl_anim;
    kvx::Ref<kvx::Object> monster1_anim;
    kvx::Ref<kvx::Object> dog_anim;
    kvx::Ref<kvx::Object> fox_anim;
    kvx::Ref<kvx::Object> monster2_anim;
    kvx::Ref<kvx::Object> monster3_anim;
    kvx::Ref<kvx::Object> monster4_anim;
    kvx::Ref<kvx::Object> monster5_anim;
    kvx::Ref<kvx::Object> monster6_anim;
    kvx::Ref<kvx::Object> monster7_anim;
    kvx::Ref<kvx::Object> monster8_anim;
    kvx::Ref<kvx::Object> monster9_anim;
    kvx::Ref<kvx::Object> ghost_anim;

    // --- Carousel: scene configuration ----------------------------------------------------------
    kvx::Ref<kvx::SwipeInput> swipeCtrl;                 // unset: the swipe input on this object
    std::vector<Picture> img = std::vector<Picture>(5);  // one picture per page, in page order
    kvx::Rect imgRect;                 // all zero: the first picture's size, centred on 0
    bool centerMatrixOnScreen = true;  // anchor at 74 % of the width and 40 % of the height
    kvx::Vec3 matrixPosition{0.0f};    // the carousel's origin on the screen, pixels
    float matrixAngle = 0.0f;          // degrees about the view axis
    bool expandInputAreaToFullHeight = false;
    bool displayAll = false;                             // every picture in a column
    std::vector<Picture> dot = std::vector<Picture>(2);  // markers: other pages, current page
    kvx::Vec2 dotRelativeCenterPos{0.0f};  // marker column centre; absolute once created
    bool debug = false;
    std::string debugBoxStyle;

    // --- Hooks
    // ------------------------------------------------------------------------------------
    void created() override;
    void frame() override;
    void gui() override;
    const kvx::OperationTable* operations() const override;

    // --- Pages: display one (the carousel calls them as a page reaches the centre) --------------
    void ShowKivexr();
    void ShowKivexy();
    void ShowOwl();
    void ShowMonster1();
    void ShowDog();
    void ShowFox();
    void ShowMonster2();
    void ShowMonster3();
    void ShowMonster4();
    void ShowMonster5();
    void ShowMonster6();
    void ShowMonster7();
    void ShowMonster8();
    void ShowMonster9();
    void ShowGhost();

    // Mark a page as the one shown without touching the display.
    void ShowKivexrBools();
    void ShowKivexyBools();
    void ShowOwlBools();
    void ShowMonster1Bools();
    void ShowDogBools();
    void ShowFoxBools();
    void ShowMonster2Bools();
    void ShowMonster3Bools();
    void ShowMonster4Bools();
    void ShowMonster5Bools();
    void ShowMonster6Bools();
    void ShowMonster7Bools();
    void ShowMonster8Bools();
    void ShowMonster9Bools();
    void ShowGhostBools();

    void TryToUnlock();
    void UnlockCharacteForRewardedAd();
    void SetCharacterToPlay();
    // The two pages whose characters a rewarded video unlocks, and that unlock once the video
    // is watched (no price to check).
    static constexpr int KivexyPage = 1;
    static constexpr int Monster1Page = 3;
    void UnlockVideoCharacter(int page);

    // Read-only views for the interface and tests.
    int page_shown() const;  // the page whose flag is set, or -1
    int centred_page() const { return imgNumber; }
    const kvx::Mat4& carousel_matrix() const { return matrix; }

    // The fields of one page, by carousel page (keys::Roster gives the rest of the page).
    using ObjectField = kvx::Ref<kvx::Object> ImageDisplayXYVertical::*;
    using FlagField = bool ImageDisplayXYVertical::*;
    struct PageFields {
        FlagField shown;
        ObjectField model;
        ObjectField lockedTXT;                           // null for page 0
        ObjectField unlockedTXT;                         // null for page 0
        std::string ImageDisplayXYVertical::*priceText;  // bought characters only
        int32_t ImageDisplayXYVertical::*priceAmount;
        ObjectField effect;  // the menu model that plays the unlock effect; null for page 0
    };
    static const std::array<PageFields, keys::RosterSize>& Pages();

private:
    static constexpr int kPageCount = static_cast<int>(keys::RosterSize);

    // Roster steps.
    void ShowPage(int page);
    void MarkShown(int page);
    void ShowUnlockedButtons();
    void BuyCharacter(int page);
    void SendTo(const kvx::Ref<kvx::Object>& target, std::string_view operation);

    // Carousel steps.
    kvx::SwipeInput* Swipe();
    void SetUpSwipe(kvx::SwipeInput& swipe);
    void TrackPage(const kvx::SwipeInput& swipe);
    void RebuildMatrixOnChange(kvx::SwipeInput& swipe);
    void DrawPictures(kvx::ImmediateGui& g, float v) const;
    void DrawMarkers(kvx::ImmediateGui& g, float v) const;
    void DrawDebug(kvx::ImmediateGui& g, const kvx::SwipeInput& swipe) const;

    // The page shown (written by the roster's display).
    bool isKivexr = false;
    bool isKivexy = false;
    bool isOwl = false;
    bool isMonster1 = false;
    bool isDog = false;
    bool isFox = false;
    bool isMonster2 = false;
    bool isMonster3 = false;
    bool isMonster4 = false;
    bool isMonster5 = false;
    bool isMonster6 = false;
    bool isMonster7 = false;
    bool isMonster8 = false;
    bool isMonster9 = false;
    bool isGhost = false;

    int imgNumber = 0;  // the page centred in the carousel
    bool dontDoubleSound = false;

    kvx::Vec3 prevMatrixPosition{0.0f};
    float previousAngle = 0.0f;
    kvx::Quat quat{1.0f, 0.0f, 0.0f, 0.0f};
    kvx::Mat4 matrix{1.0f};

    kvx::RequiredRefs refs_;  // once per field, so a page shown every swipe does not flood the log
};
