// Level choice: the open and locked level buttons with their tints, the season pages, the points
// milestone of the menu start and the one-time completion prize.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/services/rate_us.h"
#include "platform/ui/text.h"
#include "progress/level_keys.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "shell_fixture.h"

using namespace shell_test;
using Names = std::vector<std::string>;

namespace {

const kvx::Vec4 kOpenTint{1.0f, 0.0f, 0.18f, 1.0f};
const kvx::Vec4 kLockedColour{0.5f, 0.5f, 0.5f, 1.0f};  // as the menu scene sets it

// The prize panel hides these objects and collecting the prize brings them back, so the tests walk
// the list in both directions.
const Names kMainMenu{"Button_Menu_Characters", "Button_Menu_Play", "Button_Menu_Settings",
                      "Menu_KVX3_Logo"};

// Takes the place of the rating dialog and only counts requests, so a test can tell one request
// from none or from several.
class CountingRateUs : public kvx::RateUsDialog {
public:
    int shows = 0;
    void show() override { ++shows; }
};

// Maps a build index to the button object's name: id 21 is level 5 of season 3 and gives
// button_level_5s03. The fixed 0 before the season number fits single-digit seasons only.
std::string button_name(int id) {
    return "button_level_" + std::to_string(progress::level_in_season(id)) + "s0" +
           std::to_string(progress::season_of(id));
}

// The constructor runs before a test calls start(), so the first menu frame already finds both the
// consent flag and the counting dialog.
class LevelChoiceTest : public ShellTest {
protected:
    CountingRateUs rate_us;

    // Consent was given on an earlier run: no consent panel over the menu.
    LevelChoiceTest() {
        engine().services().rate_us = &rate_us;
        progress::set_flag(store(), keys::GDPR_Accept);
    }
    // The member rate_us is destroyed before the ShellTest base, so the pointer held by the
    // services is cleared first and cannot dangle while the base shuts down.
    ~LevelChoiceTest() override { engine().services().rate_us = nullptr; }

    kvx::Store& store() { return app.store(); }
    // What the "unlock all" remote switch leaves: every level open, no season finished.
    void unlock_all() {
        for (const keys::LevelFlag& f : keys::all_level_unlocks()) progress::set_flag(store(), f);
    }
    // Sets the 32 keys that the prize check asks for but not the key of the prize itself, so the
    // next menu start offers the prize.
    void finish_everything() {
        for (const keys::LevelFlag& f : keys::all_level_flags()) progress::set_flag(store(), f);
    }

    // A missing image fails the test without ending it. The returned vector of -1 matches neither
    // tint, so the caller's comparison fails as well and no null pointer is read.
    kvx::Vec4 colour(std::string_view name) {
        const kvx::Image* image = object(name).get<kvx::Image>();
        EXPECT_NE(image, nullptr) << "no image on " << name;
        return image ? image->color : kvx::Vec4(-1.0f);
    }
    // Play, then the season pages up to the level's season.
    void open_choice_at_season(int season) {
        EXPECT_TRUE(press("Button_Menu_Play"));
        // For season 3 this presses the Next buttons of seasons 1 and 2; for season 1 the loop
        // does not run. The forget() afterwards leaves the caller with only the sounds and events
        // of its own presses.
        for (int s = 1; s < season; ++s)
            EXPECT_TRUE(press("Button_Season" + std::to_string(s) + "_Next"));
        forget();
    }
    // Plays of one sound file since the journal was last cleared.
    int plays(std::string_view file) {
        int n = 0;
        // Each comparison adds 0 or 1. Calls of another kind on the same file are not counted.
        for (const kvx::SampleCall& c : pool.journal())
            n += c.kind == kvx::SampleCall::Kind::Play && c.file == file;
        return n;
    }
    // A fresh menu scene with its first frame, as a return from a level brings.
    void menu_again() {
        // load_now changes the scene without the wait and the loading screen. The hub has no state
        // until its first frame, so the frame belongs to the step.
        engine().load_now(progress::MenuSceneId);
        app.frame();
    }
};

// --- Level buttons -----------------------------------------------------------------------------

class LevelButton : public LevelChoiceTest, public ::testing::WithParamInterface<int> {};

std::string level_name(const ::testing::TestParamInfo<int>& info) {
    return progress::scene_name(info.param);
}

}  // namespace

