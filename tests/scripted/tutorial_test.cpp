// The tutorial: the switch between first play and regular play, the hint zones, the gun
// information after the first kill, the intro typewriter and the joystick hint's press listener.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/ui/text.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "scripted/PointerListener.h"
#include "scripted/text_typers.h"
#include "scripted/tutorial.h"
#include "story_fixture.h"

namespace {

using story_test::StoryTest;

// --- tutorial_switcher ---------------------------------------------------------------------------

class SwitcherTest : public StoryTest {
protected:
    // Every field's object, with its state in the scene as built (first play).
    void build_switcher() {
        // Each object starts in its first-play state and is then wired into the field it stands
        // for. enter() also runs the first frame, so the switcher has already acted when this
        // returns.
        enter([this](kvx::Engine& e) {
            tutorial_switcher& s = make(e, "tutorial_switcher").add<tutorial_switcher>();
            // Each row points into the component just added, so writing through the pointer wires
            // the live switcher.
            for (auto& [field, name, on] : fields(s)) {
                kvx::Object& o = make(e, name, on);
                *field = o.ref();
            }
        });
    }
    // One row of the table: a pointer to a switcher's field, the name of its object, and whether
    // that object is active on first play. The regular-play state is simply the opposite, so it is
    // not stored.
    struct Field {
        kvx::Ref<kvx::Object>* ref;
        std::string name;
        bool first_play;
    };
    // Static and given the switcher as an argument, so the same table can wire a live component
    // or, with a throwaway one, just supply names and states. A row holds a pointer into s and
    // must not outlive it.
    static std::vector<Field> fields(tutorial_switcher& s) {
        return {{&s.typingScreen, "typingScreen", true},
                {&s.OnScreenGUI2, "OnScreenGUI2", false},
                {&s.tutorial_gold_campath, "tutorial_gold_campath", true},
                {&s.button_arrows_tutorial, "button_arrows_tutorial", true},
                {&s.button_arrows_good, "button_arrows_good", false},
                {&s.first_infographic, "first_infographic", true},
                {&s.trigger_tutorial, "trigger_tutorial", true},
                {&s.trigger_tutorial2, "trigger_tutorial2", true},
                {&s.trigger_tutorial_ATTACK, "trigger_tutorial_ATTACK", true},
                {&s.trigger_tutorial_ATTACK2, "trigger_tutorial_ATTACK2", true},
                {&s.GUI_timer, "GUI_timer", false},
                {&s.GUI_gold, "GUI_gold", false},
                {&s.GUI_healthbar, "GUI_healthbar", false},
                {&s.tutorial_player_blob, "tutorial_player_blob", false},
                {&s.tutorial_AH, "tutorial_AH", true},
                {&s.tutorial_player, "tutorial_player", false},
                {&s.tutorial_playercamera, "tutorial_playercamera", false},
                {&s.heliCutSceneCam, "heliCutSceneCam", true},
                {&s.trigger_congrats_info, "trigger_congrats_info", true},
                {&s.enemy_zoom_cam, "enemy_zoom_cam", true},
                {&s.trigger_gold_movie, "trigger_gold_movie", true}};
    }
};

TEST_F(SwitcherTest, FirstPlayKeepsTheSceneAndTutorialDoneTurnsEveryRowToRegularPlay) {
    // The order matters: the store lasts through both passes, so the new installation has to be
    // tested before Tutorial_Done is written.
    for (bool done : {false, true}) {
        SCOPED_TRACE(done ? "Tutorial_Done" : "new installation");
        if (done) progress::set_flag(store(), keys::Tutorial_Done);
        build_switcher();
        // This switcher belongs to no scene. It only gives fields() something to point at, and the
        // test reads nothing but names and states from the rows.
        tutorial_switcher probe;
        for (const auto& f : fields(probe)) {
            // The last three rows follow their own keys, which are absent here.
            const bool own_key = f.name == "trigger_congrats_info" || f.name == "enemy_zoom_cam" ||
                                 f.name == "trigger_gold_movie";
            const bool regular = !f.first_play;
            // With the tutorial done, typingScreen goes from active to inactive and GUI_timer from
            // inactive to active, while enemy_zoom_cam stays active because its own key is absent.
            // Without the flag, each row keeps its first-play state.
            EXPECT_EQ(active(f.name), done && !own_key ? regular : f.first_play) << f.name;
        }
    }
}

TEST_F(SwitcherTest, SeenHintsStayAwayWhateverTheTutorialState) {
    // Both keys are stored before the scene is built, since the switcher has acted by the time
    // build_switcher() returns. Tutorial_Done is left out on purpose, to show that these rows do
    // not depend on it.
    progress::set_flag(store(), keys::Congrats_HiddenGold);
    progress::set_flag(store(), keys::Enemy_Zoom);
    build_switcher();
    EXPECT_FALSE(active("trigger_congrats_info"));
    EXPECT_FALSE(active("enemy_zoom_cam"));
    EXPECT_TRUE(active("trigger_gold_movie"));  // nothing writes Gold_Movie
    EXPECT_TRUE(active("typingScreen"));        // still the first play
}

// --- Hint zones
// ------------------------------------------------------------------------------------

class HintTest : public StoryTest {};

TEST_F(HintTest, LeavingTheFirstZoneShowsTheNextHintAndMarksTheTutorialDone) {
    // The graphic is built inactive, so finding it active later can only be the trigger's work.
    enter([this](kvx::Engine& e) {
        tutorial_trigger& t = make(e, "trigger_tutorial").add<tutorial_trigger>();
        t.tutorial_graphics = make(e, "tutorial_graphics", false).ref();
    });
    touch("trigger_tutorial");         // walking in does nothing
    leave("trigger_tutorial", "Box");  // nor does anything but the player leaving
    frames(1);
    EXPECT_FALSE(active("tutorial_graphics"));
    EXPECT_FALSE(has(keys::Tutorial_Done));

    // The graphic, the stop and the stored key are checked with no frame in between, so all three
    // must happen while the trigger event is being handled.
    leave("trigger_tutorial");
    EXPECT_TRUE(active("tutorial_graphics"));
    EXPECT_EQ(stops(), 1);
    EXPECT_EQ(value(keys::Tutorial_Done), "TD");
    // The zone removes itself, but a destroyed object only goes at the end of a frame, hence the
    // extra frame before looking.
    frames(1);
    EXPECT_FALSE(exists("trigger_tutorial"));
}

TEST_F(HintTest, TurnHintNeedsTheArrowsTouchedBeforeAndTheTutorialDone) {
    struct Case {
        bool touched_before;
        bool done;
        bool shown;
    };
    // All four combinations of the two conditions; only the one with both true may show the hint.
    for (const Case c : {Case{false, false, false}, Case{true, false, false},
                         Case{false, true, false}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << "before " << c.touched_before << " done " << c.done);
        // The store outlives each scene, so the key is cleared first and no case depends on the
        // one before it.
        store().delete_key(keys::Tutorial_Done);
        if (c.done) progress::set_flag(store(), keys::Tutorial_Done);
        enter([this](kvx::Engine& e) {
            tutorial_trigger2& t = make(e, "trigger_tutorial2").add<tutorial_trigger2>();
            t.tutorial_graphics2 = make(e, "tutorial_graphics2", false).ref();
            t.tutorial_graphics_stop2 = make(e, "tutorial_graphics_stop2", false).ref();
        });
        kvx::Object& t = *find("trigger_tutorial2");
        // The earlier touch is a separate message and must arrive before the one that may show the
        // hint.
        if (c.touched_before) engine().send_message(t, "TouchedTurnArrowsBefore");
        engine().send_message(t, "TouchedTurnArrows");
        EXPECT_EQ(active("tutorial_graphics2"), c.shown);
        EXPECT_EQ(active("tutorial_graphics_stop2"), c.shown);
        // When the hint shows, the zone is switched off at once, so no frame is needed before this
        // check.
        EXPECT_EQ(active("trigger_tutorial2"), !c.shown);
        // Each case builds a new player with a new counter, so the count starts from zero every
        // time.
        EXPECT_EQ(stops(), c.shown ? 1 : 0);
    }
}

TEST_F(HintTest, AttackHintFreezesTheGameUntilItsButton) {
    enter([this](kvx::Engine& e) {
        tutorial_trigger_ATTACK& t = make(e, "trigger_ATTACK").add<tutorial_trigger_ATTACK>();
        t.tutorial_graphic_attack = make(e, "tutorial_graphic_attack", false).ref();
        t.tutorial_tulsgorn_celownik = make(e, "tutorial_tulsgorn_celownik", false).ref();
    });
    // A contact with another tag must leave the game running, which the untouched time scale
    // shows.
    touch("trigger_ATTACK", "Enemy");
    EXPECT_EQ(engine().time().time_scale, 1.0f);
    touch("trigger_ATTACK");
    EXPECT_TRUE(active("tutorial_graphic_attack"));
    EXPECT_TRUE(active("tutorial_tulsgorn_celownik"));
    EXPECT_EQ(stops(), 1);
    // Game time is noted after the freeze. The 180 frames that follow still run, but with a time
    // scale of 0 they must not move it.
    const double before = engine().time().time;
    seconds(3);
    EXPECT_EQ(engine().time().time_scale, 0.0f);
    EXPECT_DOUBLE_EQ(engine().time().time, before);

    engine().send_message(*find("trigger_ATTACK"), "UnpauseAfterTutAttack");
    EXPECT_EQ(engine().time().time_scale, 1.0f);
    // The crosshair object is switched off immediately and destroyed a frame later, together with
    // the zone. The hint graphic is not removed by this message.
    EXPECT_FALSE(active("tutorial_tulsgorn_celownik"));
    frames(1);
    EXPECT_FALSE(exists("tutorial_tulsgorn_celownik"));
    EXPECT_FALSE(exists("trigger_ATTACK"));
    EXPECT_TRUE(exists("tutorial_graphic_attack"));
}

TEST_F(HintTest, GetCloseHintShowsOncePerInstallation) {
    // Kept in a variable and handed to enter(), which stores it, so reload() can build the very
    // same scene again.
    auto scene = [this](kvx::Engine& e) {
        tutorial_trigger_ATTACK2& t = make(e, "trigger_ATTACK2").add<tutorial_trigger_ATTACK2>();
        t.tutorial_graphic_attack2 = make(e, "tutorial_graphic_attack2", false).ref();
    };
    enter(scene);
    touch("trigger_ATTACK2");
    EXPECT_EQ(value(keys::GetCloseToEnemy_infograf), "gcte");
    EXPECT_TRUE(active("tutorial_graphic_attack2"));
    EXPECT_EQ(stops(), 1);
    frames(1);
    EXPECT_FALSE(exists("trigger_ATTACK2"));

    // The second load starts with the key already stored, so the new zone must remove itself
    // without being touched and without showing its graphic.
    reload();
    frames(1);
    EXPECT_FALSE(exists("trigger_ATTACK2"));
    EXPECT_FALSE(active("tutorial_graphic_attack2"));
}

TEST_F(HintTest, HiddenGoldFlyPastHidesTheControlsFor4point5sEveryTime) {
    enter([this](kvx::Engine& e) {
        kvx::Object& jump = make(e, "Button_Jump");
        PointerListener& l1 = jump.add<PointerListener>();
        // Starts as if the button were held down, so the later check proves that the fly-past lets
        // go of it.
        l1._pressed = true;
        tutorial_trigger_gold& t = make(e, "trigger_gold").add<tutorial_trigger_gold>();
        t.tutorial_gold = make(e, "tutorial_gold", false).ref();
        t.tutorial_gold_campath = make(e, "tutorial_gold_campath", false).ref();
        t.tutorial_gold_INFO = make(e, "tutorial_gold_INFO", false).ref();
        t.OnScreenGUI2 = make(e, "OnScreenGUI2").ref();
        t.PointerL1 = jump.ref();
    });
    // Two visits in one scene show that the zone is neither used up nor blocked by a stored key.
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        // The first visit leaves this panel active, so it is switched off again to make the second
        // visit prove something. On the first pass it changes nothing.
        find("tutorial_gold_INFO")->set_active(false);
        touch("trigger_gold");
        EXPECT_TRUE(active("tutorial_gold"));
        EXPECT_TRUE(active("tutorial_gold_campath"));
        EXPECT_FALSE(active("OnScreenGUI2"));
        EXPECT_FALSE(find("Button_Jump")->get<PointerListener>()->_pressed);
        // The player stays the same for both visits, so the stops add up to the visit number.
        EXPECT_EQ(stops(), visit);
        // The two waits bracket the 4.5 s delay: 4.4 s is 264 frames, just short of 270, and the
        // next 0.2 s adds 12 frames to reach 276.
        seconds(4.4);
        EXPECT_FALSE(active("OnScreenGUI2"));
        seconds(0.2);
        EXPECT_TRUE(active("OnScreenGUI2"));
        EXPECT_TRUE(active("tutorial_gold_INFO"));
        EXPECT_TRUE(exists("trigger_gold"));
    }
    EXPECT_FALSE(has(keys::Gold_Movie));
}

