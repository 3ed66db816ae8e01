// The roster half of the character panel: displaying a page, unlocking a character (bought or by a
// rewarded video) and storing the character chosen for the levels.

#include "audio/AndroidNativeSound.h"
#include "characters/ImageDisplayXYVertical.h"
#include "platform/core/engine.h"
#include "platform/store/store.h"
#include "platform/ui/text.h"
#include "progress/progress_store.h"
#include "services/analytics_event.h"
#include "shell/GUI_Controller.h"

using Self = ImageDisplayXYVertical;

const kvx::OperationTable* ImageDisplayXYVertical::operations() const {
    static const kvx::OperationTable table{
        KVX_OP(Self, ShowKivexr),
        KVX_OP(Self, ShowKivexy),
        KVX_OP(Self, ShowOwl),
        KVX_OP(Self, ShowMonster1),
        KVX_OP(Self, ShowDog),
        KVX_OP(Self, ShowFox),
        KVX_OP(Self, ShowMonster2),
        KVX_OP(Self, ShowMonster3),
        KVX_OP(Self, ShowMonster4),
        KVX_OP(Self, ShowMonster5),
        KVX_OP(Self, ShowMonster6),
        KVX_OP(Self, ShowMonster7),
        KVX_OP(Self, ShowMonster8),
        KVX_OP(Self, ShowMonster9),
        KVX_OP(Self, ShowGhost),
        KVX_OP(Self, ShowKivexrBools),
        KVX_OP(Self, ShowKivexyBools),
        KVX_OP(Self, ShowOwlBools),
        KVX_OP(Self, ShowMonster1Bools),
        KVX_OP(Self, ShowDogBools),
        KVX_OP(Self, ShowFoxBools),
        KVX_OP(Self, ShowMonster2Bools),
        KVX_OP(Self, ShowMonster3Bools),
        KVX_OP(Self, ShowMonster4Bools),
        KVX_OP(Self, ShowMonster5Bools),
        KVX_OP(Self, ShowMonster6Bools),
        KVX_OP(Self, ShowMonster7Bools),
        KVX_OP(Self, ShowMonster8Bools),
        KVX_OP(Self, ShowMonster9Bools),
        KVX_OP(Self, ShowGhostBools),
        KVX_OP(Self, TryToUnlock),
        KVX_OP(Self, UnlockCharacteForRewardedAd),
        KVX_OP(Self, SetCharacterToPlay),
    };
    return &table;
}