// With no unlock key stored, only ids 1, 9, 17 and 25 open, the first of each group of eight. The
// two outcomes share one body: the open case returns early and the rest covers the refusal.
TEST_P(LevelButton, NewInstallationOpensOnlyTheFirstLevelOfASeason) {
    const int id = GetParam();
    const bool first = progress::level_in_season(id) == 1;
    start();
    open_choice_at_season(progress::season_of(id));
    // No button is tinted: the first levels show the open colour the scene gives them.
    EXPECT_EQ(colour(button_name(id)), first ? kOpenTint : kLockedColour);

    // The press succeeds for a locked level too. The button stays pressable and the refusal comes
    // from the operation behind it.
    EXPECT_TRUE(press(button_name(id)));
    if (first) {
        EXPECT_EQ(events(), Names{"game_loadLevel_id_" + std::to_string(id)});
        EXPECT_TRUE(run_until_scene(id));
        return;
    }
    // Only the refusal: no click, no event, no load, the panel stays.
    EXPECT_EQ(plays("access-denied.wav"), 1);
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(events(), Names{});
    EXPECT_EQ(menu_state(), "inLevelChoose");
    EXPECT_TRUE(active("GUI_Menu_LevelChoose"));
    // Half a second is well past the 0.1 s wait that comes before the loading screen, so a load
    // started by mistake would be visible by now.
    app.seconds(0.5);
    EXPECT_FALSE(engine().loading());
    EXPECT_FALSE(active("LoadingScreen"));
    EXPECT_EQ(engine().active_scene_index(), progress::MenuSceneId);
}

// Covers the first level of each season as well, where the tint has to equal the colour the scene
// already gave the button.
TEST_P(LevelButton, UnlockAllTintsEveryButtonAndOpensItsLevel) {
    const int id = GetParam();
    unlock_all();
    start();
    open_choice_at_season(progress::season_of(id));
    EXPECT_EQ(colour(button_name(id)), kOpenTint);

    EXPECT_TRUE(press(button_name(id)));
    EXPECT_EQ(plays("access-denied.wav"), 0);
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(events(), Names{"game_loadLevel_id_" + std::to_string(id)});
    EXPECT_FALSE(active("GUI_Menu_LevelChoose"));
    EXPECT_EQ(last_error(), "");
    ASSERT_TRUE(run_until_scene(id));
    EXPECT_EQ(engine().active_scene_name(), progress::scene_name(id));
}

// Range leaves out its end value, so the + 1 is needed to include level 32.
INSTANTIATE_TEST_SUITE_P(AllLevels, LevelButton, ::testing::Range(1, progress::LevelCount + 1),
                         level_name);

// LevelButtonImage returns a pointer to a member of the hub, which .* then reads on the live hub.
// The comparison ties the id arithmetic, the hub's field and the object's name together, so
// swapped images in the scene would show up here. Pairs outside eight levels and four seasons give
// null.
TEST_F(LevelChoiceTest, EachLevelButtonIsConfiguredWithItsImageField) {
    start();
    for (int id = 1; id <= progress::LevelCount; ++id) {
        const auto field = GUI_Controller::LevelButtonImage(progress::level_in_season(id),
                                                            progress::season_of(id));
        // Reading through a null member pointer is undefined, so a missing field has to end the
        // test before the next line.
        ASSERT_NE(field, nullptr) << id;
        EXPECT_EQ((hub().*field).get(), object(button_name(id)).get<kvx::Image>()) << id;
    }
    EXPECT_EQ(GUI_Controller::LevelButtonImage(0, 1), nullptr);
    EXPECT_EQ(GUI_Controller::LevelButtonImage(9, 1), nullptr);
    EXPECT_EQ(GUI_Controller::LevelButtonImage(1, 5), nullptr);
}

