// The story cutscenes of season 1's levels 1 to 5, Arthur's run, the helicopter arrival of the
// tutorial, the location caption and the siren mountain.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/clip_player.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/text.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "scripted/arthur.h"
#include "scripted/cutscene_triggers.h"
#include "scripted/enemy_spawners.h"
#include "scripted/helicopter.h"
#include "scripted/text_typers.h"
#include "story_fixture.h"
#include "support/audio_clips.h"

namespace {

using story_test::StoryTest;

// Plays the story scenes through the engine with simulated time. Each test builds its scene in the
// function given to enter, fires touches or messages at objects by name, lets frames or seconds
// pass, and then reads back which objects are active or gone, which progress keys are written and
// what Arthur is doing. The names given to make are therefore the link between the built scene and
// the checks. Delays are pinned from both sides, with one check shortly before the expected moment
// and one shortly after. The same trigger scene serves levels 1 to 5 through build_level, and
// Arthur is built the same way for his own tests.
kvx::AnimationClip looping(const char* name) {
    kvx::AnimationClip c;
    c.name = name;
    c.length = 1.0f;
    c.wrap = kvx::WrapMode::Loop;
    return c;
}

// The helpers look objects up by name on each call, so they find the new objects after a reload.
// They use the result without a check, so arthur() and arthur_z() may be called just while
// "arthurObj" exists. Several tests end with him removed and then ask exists() instead.
class CutsceneTest : public StoryTest {
protected:
    // Arthur 10 m south of his target, running at 4 m/s.
    arthurRun& make_arthur(kvx::Engine& e, bool active = false) {
        // The numbers are picked to be easy to trace: 10 m at 4 m/s takes 2.5 s, so after one
        // second of running his z is 4, and from 2.5 s on it is 10.
        kvx::Object& target = make(e, "ArthurTarget");
        target.set_position({0.0f, 0.0f, 10.0f});
        kvx::Object& arthur = make(e, "arthurObj");
        kvx::ClipPlayer& clips = arthur.add<kvx::ClipPlayer>();
        // Both clips loop. They are one second long, and a test asks whether the run clip still
        // plays after five seconds, which a clip that ends would fail.
        clips.add_clip(looping(arthurRun::kRunClip));
        clips.add_clip(looping("idle"));
        arthur.add<kvx::AudioSource>();
        arthurRun& run = arthur.add<arthurRun>();
        run.ArthurTarget = target.ref();
        run.speedTowardsTarget = 4.0f;
        run.runSoundArthur = test_support::clip_of("run", 5.0);
        // Hidden by default, because in the level scenes it is the trigger that has to bring him
        // in. Tests that drive Arthur directly pass true.
        arthur.set_active(active);
        return run;
    }
    arthurRun& arthur() { return *find("arthurObj")->get<arthurRun>(); }
    float arthur_z() { return find("arthurObj")->position().z; }

