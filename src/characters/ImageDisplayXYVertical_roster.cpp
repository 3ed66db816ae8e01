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

// The table is a function-local static, built on the first call and shared by every instance, so
// the returned pointer stays valid after the call. Each entry pairs this class with one of its
// methods, so renaming a method means changing its entry here too.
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
const std::array<Self::PageFields, keys::RosterSize>& ImageDisplayXYVertical::Pages() {
    // The row index is the page number: it must agree with the order of keys::Roster, which
    // entry_of reads with the same index, and with the numbers in the Show methods below. The rows
    // hold member pointers, not values, so one table serves every instance through this->*. A null
    // marks a field the page has no use for: the first row has neither captions, price nor effect,
    // and the two video pages have no price. Check the unlock kind before following such a
    // pointer.
    static const std::array<PageFields, keys::RosterSize> pages{{
        {&Self::isKivexr, &Self::KivexrObj, nullptr, nullptr, nullptr, nullptr, nullptr},
        {&Self::isKivexy, &Self::KivexyObj, &Self::lockedKivexyTXT, &Self::unlockedKivexyTXT, nullptr, nullptr, &Self::kivexy_anim},
        {&Self::isOwl, &Self::OwlObj, &Self::lockedOwlTXT, &Self::unlockedOwlTXT, &Self::OwlPrice, &Self::OwlPriceInt, &Self::owl_anim},
        {&Self::isMonster1, &Self::Monster1Obj, &Self::lockedMonster1TXT, &Self::unlockedMonster1TXT, nullptr, nullptr, &Self::monster1_anim},
        {&Self::isDog, &Self::DogObj, &Self::lockedDogTXT, &Self::unlockedDogTXT, &Self::DogPrice, &Self::DogPriceInt, &Self::dog_anim},
        {&Self::isFox, &Self::FoxObj, &Self::lockedFoxTXT, &Self::unlockedFoxTXT, &Self::FoxPrice, &Self::FoxPriceInt, &Self::fox_anim},
        {&Self::isMonster2, &Self::Monster2Obj, &Self::lockedMonster2TXT, &Self::unlockedMonster2TXT, &Self::Monster2Price, &Self::Monster2PriceInt, &Self::monster2_anim},
        {&Self::isMonster3, &Self::Monster3Obj, &Self::lockedMonster3TXT, &Self::unlockedMonster3TXT, &Self::Monster3Price, &Self::Monster3PriceInt, &Self::monster3_anim},
        {&Self::isMonster4, &Self::Monster4Obj, &Self::lockedMonster4TXT, &Self::unlockedMonster4TXT, &Self::Monster4Price, &Self::Monster4PriceInt, &Self::monster4_anim},
        {&Self::isMonster5, &Self::Monster5Obj, &Self::lockedMonster5TXT, &Self::unlockedMonster5TXT, &Self::Monster5Price, &Self::Monster5PriceInt, &Self::monster5_anim},
        {&Self::isMonster6, &Self::Monster6Obj, &Self::lockedMonster6TXT, &Self::unlockedMonster6TXT, &Self::Monster6Price, &Self::Monster6PriceInt, &Self::monster6_anim},
        {&Self::isMonster7, &Self::Monster7Obj, &Self::lockedMonster7TXT, &Self::unlockedMonster7TXT, &Self::Monster7Price, &Self::Monster7PriceInt, &Self::monster7_anim},
        {&Self::isMonster8, &Self::Monster8Obj, &Self::lockedMonster8TXT, &Self::unlockedMonster8TXT, &Self::Monster8Price, &Self::Monster8PriceInt, &Self::monster8_anim},
        {&Self::isMonster9, &Self::Monster9Obj, &Self::lockedMonster9TXT, &Self::unlockedMonster9TXT, &Self::Monster9Price, &Self::Monster9PriceInt, &Self::monster9_anim},
        {&Self::isGhost, &Self::GhostObj, &Self::lockedGhostTXT, &Self::unlockedGhostTXT, &Self::GhostPrice, &Self::GhostPriceInt, &Self::ghost_anim},
    }};
    return pages;
}
// clang-format on

namespace {

using keys::Unlock;

// No range check here: callers must pass an index within the roster. A negative page would turn
// into a huge size_t.
const keys::RosterEntry& entry_of(int page) {
    return keys::Roster[static_cast<size_t>(page)];
}

// Builds the name of the caption field that goes with the reference given to set_active. With an
// internal name of "Owl", locked gives "lockedOwlTXT" and unlocked gives "unlockedOwlTXT",
// matching the members in Pages.
std::string caption_field(bool locked, int page) {
    const std::string_view internal = entry_of(page).internal;
    return std::string(locked ? "locked" : "unlocked") + std::string(internal) + "TXT";
}

// A missing store counts as a missing key, so without one every character that is not
// Unlock::Always is displayed as locked.
bool has_key(kvx::Engine& e, std::string_view key) {
    const kvx::Store* s = e.services().store;
    return s && s->has_key(key);
}

// Without a store the total reads as 0, so a purchase with a price above 0 is turned down as too
// expensive.
int32_t get_int(kvx::Engine& e, std::string_view key) {
    const kvx::Store* s = e.services().store;
    return s ? s->get_int(key) : 0;
}

// The currency a bought character costs: its stored total and the hub's counter of it.
struct Currency {
    // The key is a view, so it must refer to text that outlives this struct; the key constants do.
    // The two member pointers are applied to the hub only when it is there, which lets a purchase
    // work out its currency without one.
    std::string_view total;
    void (GUI_Controller::*refresh)();
    kvx::Ref<kvx::Text> GUI_Controller::*counter;
};

}  // namespace