TEST_F(LevelChoiceTest, OnlyTheLevelsWhoseKeyIsPresentAreTinted) {
    progress::set_flag(store(), keys::level_unlock(2, 1));
    progress::set_flag(store(), keys::level_unlock(5, 3));
    progress::set_flag(store(), keys::level_unlock(8, 4));
    progress::set_flag(store(), keys::season_finished(2));  // opens no button
    start();
    call("LevelUnlockLogic");
    for (int id = 1; id <= progress::LevelCount; ++id) {
        // The ids follow from (season - 1) * 8 + level: level 2 of season 1 is 2, level 5 of
        // season 3 is 21 and level 8 of season 4 is 32. First levels are open without a key.
        const bool open = id == 2 || id == 21 || id == 32 || progress::level_in_season(id) == 1;
        EXPECT_EQ(colour(button_name(id)), open ? kOpenTint : kLockedColour) << id;
    }
}

// The tint pass only adds the open colour and never puts the locked one back. A button therefore
// keeps its tint within the same menu scene even after its key has gone, both when the pass runs
// again and when the panel is reopened.
TEST_F(LevelChoiceTest, TintsAreNeverUndone) {
    progress::set_flag(store(), keys::level_unlock(3, 2));
    start();
    open_choice_at_season(2);
    EXPECT_EQ(colour("button_level_3s02"), kOpenTint);
    EXPECT_EQ(colour("button_level_4s02"), kLockedColour);

    store().delete_key(keys::level_unlock(3, 2).key);
    call("LevelUnlockLogic");
    EXPECT_EQ(colour("button_level_3s02"), kOpenTint);
    // Back closes the level choice, which is needed before Play can be pressed a second time.
    back_key();
    EXPECT_TRUE(press("Button_Menu_Play"));
    EXPECT_EQ(colour("button_level_3s02"), kOpenTint);
    EXPECT_EQ(colour("button_level_4s02"), kLockedColour);
}

TEST_F(LevelChoiceTest, PlayTintsTheLevelsOpenedSinceTheMenuStarted) {
    start();
    EXPECT_EQ(colour("button_level_2s01"), kLockedColour);
    // Written after the menu start has done its own pass, so the colour can change only because
    // Play reads the store again.
    progress::set_flag(store(), keys::level_unlock(2, 1));
    EXPECT_TRUE(press("Button_Menu_Play"));
    EXPECT_EQ(colour("button_level_2s01"), kOpenTint);
    // The operation the level button calls reads the store too.
    call("Level2_button");
    EXPECT_EQ(events(), (Names{"panel_levelChooseS01", "game_loadLevel_id_2"}));
}

TEST_F(LevelChoiceTest, SeasonPagesShowOneAtATimeAndEachVisitStartsOnTheFirst) {
    // Collects every active page, so comparing with a single name also proves that the other three
    // are hidden.
    const auto shown = [&] {
        Names out;
        for (int s = 1; s <= progress::SeasonCount; ++s) {
            const std::string page = "LevelChoose_Season" + std::to_string(s);
            if (active(page)) out.push_back(page);
        }
        return out;
    };
    start();
    EXPECT_TRUE(press("Button_Menu_Play"));
    EXPECT_EQ(shown(), Names{"LevelChoose_Season1"});
    // The first page has nothing before it and the last has nothing after it, so those two buttons
    // are absent from the scene rather than disabled.
    EXPECT_FALSE(exists("Button_Season1_Previous"));
    EXPECT_FALSE(exists("Button_Season4_Next"));
    EXPECT_TRUE(press("Button_Season1_Next"));
    EXPECT_TRUE(press("Button_Season2_Next"));
    EXPECT_TRUE(press("Button_Season3_Next"));
    EXPECT_EQ(shown(), Names{"LevelChoose_Season4"});
    EXPECT_TRUE(press("Button_Season4_Previous"));
    EXPECT_EQ(shown(), Names{"LevelChoose_Season3"});
    // Turning pages is silent and sends nothing; the state stays the level choice.
    EXPECT_EQ(events(), Names{"panel_levelChooseS01"});
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(menu_state(), "inLevelChoose");

    // Leaves from page 3, so the check after Play shows that the page is reset on opening and not
    // remembered.
    EXPECT_TRUE(press("Button_LevelChoose_Back"));
    EXPECT_TRUE(press("Button_Menu_Play"));
    EXPECT_EQ(shown(), Names{"LevelChoose_Season1"});
}

