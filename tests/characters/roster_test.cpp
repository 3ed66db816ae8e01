// The roster of the character panel: what each page shows, buying with each currency (at the
// price, and one short of it), the two video characters, and the character chosen for play.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/clip_player.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "roster_fixture.h"

using namespace characters_test;
using Names = std::vector<std::string>;
using D = ImageDisplayXYVertical;

namespace {

// One character paid for in a currency. The page is the index into keys::Roster as well as the
// carousel page. The name is the one events use, while the caption is the one scene objects use,
// and the two may differ: page 6 reports "Steve" but shows "lockedMonster2TXT" and "Monster2Obj".
struct BoughtRow {
    int page;
    std::string name;
    keys::Flag unlock;
    std::string_view total;  // the currency's stored total
    std::string counter;     // the hub's text of that total
    std::string icon;
    std::string effect;
    std::string achievement;
    std::string failed;
    // True for the rows paid in coins, false for flowers (page 5) and mushrooms (page 14); it
    // decides both the expected trace and the hub state after a refusal.
    bool lackPanel;
    // Member pointers, so the tests read the price from the live carousel and keep working when a
    // price in the scene changes.
    int32_t D::*price;
    std::string D::*priceText;
    std::string caption;  // the captions' middle part
};
// GoogleTest prints a failing parameter through this operator; without it the row would appear as
// a dump of raw bytes.
std::ostream& operator<<(std::ostream& os, const BoughtRow& r) {
    return os << r.name;
}

// Pages 2 and 4 to 14. Page 0 is unlocked from the start, and pages 1 and 3 are unlocked by video
// and stand in kVideo.
const std::vector<BoughtRow> kBought{
    {2, "Owl", keys::Unlocked_Owl, keys::SaveTotalScore, "DisplayCounter", "CoinImg", "FlyOwl",
     "GP_Owl_Unlocked", "game_charunlockFailed_Kivexy", true, &D::OwlPriceInt, &D::OwlPrice, "Owl"},
    {4, "Doge", keys::Unlocked_Dog, keys::SaveTotalScore, "DisplayCounter", "CoinImg",
     "DogAnimMenu", "GP_Doge_Unlocked", "game_charunlockFailed_Doge", true, &D::DogPriceInt,
     &D::DogPrice, "Dog"},
    {5, "Fox", keys::Unlocked_Fox, keys::SaveTotalScoreFlowers, "DisplayCounterFlowers",
     "FlowerImg", "FoxAnimMenu", "GP_Fox_Unlocked", "game_charunlockFailed_Fox", false,
     &D::FoxPriceInt, &D::FoxPrice, "Fox"},
    {6, "Steve", keys::Unlocked_Monster2, keys::SaveTotalScore, "DisplayCounter", "CoinImg",
     "Monster2AnimMenu", "GP_Steve_Unlocked", "game_charunlockFailed_Steve", true,
     &D::Monster2PriceInt, &D::Monster2Price, "Monster2"},
    {7, "Chicken", keys::Unlocked_Monster3, keys::SaveTotalScore, "DisplayCounter", "CoinImg",
     "Monster3AnimMenu", "GP_Chicken_Unlocked", "game_charunlockFailed_Chicken", true,
     &D::Monster3PriceInt, &D::Monster3Price, "Monster3"},
    {8, "Sheep", keys::Unlocked_Monster4, keys::SaveTotalScore, "DisplayCounter", "CoinImg",
     "Monster4AnimMenu", "GP_Sheep_Unlocked", "game_charunlockFailed_Sheep", true,
     &D::Monster4PriceInt, &D::Monster4Price, "Monster4"},
    {9, "Fred", keys::Unlocked_Monster5, keys::SaveTotalScore, "DisplayCounter", "CoinImg",
     "Monster5AnimMenu", "GP_Fred_Unlocked", "game_charunlockFailed_Fred", true,
     &D::Monster5PriceInt, &D::Monster5Price, "Monster5"},
    {10, "Bruno", keys::Unlocked_Monster6, keys::SaveTotalScore, "DisplayCounter", "CoinImg",
     "Monster6AnimMenu", "GP_Bruno_Unlocked", "game_charunlockFailed_Bruno", true,
     &D::Monster6PriceInt, &D::Monster6Price, "Monster6"},
    {11, "Rookie", keys::Unlocked_Monster7, keys::SaveTotalScore, "DisplayCounter", "CoinImg",
     "Monster7AnimMenu", "GP_Rookie_Unlocked", "game_charunlockFailed_Rookie", true,
     &D::Monster7PriceInt, &D::Monster7Price, "Monster7"},
    {12, "Jumper", keys::Unlocked_Monster8, keys::SaveTotalScore, "DisplayCounter", "CoinImg",
     "Monster8AnimMenu", "GP_Jumper_Unlocked", "game_charunlockFailed_Jumper", true,
     &D::Monster8PriceInt, &D::Monster8Price, "Monster8"},
    {13, "Puncher", keys::Unlocked_Monster9, keys::SaveTotalScore, "DisplayCounter", "CoinImg",
     "Monster9AnimMenu", "GP_Puncher_Unlocked", "game_charunlockFailed_Puncher", true,
     &D::Monster9PriceInt, &D::Monster9Price, "Monster9"},
    {14, "Ghost", keys::Unlocked_Ghost, keys::SaveTotalScoreMushrooms, "DisplayCounterMushrooms",
     "MushroomImg", "GhostAnimMenu", "GP_Ghost_Unlocked", "game_charunlockFailed_Ghost", false,
     &D::GhostPriceInt, &D::GhostPrice, "Ghost"},
};

// Parallel to kCounters: the total at index i is displayed by the counter at index i, so both
// lists must keep the same order. The strings must also equal the store keys, because they are
// compared with BoughtRow::total to tell the paid currency from the others.
const Names kTotals{"SaveTotalScore", "SaveTotalScoreFlowers", "SaveTotalScoreMushrooms"};
const Names kCounters{"DisplayCounter", "DisplayCounterFlowers", "DisplayCounterMushrooms"};
// Looked up by name against BoughtRow::icon, so the order here carries no meaning.
const Names kIcons{"CoinImg", "FlowerImg", "MushroomImg"};

// Prepares a locked page whose currency total sits at a chosen distance from the price. The tests
// then press the button and compare the whole trace, so the setup must leave no entry behind.
class Bought : public MenuTest, public ::testing::WithParamInterface<BoughtRow> {
protected:
    // The panel opened with the character's currency at `total` and 7 of each other currency,
    // then the other two totals changed behind the hub's back, so a refresh of their counters
    // would show.
    void open_with(int32_t total_of_price_delta) {
        const BoughtRow& row = GetParam();
        for (const std::string& key : kTotals) app.store().set_int(key, 7);
        open_panel();
        add_probes();
        // The price can be read only now, since it belongs to the carousel that the opened panel
        // provides. A delta of 0 gives exactly the price and -1 gives one short of it.
        app.store().set_int(row.total, display().*row.price + total_of_price_delta);
        // Brings all three counter texts in line with the store: the paid currency shows its new
        // total, the others 7. The other totals must change after these calls, or their texts
        // would already read 8 and an unwanted refresh would go unnoticed.
        hub().RefreshCoinPoints();
        hub().RefreshFlowerPoints();
        hub().RefreshMushroomPoints();
        for (const std::string& key : kTotals)
            if (key != row.total) app.store().set_int(key, 8);
        swipe_to(row.page);
        // Drops what opening, refreshing and swiping recorded, so the next trace() holds just the
        // effects of the test's own action.
        forget();
    }
};

}  // namespace

