// How the menu and a level answer the player: the short currency's counter flashes on a refused
// purchase, a locked level's padlock shakes, counters pop as they grow, the level grid shows each
// finished level's best stars, and the points show from the start line on in the tutorial.
#include <gtest/gtest.h>

#include <string>

#include "characters/ImageDisplayXYVertical.h"
#include "game_app.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/swipe_input.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_motion.h"
#include "progress/level_keys.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "shell/GUI_Controller.h"
#include "support/memory_app.h"

namespace {

class FeedbackTest : public ::testing::Test {
protected:
    ~FeedbackTest() override { app.engine().shutdown(); }
    kvx::Object& object(const std::string& name) {
        kvx::Object* o = app.engine().find_object(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    void click(const std::string& name) {
        kvx::Button* b = object(name).get<kvx::Button>();
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->click()) << name;
    }
    template <class T>
    T& on(const std::string& name) {
        T* c = object(name).get<T>();
        EXPECT_NE(c, nullptr) << name;
        return *c;
    }
    void menu() {
        progress::set_flag(app.store(), keys::GDPR_Accept);
        progress::set_flag(app.store(), keys::Tutorial_Done);
        // No interstitial before a level, which would hold the game (and its loading) until closed.
        app.ads().set_fill(kvx::AdUnit::Interstitial, false);
        app.start();
        app.seconds(4.0);  // past the splash
    }
    kvx3::GameApp app{test_support::memory_options()};
};

}  // namespace

// Page 2 (Owl) costs coins, page 5 (Fox) flowers, page 14 (Ghost) mushrooms: with none of them,
// each refusal flashes the counter of its own currency and no other.
TEST_F(FeedbackTest, ARefusedPriceFlashesTheCounterOfTheCurrencyThatIsShort) {
    menu();
    struct Case {
        int page;
        const char* counter;
    };
    const char* counters[] = {"DisplayCounter", "DisplayCounterFlowers", "DisplayCounterMushrooms"};
    auto* carousel =
        static_cast<ImageDisplayXYVertical*>(app.engine().find_behaviour("ImageDisplayXYVertical"));
    ASSERT_NE(carousel, nullptr);
    click("Button_Menu_Characters");
    app.frames(2);
    // The coins last: their refusal also opens the lack-coins panel over the carousel.
    for (const Case c : {Case{5, "DisplayCounterFlowers"}, Case{14, "DisplayCounterMushrooms"},
                         Case{2, "DisplayCounter"}}) {
        SCOPED_TRACE(c.counter);
        kvx::SwipeInput* swipe = kvx::find_swipe_input(carousel->object());
        ASSERT_NE(swipe, nullptr);
        ASSERT_TRUE(swipe->set_page(c.page));
        app.frames(3);
        const kvx::Vec4 rest = on<kvx::Text>(c.counter).color;
        carousel->TryToUnlock();
        for (const char* other : counters)
            EXPECT_EQ(on<kvx::UiFlash>(other).playing(), std::string(other) == c.counter) << other;
        EXPECT_NE(on<kvx::Text>(c.counter).color, rest);
        app.seconds(1.0);
        EXPECT_FALSE(on<kvx::UiFlash>(c.counter).playing());
        EXPECT_EQ(on<kvx::Text>(c.counter).color, rest);
        EXPECT_FALSE(app.store().has_key(keys::Roster[static_cast<size_t>(c.page)].unlocked->key));
    }
}

TEST_F(FeedbackTest, ALockedLevelShakesItsPadlockAndAnOpenOneLoads) {
    menu();
    click("Button_Menu_Play");
    app.frames(2);
    kvx::Object& lock = object("button_level_2s01_Lock");
    ASSERT_TRUE(lock.active_in_hierarchy());
    const kvx::Vec2 rest = on<kvx::RectTransform>("button_level_2s01_Lock").anchored_position;
    click("button_level_2s01");
    EXPECT_TRUE(on<kvx::UiShake>("button_level_2s01_Lock").playing());
    app.frames(4);
    EXPECT_NE(on<kvx::RectTransform>("button_level_2s01_Lock").anchored_position, rest);
    app.seconds(1.0);
    EXPECT_EQ(on<kvx::RectTransform>("button_level_2s01_Lock").anchored_position, rest);
    EXPECT_EQ(app.engine().active_scene_index(), 0);
}

TEST_F(FeedbackTest, TheLevelGridShowsTheBestStarsOfFinishedLevelsOnly) {
    app.store().set_int(keys::best_stars(1), 2);
    app.store().set_int(keys::best_stars(2), 3);  // stored, but level 2 is still locked
    progress::set_flag(app.store(), keys::level_unlock(3, 1));
    menu();
    click("Button_Menu_Play");
    app.frames(2);
    struct Row {
        const char* button;
        int shown;   // stars shown, 0: none
        int filled;  // of them gold
    };
    for (const Row r : {Row{"button_level_1s01", 3, 2}, Row{"button_level_2s01", 0, 0},
                        Row{"button_level_3s01", 0, 0}}) {
        SCOPED_TRACE(r.button);
        int shown = 0, filled = 0;
        for (int k = 1; k <= 3; ++k) {
            kvx::Object& star = object(std::string(r.button) + "_Star" + std::to_string(k));
            if (!star.active_in_hierarchy()) continue;
            ++shown;
            filled += star.get<kvx::Image>()->sprite == "ui_star";
        }
        EXPECT_EQ(shown, r.shown);
        EXPECT_EQ(filled, r.filled);
    }
}

TEST_F(FeedbackTest, ACounterAndItsIconPopWhenItGrows) {
    menu();
    ASSERT_TRUE(app.engine().load_now(2));
    app.seconds(1.0);
    EXPECT_FALSE(on<kvx::UiPop>("DisplayCounter").playing());
    GUI_Controller::UpdateScore();
    app.frames(1);
    EXPECT_TRUE(on<kvx::UiPop>("DisplayCounter").playing());
    EXPECT_TRUE(on<kvx::UiPop>("Counters_CoinIcon").playing());
    EXPECT_FALSE(on<kvx::UiPop>("Counters_FlowerIcon").playing());
    EXPECT_EQ(on<kvx::Text>("DisplayCounter").text, "1");
}

// On the tutorial's first play the points display starts hidden with the rest of regular play;
// crossing the start line brings it up.
TEST_F(FeedbackTest, TheTutorialsFirstPlayShowsThePointsOnceTheCountStarts) {
    progress::set_flag(app.store(), keys::GDPR_Accept);
    app.start();
    app.seconds(4.0);
    ASSERT_TRUE(app.engine().load_now(1));
    app.frames(3);
    EXPECT_FALSE(object("DisplayTimerPoints").active_self());
    app.engine().dispatch_trigger(object("StartLine"), kvx::TriggerContact{{}, {}, "Player"}, true);
    app.frames(2);
    EXPECT_TRUE(object("DisplayTimerPoints").active_in_hierarchy());
}

// The exit bursts and the camera rises to the character; the end panel is up at once (the
// finish is the exit's), but comes into sight only once the camera has moved.
TEST_F(FeedbackTest, TheExitBurstsAndTheCameraRisesBeforeTheEndPanelComesIntoSight) {
    menu();
    ASSERT_TRUE(app.engine().load_now(2));
    app.seconds(1.0);
    kvx::Object* player = app.engine().find_with_tag("Player");
    ASSERT_NE(player, nullptr);
    const float camera_y = object("MainCamera").position().y;
    app.engine().dispatch_trigger(object("Exit"), kvx::TriggerContact{player->ref(), {}, "Player"},
                                  true);
    app.frames(1);
    EXPECT_TRUE(object("Popup_EndLab").active_self());
    EXPECT_TRUE(object("Exit_burst").active_self());
    EXPECT_LT(object("Popup_EndLab").get<kvx::CanvasGroup>()->alpha, 0.05f);
    app.seconds(0.5);
    EXPECT_LT(object("Popup_EndLab").get<kvx::CanvasGroup>()->alpha, 0.05f);
    app.seconds(0.6);
    EXPECT_EQ(object("Popup_EndLab").get<kvx::CanvasGroup>()->alpha, 1.0f);
    EXPECT_GT(object("MainCamera").position().y, camera_y + 1.5f);
}

// The loading screen's bar is drawn as long as the hub's progress says.
TEST_F(FeedbackTest, TheLoadingBarGrowsWithTheProgress) {
    menu();
    click("Button_Menu_Play");
    app.frames(2);
    click("button_level_1s01");
    app.frames(8);
    kvx::Object& bar = object("LoadingScreen_ProgressBar");
    ASSERT_TRUE(bar.active_in_hierarchy());
    EXPECT_EQ(bar.get<kvx::RectTransform>()->scale.x, bar.local_scale().x);
    EXPECT_LT(bar.get<kvx::RectTransform>()->screen_rect().width, 630.0f) << bar.local_scale().x;
}

// A jump of the coins is counted up over the counter, whose own text reads the new total at once.
TEST_F(FeedbackTest, AJumpOfTheCoinsIsCountedUpWhileTheCounterHoldsTheTotal) {
    menu();
    app.store().set_int(keys::SaveTotalScore, 120);
    GUI_Controller::Instance->RefreshCoinPoints();
    app.frames(10);  // a sixth of a second into the count
    EXPECT_EQ(on<kvx::Text>("DisplayCounter").text, "120");
    kvx::Object& rolling = object("DisplayCounter_Rolling");
    ASSERT_TRUE(rolling.active_self());
    const int shown = std::stoi(rolling.get<kvx::Text>()->text);
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 120);
    EXPECT_EQ(on<kvx::Text>("DisplayCounter").color.w, 0.0f);
    app.seconds(1.0);
    EXPECT_FALSE(rolling.active_self());
    EXPECT_EQ(on<kvx::Text>("DisplayCounter").color.w, 1.0f);
}