// --- Points milestone --------------------------------------------------------------------------

namespace {

struct PointsRow {
    int32_t points;
    std::string event;  // "" for none
};
std::ostream& operator<<(std::ostream& os, const PointsRow& r) {
    return os << r.points;
}

// The first band includes its limit, while the later ones begin one above theirs: 500 already
// sends game_points500plus, but 1000 still sends it and 1001 is the first to send
// game_points1000plus. Every limit has a row on each side. The two extreme values check that the
// comparison holds over the whole int32_t range.
const std::vector<PointsRow> kPoints{
    {std::numeric_limits<int32_t>::min(), ""},
    {-1, ""},
    {0, ""},
    {499, ""},
    {500, "game_points500plus"},
    {1000, "game_points500plus"},
    {1001, "game_points1000plus"},
    {2000, "game_points1000plus"},
    {2001, "game_points2000plus"},
    {3000, "game_points2000plus"},
    {3001, "game_points3000plus"},
    {5000, "game_points3000plus"},
    {5001, "game_points5000plus"},
    {10000, "game_points5000plus"},
    {10001, "game_points10000plus"},
    {20000, "game_points10000plus"},
    {20001, "game_points20000plus"},
    {30000, "game_points20000plus"},
    {30001, "game_points30000plus"},
    {std::numeric_limits<int32_t>::max(), "game_points30000plus"},
};

class PointsMilestone : public LevelChoiceTest, public ::testing::WithParamInterface<PointsRow> {
protected:
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It drops the other events that a menu start may send.
    Names milestone_events() {
        Names out;
        for (const std::string& e : events())
            if (e.rfind("game_points", 0) == 0) out.push_back(e);
        return out;
    }
};

}  // namespace

TEST_P(PointsMilestone, TheMenuStartSendsTheEventOfTheBand) {
    const PointsRow& row = GetParam();
    store().set_int(keys::SumPoints, row.points);
    // The fixture's own start() leaves the events of the menu start out of the list, so the
    // application is started directly to keep the milestone event.
    app.start();
    // Names{""} would be a list holding one empty string, not an empty list, so a row without an
    // event needs its own branch.
    const Names expected = row.event.empty() ? Names{} : Names{row.event};
    EXPECT_EQ(milestone_events(), expected);
    // And again at every later start of the menu.
    enter_level(3);
    menu_again();
    EXPECT_EQ(milestone_events(), expected);
}

// The cases are numbered by default. A negative number such as -1 could not be part of a test
// name.
INSTANTIATE_TEST_SUITE_P(Bands, PointsMilestone, ::testing::ValuesIn(kPoints));

// Differs from the row with 0 points: there the key exists and holds zero, here it was never
// written.
TEST_F(LevelChoiceTest, NoPointsKeyMeansNoMilestone) {
    app.start();
    for (const std::string& e : events()) EXPECT_NE(e.rfind("game_points", 0), 0u) << e;
}

// --- Completion prize --------------------------------------------------------------------------