// --- Pages -------------------------------------------------------------------------------------

void ImageDisplayXYVertical::ShowKivexr() {
    // These operations display a page without moving the carousel or changing imgNumber. If
    // another page is in the centre, the next TrackPage finds that page's flag cleared and
    // displays it again.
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

// The Bools operations change only the flags; models, buttons and captions stay as they are.
// TrackPage skips a page whose flag is set, so marking the centred page this way also keeps it
// from being displayed and from clicking.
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

// Returns the lowest page whose flag is set, or -1 when none is, as before the first display.
int ImageDisplayXYVertical::page_shown() const {
    for (int p = 0; p < kPageCount; ++p)
        if (this->*Pages()[static_cast<size_t>(p)].shown) return p;
    return -1;
}

// Writes every flag, so at most one is left set. With page 2, flag 2 becomes true and the rest
// false; a number outside the roster would clear them all.
void ImageDisplayXYVertical::MarkShown(int page) {
    for (int p = 0; p < kPageCount; ++p) this->*Pages()[static_cast<size_t>(p)].shown = p == page;
}

// Displaying a page: its flag, its model alone, then the buttons, padlock, price and captions
// for the character's state.
void ImageDisplayXYVertical::ShowPage(int page) {
    const PageFields& row = Pages()[static_cast<size_t>(page)];
    const keys::RosterEntry& entry = entry_of(page);
    // The flag is what TrackPage tests each frame; without it the centred page would be displayed
    // again on every frame.
    MarkShown(page);
    // The other models go off before the wanted one comes on, so two are not active together. All
    // of them are switched off, not just the previous one, because the flags may have been changed
    // without touching the models.
    for (int p = 0; p < kPageCount; ++p)
        if (p != page)
            refs_.set_active(*this, this->*Pages()[static_cast<size_t>(p)].model, false,
                             entry_of(p).menu_page);
    refs_.set_active(*this, this->*row.model, true, entry.menu_page);
    KVX_SET_ACTIVE(refs_, ButtonFBconnect, false);

    // This return has to come first: an Always character needs no stored key, and the first page's
    // row has null caption pointers that the code below would follow.
    if (entry.unlock == Unlock::Always) {
        ShowUnlockedButtons();
        return;
    }
    // The store is asked on each display, so an unlock shows up as soon as its flag is written and
    // ShowPage runs again.
    if (has_key(engine(), *entry.unlocked)) {
        ShowUnlockedButtons();
        refs_.set_active(*this, this->*row.lockedTXT, false, caption_field(true, page));
        refs_.set_active(*this, this->*row.unlockedTXT, true, caption_field(false, page));
        return;
    }
    // Locked: the captions stay as they are.
    KVX_SET_ACTIVE(refs_, ButtonUnlockedPlay, false);
    // The buttons, padlock and currency pictures are shared by all pages, so each branch sets
    // every one of them, including those it hides. One left out would keep the state of the page
    // displayed before.
    KVX_SET_ACTIVE(refs_, PadlockImg, true);
    // Video pages must return before the price is read, because their priceText pointer is null.
    if (entry.unlock == Unlock::Video) {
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
    // The comparisons leave exactly one picture on: for Unlock::Flowers, the coin goes off, the
    // flower on and the mushroom off.
    KVX_SET_ACTIVE(refs_, CoinImg, entry.unlock == Unlock::Coins);
    KVX_SET_ACTIVE(refs_, FlowerImg, entry.unlock == Unlock::Flowers);
    KVX_SET_ACTIVE(refs_, MushroomImg, entry.unlock == Unlock::Mushrooms);
}

// The state for a character that can be played, shared by the Always and the unlocked branch of
// ShowPage. It leaves the captions alone, since an Always page may have none.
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
    // TrackPage stores the rounded swipe position before it checks the range, so imgNumber can lie
    // outside the roster: a value of -0.6 becomes -1. Page 0 is left out as well.
    if (imgNumber < 1 || imgNumber >= kPageCount) return;
    switch (entry_of(imgNumber).unlock) {
        case Unlock::Video:
            // The page kind picks the path, and this keeps BuyCharacter away from video rows,
            // whose price pointers are null.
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
    // Without a store nothing happens at all: no flag, sound, achievement or event.
    if (!store || (page != KivexyPage && page != Monster1Page)) return;
    const PageFields& row = Pages()[static_cast<size_t>(page)];
    const keys::RosterEntry& entry = entry_of(page);
    // The flag must be written before the page is displayed, because ShowPage reads it back to
    // choose the unlocked state.
    progress::set_flag(*store, *entry.unlocked);
    if (page == KivexyPage) {
        KVX_SET_ACTIVE(refs_, PoofEffect, true);
        SendTo(this->*row.effect, entry.unlock_effect);
        ShowKivexy();
    } else {
        ShowMonster1();
        KVX_SET_ACTIVE(refs_, PoofEffect, true);
        SendTo(this->*row.effect, entry.unlock_effect);
    }
    PlaySoundEffect(&AndroidNativeSound::Unlocked_Character);
    SendTo(GPGS, entry.achievement);
    LogAnalyticsEvent(engine(), "game_charunlock_" + std::string(entry.name));
}

// Expects a page whose unlock kind is a currency, as TryToUnlock ensures, since priceAmount is
// followed unchecked. A refusal returns before anything is stored; a purchase writes the flag and
// the new total, then refreshes the panel.
void ImageDisplayXYVertical::BuyCharacter(int page) {
    const PageFields& row = Pages()[static_cast<size_t>(page)];
    const keys::RosterEntry& entry = entry_of(page);
    const Currency currency =
        entry.unlock == Unlock::Flowers
            ? Currency{keys::SaveTotalScoreFlowers, &GUI_Controller::RefreshFlowerPoints,
                       &GUI_Controller::DisplayCounterFlowers}
        : entry.unlock == Unlock::Mushrooms
            ? Currency{keys::SaveTotalScoreMushrooms, &GUI_Controller::RefreshMushroomPoints,
                       &GUI_Controller::DisplayCounterMushrooms}
            : Currency{keys::SaveTotalScore, &GUI_Controller::RefreshCoinPoints,
                       &GUI_Controller::DisplayCounter};
    const int32_t price = this->*row.priceAmount;

    // A total equal to the price is enough: 300 against 300 passes and leaves 0, while 299 is
    // refused.
    if (get_int(engine(), currency.total) < price) {
        PlaySoundEffect(&AndroidNativeSound::Access_Denied);
        // The counter of what is short flashes, so the player sees why.
        if (GUI_Controller* hub = GUI_Controller::Instance.get())
            if (kvx::Text* counter = (hub->*currency.counter).get())
                engine().send_message(counter->object(), "Flash", {}, kvx::Receiver::Optional);
        // Only coins have a panel that tells how to earn more.
        if (entry.unlock == Unlock::Coins)
            if (GUI_Controller* hub = GUI_Controller::Instance.get()) hub->Open_LackCoins_GUI();
        LogAnalyticsEvent(engine(), entry.failed_event);
        return;
    }

    kvx::Store* store = engine().services().store;
    if (!store) return;
    progress::set_flag(*store, *entry.unlocked);
    // 32-bit arithmetic as the counters have always had: no trap on a wrap.
    const uint32_t left =
        static_cast<uint32_t>(store->get_int(currency.total)) - static_cast<uint32_t>(price);
    // The test above has shown that the total covers the price, so 250 with a price of 200 stores
    // 50.
    store->set_int(currency.total, static_cast<int32_t>(left));
    // Called after the new total is stored, so that the hub's refresh comes after the change.
    // Without a hub the purchase still goes through.
    if (GUI_Controller* hub = GUI_Controller::Instance.get()) (hub->*currency.refresh)();
    // Displays the page again now that the flag is set, which swaps the price button and padlock
    // for the play button and changes the captions.
    ShowPage(page);
    KVX_SET_ACTIVE(refs_, PoofEffect, true);
    SendTo(this->*row.effect, entry.unlock_effect);
    PlaySoundEffect(&AndroidNativeSound::Unlocked_Character);
    SendTo(GPGS, entry.achievement);
    LogAnalyticsEvent(engine(), "game_charunlock_" + std::string(entry.name));
}

// The two video characters ask the hub for their rewarded video; the reward comes back through
// TryToUnlock. The hub's video operations arrive with the rewarded videos, so the request goes
// by name and is dropped while nobody answers it.
void ImageDisplayXYVertical::UnlockCharacteForRewardedAd() {
    // Stays empty only on the path that returns, so a page without a video sends no request.
    // Nothing is unlocked or stored here.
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
    // Unlike TryToUnlock, page 0 is accepted: it needs no unlocking but can be chosen like the
    // others.
    if (imgNumber < 0 || imgNumber >= kPageCount) return;
    const keys::RosterEntry& entry = entry_of(imgNumber);
    // Without a store the choice is not saved, but the event below is still logged.
    if (kvx::Store* store = engine().services().store)
        progress::set_one_of(*store, keys::PlayGroup, entry.play);
    LogAnalyticsEvent(engine(), "game_char_" + std::string(entry.name));
}

// --- References ----------------------------------------------------------------------------------

// Collaborators of later subsystems (the menu models' effects, the game services): silent while
// they are not in the scene.
void ImageDisplayXYVertical::SendTo(const kvx::Ref<kvx::Object>& target,
                                    std::string_view operation) {
    // A roster entry may have no effect or achievement name; an empty one ends here, before the
    // target is looked up.
    if (operation.empty()) return;
    if (kvx::Object* o = target.get())
        engine().send_message(*o, operation, {}, kvx::Receiver::Optional);
}