TEST_P(Bought, ALockedPageShowsThePriceInItsCurrency) {
    const BoughtRow& row = GetParam();
    open_with(0);
    // Guards the other cases too: with a price of 0, one short would mean a total of -1 and the
    // refusal would prove little.
    ASSERT_GT(display().*row.price, 0) << "the menu scene gives every price";
    EXPECT_EQ(text("PriceButton"), display().*row.priceText);
    // The price is held twice, as a number for the purchase and as text for the button. Comparing
    // them keeps the player from being shown one price and charged another.
    EXPECT_EQ(display().*row.priceText, std::to_string(display().*row.price));
    // Checks all three icons, so a leftover icon from another currency fails as well as a missing
    // one.
    for (const std::string& icon : kIcons) EXPECT_EQ(active(icon), icon == row.icon) << icon;
    EXPECT_TRUE(active("ButtonLockedPoints"));
    EXPECT_TRUE(active("PadlockImg"));
    EXPECT_FALSE(active("ButtonUnlockedPlay"));
    EXPECT_FALSE(active("ButtonWatchVid"));
    EXPECT_TRUE(active("locked" + row.caption + "TXT"));
    EXPECT_FALSE(active("unlocked" + row.caption + "TXT"));
}

TEST_P(Bought, ExactlyThePriceBuysItAndLeavesNothing) {
    const BoughtRow& row = GetParam();
    open_with(0);
    ASSERT_TRUE(press("ButtonLockedPoints"));
    // Compares the complete trace, so an extra, missing or reordered entry fails. The unlock flag
    // is written before the total is reduced, and the effect, sound, achievement and event follow.
    // The total reaches 0 because it was set to the price itself.
    EXPECT_EQ(trace(),
              (Names{"set " + std::string(row.unlock.key) + "=" + std::string(row.unlock.code),
                     "set " + std::string(row.total) + "=0", "Probe." + row.effect,
                     "sound Unlocked_Character", "Probe." + row.achievement,
                     "event game_charunlock_" + row.name}));
    // Only this currency's counter is refreshed.
    for (size_t i = 0; i < kTotals.size(); ++i)
        EXPECT_EQ(text(kCounters[i]), kTotals[i] == row.total ? "0" : "7") << kCounters[i];

    // Displayed again, now unlocked.
    EXPECT_EQ(display().page_shown(), row.page);
    // No swipe or frame happens between the press and these checks, so the purchase itself must
    // display the page again.
    EXPECT_TRUE(active("ButtonUnlockedPlay"));
    for (const std::string& hidden :
         Names{"ButtonLockedPoints", "ButtonWatchVid", "PadlockImg", "CoinImg", "FlowerImg",
               "MushroomImg", "locked" + row.caption + "TXT"})
        EXPECT_FALSE(active(hidden)) << hidden;
    EXPECT_TRUE(active("unlocked" + row.caption + "TXT"));
    EXPECT_TRUE(active("PoofEffect"));
    EXPECT_TRUE(active(row.caption + "Obj"));
}