TEST_F(LevelChoiceTest, ThePrizeWaitsForEveryOneOfTheThirtyTwoKeys) {
    // The menu starts before the keys are set, so the panel is not up yet and whatever appears
    // later comes from the direct calls below.
    start();
    const std::vector<keys::LevelFlag> all = keys::all_level_flags();
    // An empty or short list would let the loop below pass while checking little or nothing.
    ASSERT_EQ(all.size(), 32u);
    finish_everything();
    // Each pass takes away one key and puts it back at the end, so exactly one of the 32 is
    // missing at every check.
    for (const keys::LevelFlag& missing : all) {
        store().delete_key(missing.key);
        call("CheckIfCongrats");
        EXPECT_FALSE(active("GUI_Congratulations")) << "shown without " << missing.key;
        progress::set_flag(store(), missing);
    }
    EXPECT_EQ(events(), Names{});

    call("CheckIfCongrats");
    EXPECT_TRUE(active("GUI_Congratulations"));
    for (const std::string& name : kMainMenu) EXPECT_FALSE(active(name)) << name;
    EXPECT_EQ(events(), Names{"panel_congratulations"});
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(menu_state(), "inMainMenu");
}

TEST_F(LevelChoiceTest, UnlockAllGivesNoPrizeUntilEverySeasonIsFinished) {
    unlock_all();
    // Stops before the last season, so one finished flag is still missing when the menu starts.
    for (int s = 1; s < progress::SeasonCount; ++s)
        progress::set_flag(store(), keys::season_finished(s));
    start();
    EXPECT_FALSE(active("GUI_Congratulations"));
    progress::set_flag(store(), keys::season_finished(progress::SeasonCount));
    menu_again();
    EXPECT_TRUE(active("GUI_Congratulations"));
}

// Follows the prize from the last missing key to the payout: no panel at first, the panel after
// the return to the menu, one grant on Collect, then nothing at the next menu start.
TEST_F(LevelChoiceTest, FinishingTheLastLevelEarnsThePrizeOnce) {
    finish_everything();
    // For level 32 this is the finished flag of season 4. Deleting it leaves 31 of the 32 keys,
    // which keeps the panel away at the first start.
    const keys::LevelFlag last = *keys::written_on_finishing(progress::LevelCount);
    store().delete_key(last.key);
    store().set_int(keys::SaveTotalScore, 250);
    start();
    EXPECT_FALSE(active("GUI_Congratulations"));

    // The last level finished (the exit writes its season's finished flag), then the menu.
    enter_level(progress::LevelCount);
    progress::set_flag(store(), last);
    call("Load_ID_Level", progress::MenuSceneId);
    ASSERT_TRUE(run_until_scene(progress::MenuSceneId));
    app.frame();
    EXPECT_TRUE(active("GUI_Congratulations"));
    for (const std::string& name : kMainMenu) EXPECT_FALSE(active(name)) << name;
    EXPECT_EQ(menu_state(), "inMainMenu");
    EXPECT_EQ(GUI_Controller::score, 250);
    forget();

    EXPECT_TRUE(press("Button_Congratulations_Collect"));
    EXPECT_FALSE(active("GUI_Congratulations"));
    for (const std::string& name : kMainMenu) EXPECT_TRUE(active(name)) << name;
    // The saved 250 plus the prize of 1000 make 1250. The running score, the stored total, the
    // display string and the text on screen are separate copies and have to agree.
    EXPECT_EQ(GUI_Controller::score, 1250);
    EXPECT_EQ(store().get_int(keys::SaveTotalScore), 1250);
    EXPECT_EQ(GUI_Controller::displayRedGemPoints, "1250");
    EXPECT_EQ(object("DisplayCounter").get<kvx::Text>()->text, "1250");
    EXPECT_EQ(store().get_string(keys::_1000_Prize.key), keys::_1000_Prize.code);
    EXPECT_EQ(plays("unlocked_character.ogg"), 1);
    EXPECT_EQ(events(), Names{"game_updateScoreCongrats"});
    EXPECT_EQ(rate_us.shows, 1);
    EXPECT_EQ(menu_state(), "inMainMenu");
    EXPECT_EQ(last_error(), "");

    // The panel is gone, so its button is too; the next menu start offers nothing.
    EXPECT_FALSE(press("Button_Congratulations_Collect"));
    menu_again();
    // All 32 level keys are still stored, so only the prize key written by Collect keeps the panel
    // away now.
    EXPECT_FALSE(active("GUI_Congratulations"));
    EXPECT_TRUE(active("Button_Menu_Play"));
    for (const std::string& e : events()) EXPECT_NE(e, "panel_congratulations");
    EXPECT_EQ(GUI_Controller::score, 1250);
    EXPECT_EQ(store().get_int(keys::SaveTotalScore), 1250);
    EXPECT_EQ(rate_us.shows, 1);
}