TEST_F(HintTest, HiddenGoldCongratulationIsWrittenAndTheAchievementMessageMayGoUnheard) {
    enter([this](kvx::Engine& e) {
        auto& t = make(e, "trigger_congrats").add<tutorial_trigger_congratulations_gold>();
        t.tutorial_infograph_congrats = make(e, "tutorial_infograph_congrats", false).ref();
        // This object has no component that could receive a message. The empty error list at the
        // end shows that an unheard message is not reported as an error.
        t._GPautentication1 = make(e, "GPautentication").ref();
    });
    touch("trigger_congrats");
    EXPECT_EQ(value(keys::Congrats_HiddenGold), "chg");
    EXPECT_TRUE(active("tutorial_infograph_congrats"));
    EXPECT_EQ(stops(), 1);
    frames(1);
    EXPECT_FALSE(exists("trigger_congrats"));
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

// --- Gun information after the first kill -----------------------------------------------------

class GunInfoTest : public StoryTest {
protected:
    // The mercenary object is always built; with false only the reference to it is left unset,
    // which separates a missing setup from a mercenary that has died.
    void build_info(bool with_mercenary = true) {
        enter([this, with_mercenary](kvx::Engine& e) {
            kvx::Object& mercenary = make(e, "tulsgornObj");
            infografAfterKill& i = make(e, "infografAfterKill").add<infografAfterKill>();
            if (with_mercenary) i.tulsgornObj = mercenary.ref();
            i.infografBetterGuns = make(e, "infografBetterGuns", false).ref();
        });
    }
};

TEST_F(GunInfoTest, ShownForThreeSecondsTheFrameAfterTheMercenaryDiesThenNeverAgain) {
    build_info();
    // A full second with the mercenary alive, to show that time alone does not bring up the
    // information.
    seconds(1);
    EXPECT_FALSE(active("infografBetterGuns"));
    engine().destroy(*find("tulsgornObj"));
    frames(1);  // destroyed at the end of this frame
    EXPECT_FALSE(active("infografBetterGuns"));
    frames(1);
    EXPECT_TRUE(active("infografBetterGuns"));
    EXPECT_EQ(value(keys::Tutorial_infoAboutGuns), "tiag");
    // Brackets the three seconds on screen: 2.9 s is 174 frames, below 180, and another 0.2 s
    // makes 186.
    seconds(2.9);
    EXPECT_TRUE(active("infografBetterGuns"));
    seconds(0.2);
    EXPECT_FALSE(active("infografBetterGuns"));
    EXPECT_FALSE(exists("infografAfterKill"));

    // The new scene has a living mercenary again, so only the stored key can make the information
    // object remove itself.
    reload();
    frames(1);
    EXPECT_FALSE(exists("infografAfterKill"));
}

TEST_F(GunInfoTest, AnUnsetMercenaryIsReportedAndNeverCountsAsAKill) {
    build_info(false);
    seconds(1);
    EXPECT_FALSE(active("infografBetterGuns"));
    EXPECT_FALSE(has(keys::Tutorial_infoAboutGuns));
    // The list must match exactly, so the message may appear only once although the check runs
    // over more than sixty frames.
    EXPECT_EQ(errors(), std::vector<std::string>{"infografAfterKill: tulsgornObj is not set"});
}

TEST_F(GunInfoTest, ItsButtonClosesIt) {
    build_info();
    // The mercenary is still alive here, so the button closes the object without waiting for a
    // kill.
    engine().send_message(*find("infografAfterKill"), "DestroyInfograf9_button");
    frames(1);
    EXPECT_FALSE(exists("infografAfterKill"));
}

// --- The intro typewriter ---------------------------------------------------------------------

class TyperTest : public StoryTest {
protected:
    // Builds the screen with the text as its child. The message is captured by value because the
    // fixture keeps the scene function and may call it again after this one has returned.
    void build_typer(const std::string& message) {
        enter([this, message](kvx::Engine& e) {
            kvx::Object& screen = make(e, "typingScreen");
            kvx::CanvasGroup& fade = screen.add<kvx::CanvasGroup>();
            kvx::Object& words = e.create_object("textComp", &screen);
            words.add<kvx::Text>().text = message;
            words.add<kvx::AudioSource>();
            TextTyper& t = words.add<TextTyper>();
            t.typeSound1 = kvx::AudioClip("click1", nullptr);
            t.typeSound2 = kvx::AudioClip("click2", nullptr);
            t.fadeCanvasGroupWriter = e.ref(fade);
            t.typingScreen = screen.ref();
            // The helicopter and the sound controller start active and cameraPlayera inactive, the
            // reverse of what typing should set, so the tests can see that the typer changed them.
            t.helicopter = make(e, "helicopter").ref();
            t.soundcontroller = make(e, "soundcontroller").ref();
            t.cameraPlayera = make(e, "cameraPlayera", false).ref();
            kvx::AudioListener& ears = make(e, "typerEars").add<kvx::AudioListener>();
            t.audiolistenerTyper = e.ref(ears);
        });
    }
    TextTyper& typer() { return *find("textComp")->get<TextTyper>(); }
};

TEST_F(TyperTest, FortyCharactersTypeInEightSecondsPlusFortyFrames) {
    const std::string message(40, 'x');
    build_typer(message);
    // The first character shows on the first frame; the helicopter waits for the last.
    EXPECT_EQ(text("textComp"), "x");
    EXPECT_FALSE(active("helicopter"));
    EXPECT_FALSE(active("soundcontroller"));
    EXPECT_TRUE(active("cameraPlayera"));
    // Each character: one frame, then 0.2 s (12 frames) before the next.
    int after_first_frame = 0;
    // The limit of 600 lies above the 520 frames expected, so a typer that never finishes fails
    // the count below instead of hanging the test.
    while (after_first_frame < 600 && !active("helicopter")) {
        // Checked on every frame while typing, because the pitch may change with each click.
        const auto pitch = find("textComp")->get<kvx::AudioSource>()->pitch;
        ASSERT_GE(pitch, 0.9f);
        ASSERT_LE(pitch, 1.1f);
        frames(1);
        ++after_first_frame;
    }
    EXPECT_EQ(text("textComp"), message);
    // Forty characters at 1 + 12 frames each make 520, which is 480 + 40. The frame that enter()
    // ran, showing the first character, is not part of the count.
    EXPECT_EQ(after_first_frame, 8 * 60 + 40);
    EXPECT_TRUE(active("helicopter"));
    EXPECT_TRUE(active("soundcontroller"));
    EXPECT_FALSE(find("typerEars")->get<kvx::AudioListener>()->is_enabled());
    // The screen fades out over 2.5 s.
    seconds(2.4);
    // The fade takes 150 frames: after 144 the screen must still be active and after 156 it must
    // be switched off.
    EXPECT_TRUE(active("typingScreen"));
    seconds(0.2);
    EXPECT_FALSE(active("typingScreen"));
}

TEST_F(TyperTest, AnEmptyMessageGoesStraightToTheHelicopterAndTheFade) {
    build_typer("");
    // Already true after the single frame run by enter(), since there is no character to wait for.
    // cameraPlayera keeps the inactive state it was built with.
    EXPECT_TRUE(active("helicopter"));
    EXPECT_FALSE(active("cameraPlayera"));
    seconds(2.6);
    EXPECT_FALSE(active("typingScreen"));
}

TEST_F(TyperTest, NothingHappensOnceTheTutorialIsDone) {
    progress::set_flag(store(), keys::Tutorial_Done);
    build_typer("Hello");
    // Longer than the 2.5 s fade, so a screen that is still active shows that no fade was started.
    // The other checks find the scene just as it was built, with the whole text in place.
    seconds(3);
    EXPECT_EQ(text("textComp"), "Hello");
    EXPECT_TRUE(active("helicopter"));
    EXPECT_FALSE(active("cameraPlayera"));
    EXPECT_TRUE(active("typingScreen"));
}

TEST_F(TyperTest, ClicksPickOneOfTheClipsAndANewClickCutsThePrevious) {
    build_typer("ab");
    kvx::AudioSource& source = *find("textComp")->get<kvx::AudioSource>();
    std::vector<kvx::AudioClip> clips{kvx::AudioClip("a", nullptr), kvx::AudioClip("b", nullptr)};
    bool saw[2] = {false, false};
    // If both clips are equally likely, the chance that one never turns up in 40 picks is 2 in
    // 2^40, so the test does not fail by bad luck. No frame runs in the loop, so the typing itself
    // cannot change the clip.
    for (int i = 0; i < 40; ++i) {
        typer().RandomizeSfx(clips);
        // The comparison is used as an index: false marks slot 0 for clip a, true marks slot 1 for
        // clip b.
        saw[source.clip.name() == "b"] = true;
        EXPECT_TRUE(source.clip.name() == "a" || source.clip.name() == "b");
    }
    EXPECT_TRUE(saw[0] && saw[1]);
}

TEST(TypedCharacters, WholeUtf8CharactersOneAtATime) {
    // Ten bytes give six entries, because each of the four accented letters takes two bytes and
    // must stay in one piece.
    EXPECT_EQ(typed_characters("Zażółć"),
              (std::vector<std::string>{"Z", "a", "\xC5\xBC", "\xC3\xB3", "\xC5\x82", "\xC4\x87"}));
    // A broken sequence is typed byte by byte rather than lost.
    EXPECT_EQ(typed_characters("a\xC5"), (std::vector<std::string>{"a", "\xC5"}));
    // The byte E2 opens a three-byte character but only one more byte follows, so the two come out
    // separately.
    EXPECT_EQ(typed_characters("\xE2\x82"), (std::vector<std::string>{"\xE2", "\x82"}));
    EXPECT_TRUE(typed_characters("").empty());
}

// --- The joystick hint's press listener -------------------------------------------------------

class ListenerTest : public StoryTest {
protected:
    // The level doubles as the scene index, which is where the listener gets its levelId. The
    // object's name matters too, since the listener behaves differently for the joystick, the
    // helper's close button and other buttons.
    void build_listener(int level, const char* name = PointerListener::kJoystickName) {
        enter(
            [this, name](kvx::Engine& e) {
                PointerListener& l = make(e, name).add<PointerListener>();
                l.tutorialMove = make(e, "tutorialMove", false).ref();
                l.helperToDestroy = make(e, "Helper_Characters").ref();
            },
            level);
    }
    PointerListener& listener(const char* name = PointerListener::kJoystickName) {
        return *find(name)->get<PointerListener>();
    }
};

TEST_F(ListenerTest, JoystickHintOnlyOnTheFirstLevelOfEachSeason) {
    // Seasons are eight levels long, so the first levels are 1, 9, 17 and 25. The list also takes
    // neighbours on both sides, such as 8 and 10 around 9, to catch a boundary that is off by one.
    for (int level : {1, 2, 8, 9, 10, 16, 17, 18, 24, 25, 26, 32}) {
        SCOPED_TRACE(level);
        build_listener(level);
        const bool first = level == 1 || level == 9 || level == 17 || level == 25;
        EXPECT_EQ(listener().levelId, level);
        EXPECT_EQ(active("tutorialMove"), first);
    }
}

TEST_F(ListenerTest, FirstJoystickPressHidesTheHintForGood) {
    build_listener(9);
    engine().invoke_enabled(*find("Movement"), "OnPointerDown");
    EXPECT_TRUE(listener()._pressed);
    EXPECT_EQ(value(keys::Tutorial_Move), "tumo");
    EXPECT_FALSE(active("tutorialMove"));
    // With the hint gone for good, the joystick's listener has switched itself off as well.
    EXPECT_FALSE(listener().is_enabled());

    // Level 17 opens a season and would show the hint on a new installation. Everything in the
    // scene is new, so only the stored key can keep the hint away and the listener off.
    build_listener(17);
    EXPECT_FALSE(active("tutorialMove"));
    EXPECT_FALSE(listener().is_enabled());
    // Elsewhere the listener stays on and only tracks the press.
    build_listener(3);
    // Level 3 does not open a season, so the stored key does not switch the listener off here.
    EXPECT_TRUE(listener().is_enabled());
}

TEST_F(ListenerTest, PressAndReleaseTrackTheButtonAndOtherButtonsWriteNothing) {
    build_listener(1, "Button_Jump");
    PointerListener& l = listener("Button_Jump");
    l.OnPointerDown();
    EXPECT_TRUE(l._pressed);
    // The hint shows on level 1 under this name too, but only a press on the joystick hides it and
    // stores the key.
    EXPECT_TRUE(active("tutorialMove"));
    EXPECT_FALSE(has(keys::Tutorial_Move));
    l.OnPointerUp();
    EXPECT_FALSE(l._pressed);
    l.OnPointerDown();
    // Drops the press without any OnPointerUp, for a press whose release never arrives.
    l.StopUnexpectedPressed();
    EXPECT_FALSE(l._pressed);
}

TEST_F(ListenerTest, CarouselHintCloseButtonRemovesTheHelper) {
    build_listener(0, PointerListener::kHelperCloseName);
    listener(PointerListener::kHelperCloseName).OnPointerDown();
    // The key is written during the press itself, while the helper object is only gone after the
    // next frame.
    EXPECT_EQ(value(keys::Helper_Characters_Slide), "hcsl");
    frames(1);
    EXPECT_FALSE(exists("Helper_Characters"));
}

}  // namespace