TEST_P(Bought, OneShortIsRefusedAndChangesNothing) {
    const BoughtRow& row = GetParam();
    open_with(-1);
    // Read after open_with, so it is the price minus one; the refusal has to leave exactly this
    // amount.
    const int32_t before = app.store().get_int(row.total);
    ASSERT_TRUE(press("ButtonLockedPoints"));
    // Only coins have the not-enough-currency panel.
    Names expected{"sound Access_Denied"};
    if (row.lackPanel) expected.push_back("event panel_outOfCoins");
    // The refusal event comes last, after the panel event where there is one. For Fox the trace is
    // the denied sound followed directly by game_charunlockFailed_Fox.
    expected.push_back("event " + row.failed);
    EXPECT_EQ(trace(), expected);
    EXPECT_FALSE(app.store().has_key(row.unlock.key));
    EXPECT_EQ(app.store().get_int(row.total), before);
    // The two hub flags are opposites here: a coin refusal moves the hub from the character panel
    // to the lack panel, while a flower or mushroom refusal leaves the character panel current.
    EXPECT_EQ(active("GUI_Menu_LackCoins"), row.lackPanel);
    EXPECT_EQ(hub().inLackCoins, row.lackPanel);
    EXPECT_EQ(hub().inCharacterChoose, !row.lackPanel);
    EXPECT_FALSE(active("PoofEffect"));
}