// Showing the panel writes nothing that would stop the next offer; only collecting does. The saved
// score stays at 0 through both starts.
TEST_F(LevelChoiceTest, ThePrizeIsOfferedAtEveryMenuStartUntilCollected) {
    finish_everything();
    start();
    EXPECT_TRUE(active("GUI_Congratulations"));
    menu_again();
    EXPECT_TRUE(active("GUI_Congratulations"));
    EXPECT_EQ(events(), Names{"panel_congratulations"});
    EXPECT_EQ(store().get_int(keys::SaveTotalScore), 0);
}

// A stored rating key suppresses the request only. The prize is still paid, taking the total from
// 0 to 1000.
TEST_F(LevelChoiceTest, NoRateUsRequestOnceThePlayerHasBeenToTheStorePage) {
    finish_everything();
    store().set_string(keys::User_OpenURL_Rating, "rated");
    start();
    ASSERT_TRUE(active("GUI_Congratulations"));
    EXPECT_TRUE(press("Button_Congratulations_Collect"));
    EXPECT_EQ(rate_us.shows, 0);
    EXPECT_EQ(store().get_int(keys::SaveTotalScore), 1000);
}

TEST_F(LevelChoiceTest, NoRateUsDialogInstalledStillGrantsThePrize) {
    // Takes away the dialog the fixture installed. Collect then has nobody to ask, and must still
    // write both the new total and the prize key.
    engine().services().rate_us = nullptr;
    finish_everything();
    start();
    EXPECT_TRUE(press("Button_Congratulations_Collect"));
    EXPECT_EQ(store().get_int(keys::SaveTotalScore), 1000);
    EXPECT_TRUE(store().has_key(keys::_1000_Prize));
}

// The prize panel leaves the state at inMainMenu, so back runs the main menu step and opens the
// quit dialog while the prize panel stays active and uncollected.
TEST_F(LevelChoiceTest, TheBackKeyOverThePrizePanelOpensTheQuitDialog) {
    finish_everything();
    start();
    ASSERT_TRUE(active("GUI_Congratulations"));
    back_key();
    EXPECT_EQ(menu_state(), "inQuitGame");
    EXPECT_TRUE(active("GUI_Menu_QuitGame"));
    EXPECT_EQ(events(), Names{"panel_quitgame"});
    // Nothing granted on the way.
    EXPECT_TRUE(active("GUI_Congratulations"));
    EXPECT_FALSE(store().has_key(keys::_1000_Prize));
    EXPECT_EQ(GUI_Controller::score, 0);
}

TEST_F(LevelChoiceTest, TheSeasonPageHooksDoNothing) {
    start();
    for (const char* op : {"GA_LC_S02", "GA_LC_S03", "GA_LC_S04"}) call(op);
    EXPECT_EQ(events(), Names{});
    EXPECT_EQ(clicks(), 0);
    EXPECT_EQ(menu_state(), "inMainMenu");
}
