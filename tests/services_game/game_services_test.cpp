// Sign-in to the game services from the menu, the score and achievement reports, the special
// places of the levels and the sign-out dialog of the settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "characters/ImageDisplayXYVertical.h"
#include "platform/core/object.h"
#include "platform/services/game_services.h"
#include "platform/store/store.h"
#include "platform/ui/text.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "services/GPautentication.h"
#include "services/achievementsTrigger.h"
#include "services/game_services_ids.h"
#include "shell/shell_fixture.h"

namespace {

// Plays the menu and the levels against a game service whose sign-in answers the test gives by
// hand. A button press or a menu load leaves a pending request; answer() settles it and runs the
// frame in which the result arrives. The tests then read the stored flags, button colours, events,
// scores and achievements. Two flags steer what a menu load does: GPGS_OK remembers a sign-in and
// GDPR_Accept the consent. The last test puts trigger objects into the scene and counts the
// messages they send. These two colours are the buttons' signed-in and signed-out looks.
const kvx::Vec4 kGreen(0.26f, 0.67f, 0.24f, 1.0f);
const kvx::Vec4 kGrey(0.56f, 0.56f, 0.56f, 1.0f);

class GameServicesGameTest : public shell_test::ShellTest {
protected:
    kvx::GameServices& gs() { return app.game_services(); }
    kvx::Store& store() { return *engine().services().store; }