    // The cutscene trigger of a story level with every field it has, all hidden but the controls.
    void build_level(int level) {
        // The level is captured by value, so the builder does not depend on the argument of this
        // call still being there if it runs later.
        enter([this, level](kvx::Engine& e) {
            kvx::Object& controls = make(e, "onscrGUI");
            kvx::Object& t = make(e, "trigger");
            // The triggers of levels 1 to 4 share the field names arthurObj, _arthurRun and
            // onscrGUI, so one generic lambda fills them in whichever type it is given. It also
            // creates Arthur and his target, so a case that does not call it has no Arthur in its
            // scene.
            auto arthur_fields = [&](auto& b) {
                arthurRun& run = make_arthur(e);
                b.arthurObj = run.object_ref();
                b._arthurRun = e.ref(run);
                b.onscrGUI = controls.ref();
            };
            switch (level) {
                case 1: {
                    trigger_cutscenes& b = t.add<trigger_cutscenes>();
                    arthur_fields(b);
                    b.cutsceneCamPath = make(e, "cutsceneCamPath", false).ref();
                    b.arthurInfo = make(e, "arthurInfo", false).ref();
                    break;
                }
                case 2: {
                    trigger_cutscenes_lvl2& b = t.add<trigger_cutscenes_lvl2>();
                    arthur_fields(b);
                    b.cutsceneCamPath = make(e, "cutsceneCamPath", false).ref();
                    b.cutsceneGold = make(e, "cutsceneGold", false).ref();
                    break;
                }
                case 3:
                case 4: {
                    // The result is held as a level 3 reference for both levels, which relies on
                    // trigger_cutscenes_lvl4 being derived from trigger_cutscenes_lvl3. Fields set
                    // below must therefore exist in the level 3 type.
                    trigger_cutscenes_lvl3& b = level == 3 ? t.add<trigger_cutscenes_lvl3>()
                                                           : t.add<trigger_cutscenes_lvl4>();
                    arthur_fields(b);
                    b.arthurInfo = make(e, "arthurInfo", false).ref();
                    break;
                }
                // Level 5 has no Arthur, so the controls are set here directly. cameraPlayer
                // starts active because the scene has to take the view away from it and later give
                // it back. Any number other than 1 to 4 ends up here too.
                default: {
                    trigger_cutscenes_lvl5& b = t.add<trigger_cutscenes_lvl5>();
                    b.onscrGUI = controls.ref();
                    b.cameraStart = make(e, "cameraStart", false).ref();
                    b.cameraPlayer = make(e, "cameraPlayer").ref();
                    b.lvl5_infospeech = make(e, "lvl5_infospeech", false).ref();
                    b.typewriteLocation = make(e, "typewriteLocation", false).ref();
                    b.pathCamera = make(e, "pathCamera", false).ref();
                    break;
                }
            }
        });
    }
    // Stands in for a button press or a scene event: the operation is found by its name on the
    // trigger object, so the string must match the name the trigger answers to.
    void call(const char* operation) { engine().send_message(*find("trigger"), operation); }
};

// Walks through the level 1 scene in order. An enemy starts nothing; the player's entry writes the
// key and swaps the view at once; the panel comes about 3.3 s later and stops the clock; the
// button's message starts it again, and Arthur runs off, gives the controls back and is removed.
TEST_F(CutsceneTest, LevelOneFreezesOnArthursPanelAndHeRunsSevenTenthsAfterItsButton) {
    build_level(1);
    touch("trigger", "Enemy");
    EXPECT_FALSE(has(keys::Start_Cutscene_lvl1));
    touch("trigger");
    EXPECT_EQ(value(keys::Start_Cutscene_lvl1), "sclvl1");
    EXPECT_TRUE(active("cutsceneCamPath"));
    EXPECT_FALSE(active("onscrGUI"));
    EXPECT_TRUE(active("arthurObj"));
    // Brackets the panel's delay: not there at 3.25 s, there at 3.35 s. The time scale drops to
    // zero together with it.
    seconds(3.25);
    EXPECT_FALSE(active("arthurInfo"));
    seconds(0.1);
    EXPECT_TRUE(active("arthurInfo"));
    EXPECT_EQ(engine().time().time_scale, 0.0f);

    // Without the button nothing moves on.
    seconds(20);
    EXPECT_FALSE(arthur().startRunArthur);
    EXPECT_EQ(engine().time().time_scale, 0.0f);

    // The wait before the run is bracketed as well: 0.65 s after the button he still stands, at
    // 0.75 s he runs. Scene time was frozen up to this message, so his start also shows that the
    // clock was released.
    call("TimeStartArthur");
    seconds(0.65);
    EXPECT_FALSE(arthur().startRunArthur);
    seconds(0.1);
    EXPECT_TRUE(arthur().startRunArthur);
    EXPECT_TRUE(find("arthurObj")->get<kvx::ClipPlayer>()->is_playing(arthurRun::kRunClip));
    EXPECT_EQ(find("arthurObj")->get<kvx::AudioSource>()->once_voices().size(), 1u);
    seconds(1);
    EXPECT_TRUE(active("onscrGUI"));
    // One second at 4 m/s gives 4 m. The tolerance of 0.2 m allows for 0.05 s of running before
    // this second began.
    EXPECT_NEAR(arthur_z(), 4.0f, 0.2f);
    seconds(12);
    EXPECT_FALSE(exists("arthurObj"));
    EXPECT_TRUE(exists("trigger"));  // stays; a second entry finds the key
}

// Levels 1 and 2 write their key on entry, so leaving after one second already counts as played.
// Levels 3 to 5 write it later, so leaving early lets the scene play again. Each round uses its
// own level's key, so the rounds do not disturb one another although they share one store.
TEST_F(CutsceneTest, LeavingDuringTheSceneKeepsItPlayedOnlyWhereTheKeyIsAlreadyWritten) {
    struct Case {
        int level;
        keys::Flag key;
        bool written_at_once;
    };
    for (const Case c :
         {Case{1, keys::Start_Cutscene_lvl1, true}, Case{2, keys::Start_Cutscene_lvl2, true},
          Case{3, keys::Start_Cutscene_lvl3, false}, Case{4, keys::Start_Cutscene_lvl4, false},
          Case{5, keys::Start_Cutscene_lvl5, false}}) {
        SCOPED_TRACE(c.level);
        build_level(c.level);
        touch("trigger");
        // One second lies after the entry but before the moment at which levels 3 to 5 write their
        // key, which is reached by 2.1 s. A longer wait here would make all five cases look alike.
        seconds(1);
        EXPECT_EQ(has(c.key), c.written_at_once);
        // Left and loaded again: the scene plays again only when the key is absent.
        engine().set_time_scale(1.0f);  // the hub's start step
        reload();
        frames(1);
        // A trigger that finds its key on loading removes itself, so its absence after one frame
        // tells that the scene counts as played.
        EXPECT_EQ(exists("trigger"), !c.written_at_once);
        if (exists("trigger")) {
            // The second visit lasts long enough for the late key. The stored value must be the
            // key's own code, and a further load must then find the trigger gone.
            touch("trigger");
            seconds(2.1);
            EXPECT_EQ(value(c.key), std::string(c.key.code));
            reload();
            frames(1);
            EXPECT_FALSE(exists("trigger"));
        }
        // The caption is built hidden and nobody touches the trigger after this last load, so it
        // is the loading with the key present that shows it.
        if (c.level == 5) {
            EXPECT_TRUE(active("typewriteLocation"));
        }
    }
}

// Arthur needs no button here: he still waits at 6.9 s and runs at 7.1 s.
TEST_F(CutsceneTest, LevelTwoShowsTheGoldAndSendsArthurAfterSevenSeconds) {
    build_level(2);
    touch("trigger");
    EXPECT_TRUE(active("cutsceneGold"));
    EXPECT_FALSE(active("onscrGUI"));
    seconds(6.9);
    EXPECT_FALSE(arthur().startRunArthur);
    seconds(0.2);
    EXPECT_TRUE(arthur().startRunArthur);
    // This is 15.7 s after entry. By then the controls are back, and both Arthur and the gold have
    // been removed, not just hidden.
    seconds(8.6);
    EXPECT_TRUE(active("onscrGUI"));
    EXPECT_FALSE(exists("arthurObj"));
    EXPECT_FALSE(exists("cutsceneGold"));
}

TEST_F(CutsceneTest, LevelsThreeAndFourWaitOnThePanelThenArthurRunsOff) {
    // run_seconds is the time from ContArthur to Arthur's removal, checked 0.1 s to either side.
    // In level 4 he is removed after about 1.5 s, when he has covered 4 x 1.5 = 6 of the 10 m, so
    // the removal goes by time and not by arrival at the target.
    for (auto [level, run_seconds] : {std::pair{3, 8.6}, std::pair{4, 1.5}}) {
        SCOPED_TRACE(level);
        build_level(level);
        touch("trigger");
        touch("trigger");  // a second entry while it plays starts nothing
        seconds(2.1);
        EXPECT_TRUE(active("arthurInfo"));
        // Half a minute without the message shows that the panel does not time out: the controls
        // stay hidden and Arthur stays put.
        seconds(30);
        EXPECT_FALSE(active("onscrGUI"));
        EXPECT_FALSE(arthur().startRunArthur);
        call("ContArthur");
        EXPECT_TRUE(active("onscrGUI"));
        EXPECT_TRUE(arthur().startRunArthur);
        seconds(run_seconds - 0.1);
        EXPECT_TRUE(exists("arthurObj"));
        seconds(0.2);
        EXPECT_FALSE(exists("arthurObj"));
    }
}

// Entry moves the view from cameraPlayer to cameraStart and hides the controls; EndOfBossSpeech
// undoes both in the same call and adds the path camera and the caption. The checks follow the
// message without a frame between, so that hand-over must not be spread over time.
TEST_F(CutsceneTest, LevelFiveBossSpeechHandsTheViewBackAndNamesThePlace) {
    build_level(5);
    touch("trigger");
    EXPECT_FALSE(active("onscrGUI"));
    EXPECT_TRUE(active("cameraStart"));
    EXPECT_FALSE(active("cameraPlayer"));
    seconds(2.1);
    EXPECT_TRUE(active("lvl5_infospeech"));
    // The key is there before the speech is ended, so a player who leaves during the speech does
    // not see it again.
    EXPECT_TRUE(has(keys::Start_Cutscene_lvl5));
    call("EndOfBossSpeech");
    EXPECT_TRUE(active("onscrGUI"));
    EXPECT_FALSE(active("cameraStart"));
    EXPECT_TRUE(active("cameraPlayer"));
    EXPECT_TRUE(active("pathCamera"));
    EXPECT_TRUE(active("typewriteLocation"));
    // The trigger's removal is looked for one frame after the message, not straight after it.
    frames(1);
    EXPECT_FALSE(exists("trigger"));
}

// --- Arthur --------------------------------------------------------------------------------------

TEST_F(CutsceneTest, ArthurRunsToHisTargetAtHisSpeedAndOnTheSpotAtSpeedZero) {
    // Built active, since no trigger in this scene would bring him in.
    enter([this](kvx::Engine& e) { make_arthur(e, true); });
    engine().send_message(*find("arthurObj"), "Run_Arthur");
    seconds(1);
    EXPECT_NEAR(arthur_z(), 4.0f, 0.1f);
    EXPECT_NEAR(find("arthurObj")->forward().z, 1.0f, 1e-3f);
    // He needs 1.5 s for the remaining 6 m and gets 3 s. The exact comparison with 10 means he
    // must stop on the target and neither overshoot nor swing around it.
    seconds(3);
    EXPECT_FLOAT_EQ(arthur_z(), 10.0f);

    // With the target moved 10 m further and the speed at zero he must stay where he is, yet keep
    // the run clip going: the animation depends on the run being on, not on the distance covered.
    arthur().speedTowardsTarget = 0.0f;
    find("ArthurTarget")->set_position({0.0f, 0.0f, 20.0f});
    seconds(1);
    EXPECT_FLOAT_EQ(arthur_z(), 10.0f);
    EXPECT_TRUE(find("arthurObj")->get<kvx::ClipPlayer>()->is_playing(arthurRun::kRunClip));
}

// Follows the two legs of his level 5 run: to the marker, where the dynamite leaves his hand and
// the rifle appears, and then to the truck, where his body and rifle are hidden. Objects that
// should appear are built hidden and the others visible, so each check needs a real change.
TEST_F(CutsceneTest, ArthurLaysHisDynamiteAtHisMarkerAndVanishesAtTheTruck) {
    enter([this](kvx::Engine& e) {
        arthurRun& run = make_arthur(e, true);
        run.ArthurDynamitesLvl5 = make(e, "ArthurDynamitesLvl5", false).ref();
        run.ArthurDynamitesHandLvl5 = make(e, "ArthurDynamitesHandLvl5").ref();
        run.ArthurRifleHandLvl5 = make(e, "ArthurRifleHandLvl5", false).ref();
        run.ArthurObjectLvl5 = make(e, "ArthurObjectLvl5").ref();
        kvx::Object& truck = make(e, "ArthurTargetTruck");
        truck.set_position({10.0f, 0.0f, 10.0f});
        run.ArthurTargetTruck = truck.ref();
    });
    engine().send_message(*find("arthurObj"), "Run_Arthur");
    // No time has passed since Run_Arthur, so he is still at the origin. The tag decides which
    // stop was reached: "arthur" ends the first run and begins the one to the truck.
    touch("arthurObj", "arthur");
    EXPECT_TRUE(active("ArthurDynamitesLvl5"));
    EXPECT_FALSE(active("ArthurDynamitesHandLvl5"));
    EXPECT_TRUE(active("ArthurRifleHandLvl5"));
    EXPECT_FALSE(arthur().startRunArthur);
    seconds(1);
    // The truck is at x 10, z 10, so a 4 m step splits evenly: 4 x 10 / sqrt(200) = 2.83 m along
    // x.
    EXPECT_NEAR(find("arthurObj")->position().x, 2.83f, 0.1f);  // towards the truck, diagonally
    touch("arthurObj", "arthurtruck");
    EXPECT_FALSE(active("ArthurObjectLvl5"));
    EXPECT_FALSE(active("ArthurRifleHandLvl5"));
    EXPECT_FALSE(arthur().startRunArthurTruck);
}

// Showing and running are two steps here: he is active at once, and startRunArthur turns true
// within the next 0.12 s.
TEST_F(CutsceneTest, ArthurIsBroughtInOnLevelFiveAndRunsWithoutHisSound) {
    enter([this](kvx::Engine& e) {
        arthurRun& run = make_arthur(e);
        spawnArthurlvl5& s = make(e, "spawnArthurlvl5").add<spawnArthurlvl5>();
        s.arthurToSpawn = run.object_ref();
        s._arthurRun = e.ref(run);
    });
    touch("spawnArthurlvl5");
    EXPECT_TRUE(active("arthurObj"));
    EXPECT_FALSE(arthur().startRunArthur);
    seconds(0.12);
    EXPECT_TRUE(arthur().startRunArthur);
    // make_arthur did give him a run sound, so an empty list means that this way of starting him
    // leaves it out.
    EXPECT_TRUE(find("arthurObj")->get<kvx::AudioSource>()->once_voices().empty());
    EXPECT_FALSE(exists("spawnArthurlvl5"));
}

// --- The helicopter arrival ------------------------------------------------------------------

TEST_F(CutsceneTest, HelicopterSwapsCamerasOnItsWayInAndHandsOverToThePlayerOnLanding) {
    // Two triggers share the arrival: heliCutSceneCamChange swaps the helicopter's cameras and
    // listeners on entry and back on exit, and trigger_player_heli hands over to the player at the
    // landing. What should appear later is built hidden.
    enter([this](kvx::Engine& e) {
        kvx::Object& player_camera = make(e, "PlayerObjectCamera", false);
        kvx::AudioListener& player_ears = player_camera.add<kvx::AudioListener>();
        kvx::Object& far = make(e, "heliDefaultCam");
        kvx::Object& near = make(e, "heli2ndCam", false);
        kvx::AudioListener& far_ears = far.add<kvx::AudioListener>();
        // Starts switched off on purpose. The check after loading expects it on and the player's
        // listener off, so the scene's behaviours must have set both.
        far_ears.set_enabled(false);
        kvx::AudioListener& near_ears = near.add<kvx::AudioListener>();
        auto& change = make(e, "heliCutSceneCamChange").add<heliCutSceneCamChange>();
        change.heliDefaultCam = far.ref();
        change.heli2ndCam = near.ref();
        change.audioListenerDefault = e.ref(far_ears);
        change.audioListener2ndCAM = e.ref(near_ears);
        change.locationInfoGraf = make(e, "locationInfoGraf", false).ref();
        auto& land = make(e, "trigger_player_heli").add<trigger_player_heli>();
        land.PlayerObject = make(e, "PlayerObject", false).ref();
        land.PlayerObjectCamera = player_camera.ref();
        land.HeliPlayerObject = make(e, "HeliPlayerObject").ref();
        land.AHObject = make(e, "AHObject").ref();
        land.blobShad = make(e, "blobShad", false).ref();
        land.TutorialFirstInfo = make(e, "TutorialFirstInfo", false).ref();
        land.OnScrGui = make(e, "OnScrGui", false).ref();
        land.audioListenerPlayer = e.ref(player_ears);
    });
    auto listening = [this](const char* name) {
        return find(name)->get<kvx::AudioListener>()->is_enabled();
    };
    EXPECT_TRUE(listening("heliDefaultCam"));
    EXPECT_FALSE(listening("PlayerObjectCamera"));

    touch("heliCutSceneCamChange", "Player");  // only the helicopter counts
    EXPECT_FALSE(active("heli2ndCam"));
    touch("heliCutSceneCamChange", "AHeli");
    EXPECT_TRUE(active("heli2ndCam"));
    EXPECT_FALSE(active("heliDefaultCam"));
    EXPECT_TRUE(listening("heli2ndCam"));
    EXPECT_FALSE(listening("heliDefaultCam"));
    // Flying out of the zone restores the first camera with its listener, and it is this exit, not
    // the entry, after which the location graphic is expected.
    leave("heliCutSceneCamChange", "AHeli");
    EXPECT_FALSE(active("heli2ndCam"));
    EXPECT_TRUE(active("heliDefaultCam"));
    EXPECT_TRUE(listening("heliDefaultCam"));
    EXPECT_TRUE(active("locationInfoGraf"));

    touch("trigger_player_heli", "AHeli");
    for (const char* on :
         {"PlayerObject", "PlayerObjectCamera", "blobShad", "TutorialFirstInfo", "OnScrGui"})
        EXPECT_TRUE(active(on)) << on;
    EXPECT_FALSE(active("HeliPlayerObject"));
    EXPECT_TRUE(listening("PlayerObjectCamera"));
    // The helicopter stays for a while after the landing: still there at 12.4 s, gone at 12.6 s.
    // The camera zone has been removed before that.
    seconds(12.4);
    EXPECT_TRUE(exists("AHObject"));
    EXPECT_FALSE(exists("heliCutSceneCamChange"));
    seconds(0.2);
    EXPECT_FALSE(exists("AHObject"));
}

TEST_F(CutsceneTest, PlayerEarsStayOnWhenTheTutorialIsDone) {
    // The key must be written before the scene is built, because the choice is made while loading.
    // Without it, as in the arrival test above, the player's listener is off after the first
    // frame.
    progress::set_flag(store(), keys::Tutorial_Done);
    enter([this](kvx::Engine& e) {
        kvx::AudioListener& ears = make(e, "PlayerObjectCamera").add<kvx::AudioListener>();
        make(e, "trigger_player_heli").add<trigger_player_heli>().audioListenerPlayer = e.ref(ears);
    });
    EXPECT_TRUE(find("PlayerObjectCamera")->get<kvx::AudioListener>()->is_enabled());
}

// --- Location caption and siren mountain --------------------------------------------------------

TEST_F(CutsceneTest, LocationCaptionTypesSilentlyFadesAndGoes) {
    // The typer takes its words from the Text beside it, so the whole caption is set first and
    // then shown letter by letter.
    enter([this](kvx::Engine& e) {
        kvx::Object& caption = make(e, "typewriteLocation");
        caption.add<kvx::Text>().text = "Camp";
        textTyperLocations& t = caption.add<textTyperLocations>();
        t.fadeCanvasGroupWriter = e.ref(caption.add<kvx::CanvasGroup>());
    });
    EXPECT_EQ(text("typewriteLocation"), "C");
    // Four characters at a frame and 0.01 s each (two frames at 60 a second).
    frames(9);
    // Four letters at two frames each make eight frames; the ninth is a margin.
    EXPECT_EQ(text("typewriteLocation"), "Camp");
    // Counted from the ninth frame, the caption is still there after 2.4 s and gone after 2.6 s,
    // which covers both the reading time and the fade.
    seconds(2.4);
    EXPECT_TRUE(exists("typewriteLocation"));
    seconds(0.2);
    EXPECT_FALSE(exists("typewriteLocation"));
}

// The player's entry shows the mountain and sounds the first siren at once; the second follows by
// 2.05 s. The trigger is still there at 8.05 s and gone by 8.3 s.
TEST_F(CutsceneTest, SirenSoundsTwiceAndTheTriggerGoesEightSecondsLater) {
    enter([this](kvx::Engine& e) {
        kvx::Object& o = make(e, "turnArkhanMountain");
        o.add<kvx::AudioSource>();
        turnArkhanMountain& m = o.add<turnArkhanMountain>();
        m.arkhanMountain = make(e, "arkhanMountain", false).ref();
        m.Siren = test_support::clip_of("siren", 5.0);
    });
    auto sirens = [this] {
        return find("turnArkhanMountain")->get<kvx::AudioSource>()->once_voices().size();
    };
    touch("turnArkhanMountain", "Enemy");
    EXPECT_FALSE(active("arkhanMountain"));
    touch("turnArkhanMountain");
    EXPECT_TRUE(active("arkhanMountain"));
    EXPECT_EQ(sirens(), 1u);
    seconds(2.05);
    EXPECT_EQ(sirens(), 2u);
    seconds(6.0);
    EXPECT_TRUE(exists("turnArkhanMountain"));
    seconds(0.25);
    EXPECT_FALSE(exists("turnArkhanMountain"));
}

}  // namespace