// clang-format off
const std::array<Self::Page, 15>& ImageDisplayXYVertical::Pages() {
    static const std::array<Page, 15> pages{{
        {"Kivexr", &Self::isKivexr, &Self::KivexrObj, nullptr, nullptr, Unlock::Always,
         nullptr, nullptr, nullptr, "", "", ""},
        {"Kivexy", &Self::isKivexy, &Self::KivexyObj, &Self::lockedKivexyTXT,
         &Self::unlockedKivexyTXT, Unlock::Video, nullptr, nullptr,
         &Self::kivexy_anim, "UnlockedKivexy_effect", "GP_Kivexy_Unlocked", ""},
        // The Owl's refusal has always been reported under the Kivexy name.
        {"Owl", &Self::isOwl, &Self::OwlObj, &Self::lockedOwlTXT, &Self::unlockedOwlTXT,
         Unlock::Coins, &Self::OwlPrice, &Self::OwlPriceInt,
         &Self::owl_anim, "FlyOwl", "GP_Owl_Unlocked", "game_charunlockFailed_Kivexy"},
        {"Mug", &Self::isMonster1, &Self::Monster1Obj, &Self::lockedMonster1TXT,
         &Self::unlockedMonster1TXT, Unlock::Video, nullptr, nullptr,
         &Self::monster1_anim, "Monster1AnimMenu", "GP_Mug_Unlocked", ""},
        {"Doge", &Self::isDog, &Self::DogObj, &Self::lockedDogTXT, &Self::unlockedDogTXT,
         Unlock::Coins, &Self::DogPrice, &Self::DogPriceInt,
         &Self::dog_anim, "DogAnimMenu", "GP_Doge_Unlocked", "game_charunlockFailed_Doge"},
        {"Fox", &Self::isFox, &Self::FoxObj, &Self::lockedFoxTXT, &Self::unlockedFoxTXT,
         Unlock::Flowers, &Self::FoxPrice, &Self::FoxPriceInt,
         &Self::fox_anim, "FoxAnimMenu", "GP_Fox_Unlocked", "game_charunlockFailed_Fox"},
        {"Steve", &Self::isMonster2, &Self::Monster2Obj, &Self::lockedMonster2TXT,
         &Self::unlockedMonster2TXT, Unlock::Coins, &Self::Monster2Price, &Self::Monster2PriceInt,
         &Self::monster2_anim, "Monster2AnimMenu", "GP_Steve_Unlocked",
         "game_charunlockFailed_Steve"},
        {"Chicken", &Self::isMonster3, &Self::Monster3Obj, &Self::lockedMonster3TXT,
         &Self::unlockedMonster3TXT, Unlock::Coins, &Self::Monster3Price, &Self::Monster3PriceInt,
         &Self::monster3_anim, "Monster3AnimMenu", "GP_Chicken_Unlocked",
         "game_charunlockFailed_Chicken"},
        {"Sheep", &Self::isMonster4, &Self::Monster4Obj, &Self::lockedMonster4TXT,
         &Self::unlockedMonster4TXT, Unlock::Coins, &Self::Monster4Price, &Self::Monster4PriceInt,
         &Self::monster4_anim, "Monster4AnimMenu", "GP_Sheep_Unlocked",
         "game_charunlockFailed_Sheep"},
        {"Fred", &Self::isMonster5, &Self::Monster5Obj, &Self::lockedMonster5TXT,
         &Self::unlockedMonster5TXT, Unlock::Coins, &Self::Monster5Price, &Self::Monster5PriceInt,
         &Self::monster5_anim, "Monster5AnimMenu", "GP_Fred_Unlocked",
         "game_charunlockFailed_Fred"},
        {"Bruno", &Self::isMonster6, &Self::Monster6Obj, &Self::lockedMonster6TXT,
         &Self::unlockedMonster6TXT, Unlock::Coins, &Self::Monster6Price, &Self::Monster6PriceInt,
         &Self::monster6_anim, "Monster6AnimMenu", "GP_Bruno_Unlocked",
         "game_charunlockFailed_Bruno"},
        {"Rookie", &Self::isMonster7, &Self::Monster7Obj, &Self::lockedMonster7TXT,
         &Self::unlockedMonster7TXT, Unlock::Coins, &Self::Monster7Price, &Self::Monster7PriceInt,
         &Self::monster7_anim, "Monster7AnimMenu", "GP_Rookie_Unlocked",
         "game_charunlockFailed_Rookie"},
        {"Jumper", &Self::isMonster8, &Self::Monster8Obj, &Self::lockedMonster8TXT,
         &Self::unlockedMonster8TXT, Unlock::Coins, &Self::Monster8Price, &Self::Monster8PriceInt,
         &Self::monster8_anim, "Monster8AnimMenu", "GP_Jumper_Unlocked",
         "game_charunlockFailed_Jumper"},
        {"Puncher", &Self::isMonster9, &Self::Monster9Obj, &Self::lockedMonster9TXT,
         &Self::unlockedMonster9TXT, Unlock::Coins, &Self::Monster9Price, &Self::Monster9PriceInt,
         &Self::monster9_anim, "Monster9AnimMenu", "GP_Puncher_Unlocked",
         "game_charunlockFailed_Puncher"},
        {"Ghost", &Self::isGhost, &Self::GhostObj, &Self::lockedGhostTXT,
         &Self::unlockedGhostTXT, Unlock::Mushrooms, &Self::GhostPrice, &Self::GhostPriceInt,
         &Self::ghost_anim, "GhostAnimMenu", "GP_Ghost_Unlocked",
         "game_charunlockFailed_Ghost"},
    }};
    return pages;
}
// clang-format on