    // Looked up on each call and not kept, because reload_menu() loads the menu scene again and a
    // kept reference could then belong to an object that is gone. The cast relies on the name
    // lookup alone.
    GPautentication& gp() {
        auto* g = static_cast<GPautentication*>(engine().find_behaviour("GPautentication"));
        EXPECT_NE(g, nullptr);
        return *g;
    }
    kvx::Vec4 colour(std::string_view button) {
        kvx::Image* image = object(button).get<kvx::Image>();
        EXPECT_NE(image, nullptr) << button;
        // No real colour has negative parts, so a missing image fails the comparison and is not
        // read through a null pointer.
        return image ? image->color : kvx::Vec4(-1.0f);
    }
    void expect_buttons(const kvx::Vec4& c) {
        EXPECT_EQ(colour("GPG_button_achv"), c);
        EXPECT_EQ(colour("GPG_button_leader"), c);
    }
    // The player answers the open sign-in dialog; the answer arrives at the next frame.
    void answer(bool ok) {
        // An answer makes sense only for an open request, so a test that expected one and got none
        // is reported here. The ASSERT leaves just this helper; the caller goes on.
        ASSERT_TRUE(gs().pending_sign_in());
        gs().answer_sign_in(ok);
        app.frame();
    }
    // The high-scores button; called by name, since the consent panel of a first start hides it.
    void high_scores() { EXPECT_TRUE(engine().send_message(gp().object(), "HighScoresButton")); }
    // Needs a store without GPGS_OK, because with that key the button reports at once and opens no
    // request. The closing forget() drops the events of the sign-in itself.
    void sign_in_through_button() {
        high_scores();
        answer(true);
        ASSERT_TRUE(gs().is_authenticated());
        forget();
    }
    // A fresh menu, as at the next start of the game.
    void reload_menu() {
        // Scene 0 is the menu. The store and the game service belong to the app and live through
        // the load, so flags and sign-in state carry over as the tests below need.
        engine().load_now(0);
        app.frame();
        forget();
    }
    bool unlocked(std::string_view achievement) {
        // The lookup gives an optional; an achievement that the service has no record of counts as
        // locked.
        auto a = gs().achievement(achievement);
        return a && a->unlocked();
    }
    int count(const std::vector<std::string>& events, std::string_view name) {
        return static_cast<int>(std::count(events.begin(), events.end(), name));
    }
};

TEST_F(GameServicesGameTest, NoSignInUntilTheHighScoresButtonThenOneForTwoPresses) {
    progress::set_flag(store(), keys::GDPR_Accept);  // no consent panel over the menu
    start();
    EXPECT_TRUE(gs().active());
    EXPECT_FALSE(gs().pending_sign_in());
    EXPECT_FALSE(gs().is_authenticated());
    expect_buttons(kGrey);
    // The marker of the one-time sign-out is not written on a start with consent.
    EXPECT_FALSE(store().has_key(keys::Users_before_2_2v));

    press("GUI_Button_GPGS");
    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(gs().pending_sign_in());
    // The flag and the spinner go up with the request and must both come down again when the
    // answer arrives, whether it is yes or no.
    EXPECT_TRUE(gp().mWaitingForAuth);
    EXPECT_TRUE(gs().activity_indicator().spinning());
    EXPECT_EQ(gs().activity_indicator().style(), kvx::ActivityIndicator::Style::InvertedLarge);
    press("GUI_Button_GPGS");  // before the answer: no second request

    answer(true);
    const auto ev = events();
    // Two presses and one answer give one success event, so the second press did not queue another
    // request.
    EXPECT_EQ(count(ev, "game_gpgSuccess"), 1);
    EXPECT_EQ(store().get_string(keys::GPGS_OK), "Authenticated");
    EXPECT_FALSE(gp().mWaitingForAuth);
    EXPECT_FALSE(gs().activity_indicator().spinning());
    expect_buttons(kGreen);
}

TEST_F(GameServicesGameTest, FailedSignInLeavesButtonsGreyAndCanBeTriedAgain) {
    start();
    high_scores();
    answer(false);
    EXPECT_EQ(events(), std::vector<std::string>{"game_gpgFailed"});
    EXPECT_FALSE(store().has_key(keys::GPGS_OK));
    EXPECT_FALSE(gp().mWaitingForAuth);
    EXPECT_FALSE(gs().activity_indicator().spinning());
    expect_buttons(kGrey);

    // A failure stores no key, so this press asks the service again and does not go straight to
    // reporting.
    high_scores();
    answer(true);
    EXPECT_TRUE(store().has_key(keys::GPGS_OK));
}

// The sign-out at a menu load needs three things: GPGS_OK stored, GDPR_Accept missing and
// Users_before_2_2v missing. The first reload finds all three, deletes the key and writes the
// marker. The second finds the marker, so the sign-in stays.
TEST_F(GameServicesGameTest, SignedInBeforeConsentIsSignedOutOnceOnly) {
    consent_given = false;
    start();
    sign_in_through_button();
    ASSERT_FALSE(store().has_key(keys::GDPR_Accept));

    reload_menu();
    EXPECT_FALSE(store().has_key(keys::GPGS_OK));
    EXPECT_FALSE(gs().is_authenticated());
    EXPECT_EQ(store().get_string(keys::Users_before_2_2v), "ub22");

    // Signed in again, still without consent: the reset does not come back.
    sign_in_through_button();
    reload_menu();
    EXPECT_TRUE(store().has_key(keys::GPGS_OK));
    EXPECT_TRUE(gs().is_authenticated());
    EXPECT_FALSE(gs().pending_sign_in());
}

TEST_F(GameServicesGameTest, WithConsentTheMenuSignsInSilentlyAndChangesNothing) {
    start();
    // Both flags are set after the start, so the first menu load did not see them; the reload is
    // the one that signs in silently.
    progress::set_flag(store(), keys::GPGS_OK);
    progress::set_flag(store(), keys::GDPR_Accept);
    reload_menu();
    EXPECT_TRUE(gp().mWaitingForAuth);
    ASSERT_TRUE(gs().pending_sign_in());

    gs().answer_sign_in(false);  // a silent failure changes nothing
    app.frame();
    EXPECT_FALSE(gp().mWaitingForAuth);
    EXPECT_TRUE(events().empty());
    // The key survives the failed silent attempt, unlike a sign-out, so the game still remembers
    // that the player once signed in.
    EXPECT_TRUE(store().has_key(keys::GPGS_OK));
    EXPECT_FALSE(store().has_key(keys::Users_before_2_2v));
    expect_buttons(kvx::Vec4(1.0f));  // untouched by the silent sign-in
}

TEST_F(GameServicesGameTest, WithTheKeyTheButtonReportsAtOnceWithoutAskingAgain) {
    start();
    sign_in_through_button();
    // Set after the sign-in has made its own reports, so 420 can reach the board only through the
    // second press.
    store().set_int(keys::SumPoints, 420);
    progress::set_flag(store(), keys::Unlocked_Fox);
    high_scores();
    EXPECT_FALSE(gs().pending_sign_in());
    EXPECT_FALSE(gs().activity_indicator().spinning());
    // The score and the unlock are looked at after a frame, when the service has taken the reports
    // in.
    app.frame();
    EXPECT_EQ(gp().scoreUpdate, 420);
    EXPECT_EQ(gs().best_score(KVX3_LEADERBOARD_MAIN), 420);
    EXPECT_TRUE(unlocked(KVX3_ACH_FOX));
    expect_buttons(kGreen);
}

TEST_F(GameServicesGameTest, UnlocksMadeSignedOutAreReportedAtTheNextSignIn) {
    start();
    // The flags in the store are the record that outlives being signed out; the next successful
    // sign-in reads them and reports what they name.
    progress::set_flag(store(), keys::Unlocked_Monster1);
    progress::set_flag(store(), keys::Unlocked_Ghost);
    gp().GP_Ghost_Unlocked();  // at the unlock, signed out: nothing goes out
    app.frame();
    EXPECT_FALSE(unlocked(KVX3_ACH_GHOST));

    sign_in_through_button();
    app.frame();
    EXPECT_TRUE(unlocked(KVX3_ACH_MUG));
    EXPECT_TRUE(unlocked(KVX3_ACH_GHOST));
    EXPECT_FALSE(unlocked(KVX3_ACH_KIVEXY));
    // Two flags were set, so two entries show that nothing else was reported along with them.
    EXPECT_EQ(gs().achievements().size(), 2u);
}

TEST_F(GameServicesGameTest, ScreensOpenWithClickAndEvent) {
    start();
    // Neither screen needs a sign-in first: no request has been made or answered in this test.
    press("GPG_button_leader");
    EXPECT_EQ(gs().screen(), kvx::GameServices::Screen::Leaderboards);
    press("GPG_button_achv");
    EXPECT_EQ(gs().screen(), kvx::GameServices::Screen::Achievements);
    EXPECT_EQ(clicks(), 2);
    EXPECT_EQ(events(), (std::vector<std::string>{"game_gpgLeaderbords", "game_gpgAchievements"}));
}

TEST_F(GameServicesGameTest, LevelExitReportsTheNewSumPointsToTheLevelEndBoard) {
    start();
    sign_in_through_button();
    store().set_int(keys::SumPoints, 1000);
    enter_level(1);
    kvx::Behaviour* exit = engine().find_behaviour("EndTimer2");
    ASSERT_NE(exit, nullptr);
    // Acts as the player walking into the level's exit; the last field is the tag that triggers
    // look at.
    engine().dispatch_trigger(exit->object(), {{}, {}, "Player"}, true);
    app.frame();
    const int32_t sum = store().get_int(keys::SumPoints);
    // The exit may add the level's points to the 1000, so the sum is read back from the store and
    // a lower bound is enough here.
    EXPECT_GE(sum, 1000);
    EXPECT_EQ(gs().best_score(KVX3_LEADERBOARD_LEVEL_END), sum);
    EXPECT_EQ(gp().scoreUpdate, sum);
    EXPECT_EQ(gp().currentLevelGP, "level1_s01");
    // The sign-in reported the sum of that moment, 0, to the main board. The later sum goes to the
    // level-end board, so the two must not be mixed up.
    EXPECT_EQ(gs().best_score(KVX3_LEADERBOARD_MAIN), 0);  // from the sign-in, untouched
}

TEST_F(GameServicesGameTest, LevelEndUpdateWhileSignedOutSendsNothing) {
    start();
    store().set_int(keys::SumPoints, 50);
    enter_level(1);
    gp().UpdateLeaderboardsEndLevel();
    app.frame();
    // No value at all differs from a best score of 0: nothing was ever sent, although 50 points
    // were in the store.
    EXPECT_FALSE(gs().best_score(KVX3_LEADERBOARD_LEVEL_END).has_value());
    EXPECT_EQ(gp().scoreUpdate, 0);
}

TEST_F(GameServicesGameTest, HubAndCarouselReachTheMenuGameServices) {
    start();
    // The hub and the carousel hold references that must lead to this one object, since their
    // messages go through them.
    EXPECT_EQ(hub()._GPautentication.get(), &gp().object());
    auto* carousel =
        static_cast<ImageDisplayXYVertical*>(engine().find_behaviour("ImageDisplayXYVertical"));
    ASSERT_NE(carousel, nullptr);
    EXPECT_EQ(carousel->GPGS.get(), &gp().object());
    EXPECT_EQ(gp().currentLevelGP, "menu");
}

// --- Sign-out dialog ----------------------------------------------------------------------------

TEST_F(GameServicesGameTest, AccountButtonSignsInWhileSignedOut) {
    start();
    call("Open_Settings_GUI");
    forget();
    // The same button has two uses: signed out it asks for a sign-in and the settings stay open;
    // signed in it opens the sign-out dialog.
    press("gpgs_button1");
    EXPECT_TRUE(gs().pending_sign_in());
    EXPECT_FALSE(active("GUI_Menu_SignOut"));
    EXPECT_EQ(menu_state(), "inSettings");
}

TEST_F(GameServicesGameTest, SignOutDialogKeepsOrEndsTheSignIn) {
    start();
    sign_in_through_button();
    call("Open_Settings_GUI");
    forget();

    press("gpgs_button1");
    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(active("GUI_Menu_SignOut"));
    EXPECT_FALSE(active("GUI_Menu_Settings"));
    EXPECT_EQ(menu_state(), "inSettingsGPG");
    EXPECT_EQ(events(), std::vector<std::string>{"panel_gpgSignOut"});

    back_key();  // keep signed in
    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(active("GUI_Menu_Settings"));
    EXPECT_FALSE(active("GUI_Menu_SignOut"));
    EXPECT_EQ(menu_state(), "inSettings");
    // Leaving by the back key closes the dialog with its own event and leaves the sign-in alone.
    EXPECT_EQ(events(), std::vector<std::string>{"panel_exitGPsignout"});
    EXPECT_TRUE(gs().is_authenticated());

    press("gpgs_button1");
    forget();
    press("Button_SignOut_Confirm");
    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(events().empty());
    EXPECT_FALSE(gs().is_authenticated());
    // With the key gone, the next menu load has no remembered sign-in to repeat silently.
    EXPECT_FALSE(store().has_key(keys::GPGS_OK));
    expect_buttons(kGrey);
    EXPECT_TRUE(active("GUI_Menu_Settings"));
    EXPECT_FALSE(active("GUI_Menu_SignOut"));
    EXPECT_EQ(menu_state(), "inSettings");
}

// --- Special places -----------------------------------------------------------------------------

// Stands in for the game-services object: counts the messages of the places.
struct PlaceReceiver : kvx::Behaviour {
    KVX_BEHAVIOUR(PlaceReceiver)
    std::vector<std::string> got;
    void Love() { got.push_back("Achievement_Love_Dynamites"); }
    void Mechanic() { got.push_back("Achievement_Mechanic"); }
    void Mines() { got.push_back("Achievement_Mines"); }
    void GotTime() { got.push_back("Achievement_GotTime"); }
    void Secret2() { got.push_back("Achievement_Secret2"); }
    const kvx::OperationTable* operations() const override {
        // Static because a pointer to it is handed out and must stay valid. Messages are matched
        // by these names, so they have to equal the ones that achievementsTrigger sends, letter
        // for letter.
        static const kvx::OperationTable table{
            kvx::op<&PlaceReceiver::Love>("Achievement_Love_Dynamites"),
            kvx::op<&PlaceReceiver::Mechanic>("Achievement_Mechanic"),
            kvx::op<&PlaceReceiver::Mines>("Achievement_Mines"),
            kvx::op<&PlaceReceiver::GotTime>("Achievement_GotTime"),
            kvx::op<&PlaceReceiver::Secret2>("Achievement_Secret2"),
        };
        return &table;
    }
};

struct Place {
    // The trigger tells the places apart by the name of its object; the name picks both the key
    // and the message.
    const char* object;
    keys::Flag key;
    const char* message;
};

TEST_F(GameServicesGameTest, EachSpecialPlaceIsMarkedOnceByThePlayerOnly) {
    start();
    kvx::Object& services = engine().create_object("services", nullptr);
    PlaceReceiver& receiver = services.add<PlaceReceiver>();
    const Place places[] = {
        {"achievementTrig_love", keys::Ach_Love_Dyna, "Achievement_Love_Dynamites"},
        {"achievementTrig_mechanic", keys::Ach_Mechanic, "Achievement_Mechanic"},
        {"achievementTrig_mines", keys::Ach_Mines, "Achievement_Mines"},
        {"achievementTrig_gotTime", keys::Ach_GotTime, "Achievement_GotTime"},
        {"achievementTrig_secret2", keys::Ach_Secret2, "Achievement_Secret2"},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.object);
        // One receiver serves all five places, so its list is emptied before each.
        receiver.got.clear();
        kvx::Object& o = engine().create_object(p.object, nullptr);
        o.add<achievementsTrigger>()._GPautentication_ach = services.ref();
        // The reference is set before the new behaviour is activated, and the activation comes
        // before the first trigger.
        engine().activate_pending();
        // The enemy goes first, while the key is still missing; after the player's visit an
        // ignored enemy would look the same as a place already reached.
        engine().dispatch_trigger(o, {{}, {}, "Enemy"}, true);
        EXPECT_FALSE(store().has_key(p.key));
        EXPECT_TRUE(receiver.got.empty());
        engine().dispatch_trigger(o, {{}, {}, "Player"}, true);
        engine().dispatch_trigger(o, {{}, {}, "Player"}, true);  // reached already
        EXPECT_EQ(store().get_string(p.key), p.key.code);
        EXPECT_EQ(receiver.got, std::vector<std::string>{p.message});
    }
    // Unknown names mark nothing; the real game-services object takes the messages silently.
    const auto before = store().keys();
    kvx::Object& other = engine().create_object("achievementTrig_other", nullptr);
    other.add<achievementsTrigger>()._GPautentication_ach = gp().object().ref();
    engine().activate_pending();
    engine().dispatch_trigger(other, {{}, {}, "Player"}, true);
    // Equal keys show that a place with an unknown name stores nothing, even when the player
    // enters it.
    EXPECT_EQ(store().keys(), before);
}

}  // namespace