// The row's name becomes the test's suffix. GoogleTest accepts only letters, digits and
// underscores there and rejects duplicates, so a new row needs a unique name of that form.
INSTANTIATE_TEST_SUITE_P(Table, Bought, ::testing::ValuesIn(kBought),
                         [](const auto& info) { return info.param.name; });

// No total is ever stored here, so the purchase meets a missing key instead of a small number. It
// must be refused like any amount below the price.
TEST_F(MenuTest, AnAbsentTotalReadsZero) {
    open_panel();
    swipe_to(2);
    forget();
    ASSERT_TRUE(press("ButtonLockedPoints"));
    EXPECT_EQ(trace(), (Names{"sound Access_Denied", "event panel_outOfCoins",
                              "event game_charunlockFailed_Kivexy"}));
    // Reading the missing total must not create it; a stored 0 would show up here.
    EXPECT_FALSE(app.store().has_key(keys::SaveTotalScore));
}

TEST_F(MenuTest, WithoutAnalyticsTheUnlockStillHappens) {
    app.store().set_int(keys::SaveTotalScoreMushrooms, 500);
    open_panel();
    // The flag is static and outlives the test. The fixture's constructor sets it to true again,
    // so the change does not leak into the next test.
    skyvane_init_bfr::isSkyvaneInit = false;
    swipe_to(14);
    ASSERT_TRUE(press("ButtonLockedPoints"));
    EXPECT_TRUE(only(trace(), {"event"}).empty());
    EXPECT_TRUE(app.store().has_key(keys::Unlocked_Ghost));
    // The starting 500 has to cover the price of the Ghost, otherwise the press is refused and the
    // test fails for the wrong reason.
    EXPECT_EQ(app.store().get_int(keys::SaveTotalScoreMushrooms), 500 - display().GhostPriceInt);
}

// --- Video characters ---------------------------------------------------------------------------

namespace {

// One character unlocked by a rewarded video. The request is the message the hub must receive, and
// the unlock list is the full trace once the reward arrives.
struct VideoRow {
    int page;
    std::string name;
    std::string request;
    Names unlock;  // the trace of the reward
    std::string caption;
};
std::ostream& operator<<(std::ostream& os, const VideoRow& r) {
    return os << r.name;
}

// The expected traces hold a single "set" entry, the unlock flag; unlike a purchase, no currency
// total is written.
const std::vector<VideoRow> kVideo{
    {1,
     "Kivexy",
     "Show_Rewarded_Video_UnlockKivexy",
     {"set Unlocked_Kivexy=unkivex", "Probe.UnlockedKivexy_effect", "sound Unlocked_Character",
      "Probe.GP_Kivexy_Unlocked", "event game_charunlock_Kivexy"},
     "Kivexy"},
    {3,
     "Mug",
     "Show_Rewarded_Video_UnlockMonster1",
     {"set Unlocked_Monster1=Unm1", "Probe.Monster1AnimMenu", "sound Unlocked_Character",
      "Probe.GP_Mug_Unlocked", "event game_charunlock_Mug"},
     "Monster1"},
};

// Adds nothing to MenuTest but the row; the test itself opens the panel and installs the probes.
class Video : public MenuTest, public ::testing::WithParamInterface<VideoRow> {};

}  // namespace