namespace {

// Names of the page objects and captions, for the developer log.
constexpr std::array<std::string_view, 15> kModelFields{
    "KivexrObj",   "KivexyObj",   "OwlObj",      "Monster1Obj", "DogObj",
    "FoxObj",      "Monster2Obj", "Monster3Obj", "Monster4Obj", "Monster5Obj",
    "Monster6Obj", "Monster7Obj", "Monster8Obj", "Monster9Obj", "GhostObj"};

std::string caption_field(bool locked, int page) {
    const std::string_view internal = keys::Roster[static_cast<size_t>(page)].internal;
    return std::string(locked ? "locked" : "unlocked") + std::string(internal) + "TXT";
}

bool has_key(kvx::Engine& e, std::string_view key) {
    const kvx::Store* s = e.services().store;
    return s && s->has_key(key);
}

int32_t get_int(kvx::Engine& e, std::string_view key) {
    const kvx::Store* s = e.services().store;
    return s ? s->get_int(key) : 0;
}

// The currency a bought character costs: its stored total and the hub's counter of it.
struct Currency {
    std::string_view total;
    void (GUI_Controller::*refresh)();
    kvx::Ref<kvx::Text> GUI_Controller::*counter;
};

}  // namespace

// --- Pages -------------------------------------------------------------------------------------

void ImageDisplayXYVertical::ShowKivexr() {
    ShowPage(0);
}
void ImageDisplayXYVertical::ShowKivexy() {
    ShowPage(1);
}
void ImageDisplayXYVertical::ShowOwl() {
    ShowPage(2);
}
void ImageDisplayXYVertical::ShowMonster1() {
    ShowPage(3);
}
void ImageDisplayXYVertical::ShowDog() {
    ShowPage(4);
}
void ImageDisplayXYVertical::ShowFox() {
    ShowPage(5);
}
void ImageDisplayXYVertical::ShowMonster2() {
    ShowPage(6);
}
void ImageDisplayXYVertical::ShowMonster3() {
    ShowPage(7);
}
void ImageDisplayXYVertical::ShowMonster4() {
    ShowPage(8);
}
void ImageDisplayXYVertical::ShowMonster5() {
    ShowPage(9);
}
void ImageDisplayXYVertical::ShowMonster6() {
    ShowPage(10);
}
void ImageDisplayXYVertical::ShowMonster7() {
    ShowPage(11);
}
void ImageDisplayXYVertical::ShowMonster8() {
    ShowPage(12);
}
void ImageDisplayXYVertical::ShowMonster9() {
    ShowPage(13);
}
void ImageDisplayXYVertical::ShowGhost() {
    ShowPage(14);
}

void ImageDisplayXYVertical::ShowKivexrBools() {
    MarkShown(0);
}
void ImageDisplayXYVertical::ShowKivexyBools() {
    MarkShown(1);
}
void ImageDisplayXYVertical::ShowOwlBools() {
    MarkShown(2);
}
void ImageDisplayXYVertical::ShowMonster1Bools() {
    MarkShown(3);
}
void ImageDisplayXYVertical::ShowDogBools() {
    MarkShown(4);
}
void ImageDisplayXYVertical::ShowFoxBools() {
    MarkShown(5);
}
void ImageDisplayXYVertical::ShowMonster2Bools() {
    MarkShown(6);
}
void ImageDisplayXYVertical::ShowMonster3Bools() {
    MarkShown(7);
}
void ImageDisplayXYVertical::ShowMonster4Bools() {
    MarkShown(8);
}
void ImageDisplayXYVertical::ShowMonster5Bools() {
    MarkShown(9);
}
void ImageDisplayXYVertical::ShowMonster6Bools() {
    MarkShown(10);
}
void ImageDisplayXYVertical::ShowMonster7Bools() {
    MarkShown(11);
}
void ImageDisplayXYVertical::ShowMonster8Bools() {
    MarkShown(12);
}
void ImageDisplayXYVertical::ShowMonster9Bools() {
    MarkShown(13);
}
void ImageDisplayXYVertical::ShowGhostBools() {
    MarkShown(14);
}

int ImageDisplayXYVertical::page_shown() const {
    for (int p = 0; p < kPageCount; ++p)
        if (this->*Pages()[static_cast<size_t>(p)].shown) return p;
    return -1;
}

void ImageDisplayXYVertical::MarkShown(int page) {
    for (int p = 0; p < kPageCount; ++p) this->*Pages()[static_cast<size_t>(p)].shown = p == page;
}