TEST_P(Video, TheButtonAsksForTheVideoAndTheRewardUnlocks) {
    const VideoRow& row = GetParam();
    open_panel();
    // The request is observed through the probe on the hub's object, so the probes must be in
    // place before the button is pressed.
    add_probes();
    swipe_to(row.page);
    forget();
    // Locked: the video button and the padlock, no price.
    EXPECT_TRUE(active("ButtonWatchVid"));
    EXPECT_TRUE(active("PadlockImg"));
    for (const char* hidden :
         {"ButtonLockedPoints", "ButtonUnlockedPlay", "CoinImg", "FlowerImg", "MushroomImg"})
        EXPECT_FALSE(active(hidden)) << hidden;

    ASSERT_TRUE(press("ButtonWatchVid"));
    EXPECT_EQ(trace(), Names{"Probe." + row.request});
    // Asking for the video must not unlock anything yet; the flag may appear only after the reward
    // message below.
    EXPECT_FALSE(app.store().has_key(*keys::Roster[static_cast<size_t>(row.page)].unlocked));

    // The completed video comes back through TryToUnlock.
    ASSERT_TRUE(engine().send_message(display().object(), "TryToUnlock"));
    EXPECT_EQ(trace(), row.unlock);
    EXPECT_TRUE(active("ButtonUnlockedPlay"));
    EXPECT_FALSE(active("ButtonWatchVid"));
    EXPECT_FALSE(active("PadlockImg"));
    EXPECT_TRUE(active("PoofEffect"));
    EXPECT_TRUE(active("unlocked" + row.caption + "TXT"));
    EXPECT_FALSE(active("locked" + row.caption + "TXT"));
    EXPECT_EQ(display().page_shown(), row.page);
}

INSTANTIATE_TEST_SUITE_P(Table, Video, ::testing::ValuesIn(kVideo),
                         [](const auto& info) { return info.param.name; });

// The pages cover the default character and one of each currency: coins on 2, flowers on 5,
// mushrooms on 14. TryToUnlock is called just on page 0, where there is nothing to unlock; on the
// others only the video request is checked.
TEST_F(MenuTest, TheVideoRequestAndTryToUnlockDoNothingOnOtherPages) {
    open_panel();
    add_probes();
    for (int page : {0, 2, 5, 14}) {
        swipe_to(page);
        forget();
        display().UnlockCharacteForRewardedAd();
        if (page == 0) display().TryToUnlock();
        EXPECT_EQ(trace(), Names{}) << page;
    }
}

// --- What a page shows --------------------------------------------------------------------------

namespace {

// A page together with the unlock flags stored before launch, and the controls expected from that
// combination. Names in the visible list must come from kControls, since others are never checked.
struct ShownRow {
    std::string label;
    int page;
    std::vector<keys::Flag> stored;
    Names visible;  // of the controls below, the ones shown
};
std::ostream& operator<<(std::ostream& os, const ShownRow& r) {
    return os << r.label;
}

// ButtonFBconnect stands in no row's visible list, so every case requires it to be hidden.
const Names kControls{
    "ButtonUnlockedPlay", "ButtonLockedPoints", "ButtonWatchVid", "PadlockImg", "CoinImg",
    "FlowerImg",          "MushroomImg",        "ButtonFBconnect"};

// Covers the default page, a locked page for each currency and for video, and an unlocked page of
// the bought and the video kind.
const std::vector<ShownRow> kShown{
    {"FirstCharacter", 0, {}, {"ButtonUnlockedPlay"}},
    {"LockedCoins", 2, {}, {"ButtonLockedPoints", "PadlockImg", "CoinImg"}},
    {"LockedFlowers", 5, {}, {"ButtonLockedPoints", "PadlockImg", "FlowerImg"}},
    {"LockedMushrooms", 14, {}, {"ButtonLockedPoints", "PadlockImg", "MushroomImg"}},
    {"LockedVideo", 3, {}, {"ButtonWatchVid", "PadlockImg"}},
    {"UnlockedBought", 5, {keys::Unlocked_Fox}, {"ButtonUnlockedPlay"}},
    {"UnlockedVideo", 1, {keys::Unlocked_Kivexy}, {"ButtonUnlockedPlay"}},
};

class Shown : public MenuTest, public ::testing::WithParamInterface<ShownRow> {};

}  // namespace