// Displaying a page: its flag, its model alone, then the buttons, padlock, price and captions
// for the character's state.
void ImageDisplayXYVertical::ShowPage(int page) {
    const Page& row = Pages()[static_cast<size_t>(page)];
    MarkShown(page);
    for (int p = 0; p < kPageCount; ++p)
        if (p != page)
            refs_.set_active(*this, this->*Pages()[static_cast<size_t>(p)].model, false,
                             kModelFields[static_cast<size_t>(p)]);
    refs_.set_active(*this, this->*row.model, true, kModelFields[static_cast<size_t>(page)]);
    KVX_SET_ACTIVE(refs_, ButtonFBconnect, false);

    if (row.unlock == Unlock::Always) {
        ShowUnlockedButtons();
        return;
    }
    if (has_key(engine(), *keys::Roster[static_cast<size_t>(page)].unlocked)) {
        ShowUnlockedButtons();
        refs_.set_active(*this, this->*row.lockedTXT, false, caption_field(true, page));
        refs_.set_active(*this, this->*row.unlockedTXT, true, caption_field(false, page));
        return;
    }
    // Locked: the captions stay as they are.
    KVX_SET_ACTIVE(refs_, ButtonUnlockedPlay, false);
    KVX_SET_ACTIVE(refs_, PadlockImg, true);
    if (row.unlock == Unlock::Video) {
        KVX_SET_ACTIVE(refs_, ButtonWatchVid, true);
        KVX_SET_ACTIVE(refs_, ButtonLockedPoints, false);
        KVX_SET_ACTIVE(refs_, CoinImg, false);
        KVX_SET_ACTIVE(refs_, FlowerImg, false);
        KVX_SET_ACTIVE(refs_, MushroomImg, false);
        return;
    }
    KVX_SET_ACTIVE(refs_, ButtonLockedPoints, true);
    KVX_SET_ACTIVE(refs_, ButtonWatchVid, false);
    if (kvx::Text* price = KVX_REQUIRED(refs_, PriceButton)) price->text = this->*row.priceText;
    KVX_SET_ACTIVE(refs_, CoinImg, row.unlock == Unlock::Coins);
    KVX_SET_ACTIVE(refs_, FlowerImg, row.unlock == Unlock::Flowers);
    KVX_SET_ACTIVE(refs_, MushroomImg, row.unlock == Unlock::Mushrooms);
}

void ImageDisplayXYVertical::ShowUnlockedButtons() {
    KVX_SET_ACTIVE(refs_, ButtonUnlockedPlay, true);
    KVX_SET_ACTIVE(refs_, ButtonLockedPoints, false);
    KVX_SET_ACTIVE(refs_, ButtonWatchVid, false);
    KVX_SET_ACTIVE(refs_, PadlockImg, false);
    KVX_SET_ACTIVE(refs_, CoinImg, false);
    KVX_SET_ACTIVE(refs_, FlowerImg, false);
    KVX_SET_ACTIVE(refs_, MushroomImg, false);
}

// --- Unlocking ---------------------------------------------------------------------------------

// Reached from the price button, which only a locked page shows, and from the two video rewards;
// so there is no test for a character that is already unlocked.
void ImageDisplayXYVertical::TryToUnlock() {
    if (imgNumber < 1 || imgNumber >= kPageCount) return;
    switch (Pages()[static_cast<size_t>(imgNumber)].unlock) {
        case Unlock::Video:
            UnlockVideoCharacter(imgNumber);
            break;
        case Unlock::Coins:
        case Unlock::Flowers:
        case Unlock::Mushrooms:
            BuyCharacter(imgNumber);
            break;
        case Unlock::Always:
            break;
    }
}

// The video has been watched: no price to check.
void ImageDisplayXYVertical::UnlockVideoCharacter(int page) {
    kvx::Store* store = engine().services().store;
    if (!store || (page != KivexyPage && page != Monster1Page)) return;
    const Page& row = Pages()[static_cast<size_t>(page)];
    progress::set_flag(*store, *keys::Roster[static_cast<size_t>(page)].unlocked);
    if (page == KivexyPage) {
        KVX_SET_ACTIVE(refs_, PoofEffect, true);
        SendTo(this->*row.effect, row.effectOperation);
        ShowKivexy();
    } else {
        ShowMonster1();
        KVX_SET_ACTIVE(refs_, PoofEffect, true);
        SendTo(this->*row.effect, row.effectOperation);
    }
    PlaySoundEffect(&AndroidNativeSound::Unlocked_Character);
    SendTo(GPGS, row.achievement);
    LogAnalyticsEvent(engine(), "game_charunlock_" + std::string(row.name));
}