TEST_P(Shown, ThePageAloneWithTheControlsOfItsState) {
    const ShownRow& row = GetParam();
    // Stored before the panel opens, so the game starts as it would for a player who already owns
    // the character.
    for (const keys::Flag& f : row.stored) progress::set_flag(app.store(), f);
    open_panel();
    // Every control shown first, so the display must hide what it does not want.
    for (const std::string& c : kControls) find(c)->set_active(true);
    // Page 0 is already displayed when the panel opens, so it is displayed again by a direct call
    // to undo the controls just forced on.
    if (row.page == 0) {
        display().ShowKivexr();
    } else {
        swipe_to(row.page);
    }
    for (const std::string& c : kControls) {
        const bool wanted =
            std::find(row.visible.begin(), row.visible.end(), c) != row.visible.end();
        EXPECT_EQ(active(c), wanted) << c;
    }
    // Walks the whole roster, so exactly one model may be active: for page 5 that is "FoxObj", and
    // the other page objects must be off.
    for (size_t p = 0; p < keys::Roster.size(); ++p) {
        const std::string model = std::string(keys::Roster[p].internal) + "Obj";
        EXPECT_EQ(active(model), static_cast<int>(p) == row.page) << model;
    }
    EXPECT_EQ(display().page_shown(), row.page);
}

INSTANTIATE_TEST_SUITE_P(Table, Shown, ::testing::ValuesIn(kShown),
                         [](const auto& info) { return info.param.label; });

// Displaying a locked page turns on its locked caption but does not touch the unlocked one, so a
// caption switched on beforehand stays visible beside it.
TEST_F(MenuTest, TheLockedCaptionOfAPageIsLeftAsItIs) {
    open_panel();
    find("unlockedOwlTXT")->set_active(true);
    swipe_to(2);
    EXPECT_TRUE(active("lockedOwlTXT"));
    EXPECT_TRUE(active("unlockedOwlTXT"));
}

// These operations change the page the carousel reports while the scene stays as it was: after
// ShowFoxBools page_shown() is 5, yet the first character's model is still the active one.
TEST_F(MenuTest, BoolsOperationsMarkAPageWithoutDisplayingIt) {
    open_panel();
    ASSERT_TRUE(engine().send_message(display().object(), "ShowFoxBools"));
    EXPECT_EQ(display().page_shown(), 5);
    EXPECT_FALSE(active("FoxObj"));
    EXPECT_TRUE(active("KivexrObj"));
    ASSERT_TRUE(engine().send_message(display().object(), "ShowGhostBools"));
    EXPECT_EQ(display().page_shown(), 14);
}

// --- The character to play ----------------------------------------------------------------------

class Choice : public MenuTest, public ::testing::WithParamInterface<int> {};

TEST_P(Choice, WritesThePagesPlayKeyAndDeletesTheOthers) {
    const int page = GetParam();
    const keys::RosterEntry& entry = keys::Roster[static_cast<size_t>(page)];
    // All play flags are stored first, so each key that must disappear was really there to delete.
    for (const keys::Flag& f : keys::PlayGroup) progress::set_flag(app.store(), f);
    open_panel();
    if (page != 0) swipe_to(page);
    forget();
    // The play button is shown only on unlocked pages; the operation itself does not look.
    ASSERT_TRUE(engine().send_message(display().object(), "SetCharacterToPlay"));
    for (const keys::Flag& f : keys::PlayGroup) {
        if (f.key == entry.play.key)
            EXPECT_EQ(app.store().get_string(f.key), entry.play.code);
        else
            EXPECT_FALSE(app.store().has_key(f.key)) << f.key;
    }
    // Taking the trace empties the recorder, so it is kept in a variable and filtered twice.
    const Names t = trace();
    EXPECT_EQ(only(t, {"event"}), Names{"event game_char_" + std::string(entry.name)});
    // Fifteen characters less the chosen one give 14 deletes, whichever page is chosen.
    EXPECT_EQ(only(t, {"delete"}).size(), 14u);
}

// The end of the range is exclusive, so this runs pages 0 to 14. A longer roster needs a larger
// bound here and a larger delete count above.
INSTANTIATE_TEST_SUITE_P(EveryPage, Choice, ::testing::Range(0, 15));

TEST_F(MenuTest, ChoosingPage7StoresTheChicken) {
    progress::set_flag(app.store(), keys::Play_Fox);
    open_panel();
    swipe_to(7);
    forget();
    display().SetCharacterToPlay();
    EXPECT_EQ(app.store().get_string(keys::Play_Monster3), "plm3");
    EXPECT_FALSE(app.store().has_key(keys::Play_Fox));
    // The filter keeps the order of the trace, not of its prefixes, so this also proves that the
    // key is written before the event is sent. The delete entries are left out.
    EXPECT_EQ(only(trace(), {"event", "set"}),
              (Names{"set Play_Monster3=plm3", "event game_char_Chicken"}));
}

// Goes through the button itself, without a swipe, so it covers the button's wiring and the page
// the carousel opens on.
TEST_F(MenuTest, ThePlayButtonChoosesTheFirstCharacter) {
    open_panel();
    ASSERT_TRUE(active("ButtonUnlockedPlay"));
    ASSERT_TRUE(press("ButtonUnlockedPlay"));
    EXPECT_EQ(app.store().get_string(keys::Play_Kivexr), "plma");
    EXPECT_EQ(only(trace(), {"event"}), Names{"event game_char_Kivexr"});
}

// --- The menu scene's wiring ---------------------------------------------------------------------

TEST_F(MenuTest, EachPageHoldsItsModelWhichPlaysTheUnlockEffect) {
    // The probes are deliberately not added: they would overwrite the very references to the menu
    // models that are checked here.
    open_panel();
    const std::array<kvx::Ref<kvx::Object> D::*, 14> effects{
        &D::kivexy_anim,   &D::owl_anim,      &D::monster1_anim, &D::dog_anim,
        &D::fox_anim,      &D::monster2_anim, &D::monster3_anim, &D::monster4_anim,
        &D::monster5_anim, &D::monster6_anim, &D::monster7_anim, &D::monster8_anim,
        &D::monster9_anim, &D::ghost_anim};
    // Effect i belongs to roster page i + 1, because page 0 has no unlock effect: index 4 is
    // fox_anim, which must sit directly under "FoxObj" of page 5.
    for (size_t i = 0; i < effects.size(); ++i) {
        const std::string page = std::string(keys::Roster[i + 1].internal) + "Obj";
        kvx::Object* model = (display().*effects[i]).get();
        ASSERT_NE(model, nullptr) << page;
        EXPECT_EQ(model->parent(), find(page));
    }
    EXPECT_EQ(hub()._ImageDisplayXYVertical.get(), &display().object());
    EXPECT_NE(kvx::find_swipe_input(display().object()), nullptr);

    // Exactly the price, so the purchase below goes through and triggers the effect on the real
    // model.
    app.store().set_int(keys::SaveTotalScoreFlowers, display().FoxPriceInt);
    swipe_to(5);
    ASSERT_TRUE(press("ButtonLockedPoints"));
    auto* player = display().fox_anim->get<kvx::ClipPlayer>();
    ASSERT_NE(player, nullptr);
    // A playing clip shows that the unlock message reached the model and started its animation,
    // which the probe tests cannot show.
    EXPECT_TRUE(player->is_playing("Fox_Skeleton|Fox_Jump_Up"));
}