void ImageDisplayXYVertical::BuyCharacter(int page) {
    const Page& row = Pages()[static_cast<size_t>(page)];
    const Currency currency =
        row.unlock == Unlock::Flowers
            ? Currency{keys::SaveTotalScoreFlowers, &GUI_Controller::RefreshFlowerPoints,
                       &GUI_Controller::DisplayCounterFlowers}
        : row.unlock == Unlock::Mushrooms
            ? Currency{keys::SaveTotalScoreMushrooms, &GUI_Controller::RefreshMushroomPoints,
                       &GUI_Controller::DisplayCounterMushrooms}
            : Currency{keys::SaveTotalScore, &GUI_Controller::RefreshCoinPoints,
                       &GUI_Controller::DisplayCounter};
    const int32_t price = this->*row.priceAmount;

    if (get_int(engine(), currency.total) < price) {
        PlaySoundEffect(&AndroidNativeSound::Access_Denied);
        // The counter of what is short flashes, so the player sees why.
        if (GUI_Controller* hub = GUI_Controller::Instance.get())
            if (kvx::Text* counter = (hub->*currency.counter).get())
                engine().send_message(counter->object(), "Flash", {}, kvx::Receiver::Optional);
        // Only coins have a panel that tells how to earn more.
        if (row.unlock == Unlock::Coins)
            if (GUI_Controller* hub = GUI_Controller::Instance.get()) hub->Open_LackCoins_GUI();
        LogAnalyticsEvent(engine(), row.failedEvent);
        return;
    }

    kvx::Store* store = engine().services().store;
    if (!store) return;
    progress::set_flag(*store, *keys::Roster[static_cast<size_t>(page)].unlocked);
    // 32-bit arithmetic as the counters have always had: no trap on a wrap.
    const uint32_t left =
        static_cast<uint32_t>(store->get_int(currency.total)) - static_cast<uint32_t>(price);
    store->set_int(currency.total, static_cast<int32_t>(left));
    if (GUI_Controller* hub = GUI_Controller::Instance.get()) (hub->*currency.refresh)();
    ShowPage(page);
    KVX_SET_ACTIVE(refs_, PoofEffect, true);
    SendTo(this->*row.effect, row.effectOperation);
    PlaySoundEffect(&AndroidNativeSound::Unlocked_Character);
    SendTo(GPGS, row.achievement);
    LogAnalyticsEvent(engine(), "game_charunlock_" + std::string(row.name));
}

// The two video characters ask the hub for their rewarded video; the reward comes back through
// TryToUnlock. The hub's video operations arrive with the rewarded videos, so the request goes
// by name and is dropped while nobody answers it.
void ImageDisplayXYVertical::UnlockCharacteForRewardedAd() {
    std::string_view request;
    if (imgNumber == KivexyPage)
        request = "Show_Rewarded_Video_UnlockKivexy";
    else if (imgNumber == Monster1Page)
        request = "Show_Rewarded_Video_UnlockMonster1";
    else
        return;
    if (GUI_Controller* hub = GUI_Controller::Instance.get())
        engine().send_message(hub->object(), request, {}, kvx::Receiver::Optional);
}

// The play button shows only on unlocked pages, so the lock is not checked again here.
void ImageDisplayXYVertical::SetCharacterToPlay() {
    if (imgNumber < 0 || imgNumber >= kPageCount) return;
    const keys::RosterEntry& entry = keys::Roster[static_cast<size_t>(imgNumber)];
    if (kvx::Store* store = engine().services().store)
        progress::set_one_of(*store, keys::PlayGroup, entry.play);
    LogAnalyticsEvent(engine(), "game_char_" + std::string(entry.name));
}

// --- References ----------------------------------------------------------------------------------

// Collaborators of later subsystems (the menu models' effects, the game services): silent while
// they are not in the scene.
void ImageDisplayXYVertical::SendTo(const kvx::Ref<kvx::Object>& target,
                                    std::string_view operation) {
    if (operation.empty()) return;
    if (kvx::Object* o = target.get())
        engine().send_message(*o, operation, {}, kvx::Receiver::Optional);
}
