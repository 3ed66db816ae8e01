// The traps and the enemies met before the fights: the land mine, the freezing ground, the
// trapdoor, the dynamite pick-up, the enemy shot by tapping it and the enemy fly-past.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game_app.h"
#include "level/destroyGoldbars.h"
#include "level/dynamiteScript.h"
#include "level/enemy_hazards.h"
#include "level/ground_traps.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/camera_filters.h"
#include "platform/store/store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "player/CameraRelativeControl.h"
#include "progress/progress_keys.h"
#include "progress/string_list.h"
#include "scripted/tutorial.h"
#include "support/memory_app.h"
#include "support/scene_queries.h"

namespace {

// Takes the messages the player's controller and the hazards send, and notes them.
class Receiver : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(Receiver)
    std::vector<std::string>* notes = nullptr;
    // The object's name goes in front of the message, so one class can stand in for several
    // listeners: on the footsteps object and on the player the notes read
    // "Footsteps.AudioFootstepsStop" and "Player.Move_Stop". With no list attached the message is
    // dropped.
    void note(const char* what) {
        if (notes) notes->push_back(object().name() + "." + what);
    }
    void Move_Stop() { note("Move_Stop"); }
    void Move_Run() { note("Move_Run"); }
    void Move_Jump() { note("Move_Jump"); }
    void AudioFootsteps() { note("AudioFootsteps"); }
    void AudioFootstepsStop() { note("AudioFootstepsStop"); }
    void DynamiteSound() { note("DynamiteSound"); }
    void StopUnexpectedPressed() { note("StopUnexpectedPressed"); }
    const kvx::OperationTable* operations() const override {
        using R = Receiver;
        // Built on the first call and then shared by all Receivers, so it may hold nothing that
        // belongs to a single object. A handler added above needs its own row here.
        static const kvx::OperationTable t{
            KVX_OP(R, Move_Stop),
            KVX_OP(R, Move_Run),
            KVX_OP(R, Move_Jump),
            KVX_OP(R, AudioFootsteps),
            KVX_OP(R, AudioFootstepsStop),
            KVX_OP(R, DynamiteSound),
            KVX_OP(R, StopUnexpectedPressed),
        };
        return &t;
    }
};

// The scene queries take the test class as their template argument and are its friend, so they can
// reach its protected members, such as engine().
class HazardTest : public ::testing::Test, public test_support::SceneQueries<HazardTest> {
    friend class test_support::SceneQueries<HazardTest>;

protected:
    static constexpr double kFrame = 0.02;  // one physics step per frame

    kvx3::GameApp app{test_support::memory_options()};
    std::vector<std::string> notes;

    // The engine is shut down in the destructor's body, while the members still exist. The
    // Receivers hold a pointer to `notes`, which is declared after `app` and so destroyed before
    // it; a message sent while `app` itself was being destroyed would write to a dead vector.
    ~HazardTest() override { app.engine().shutdown(); }
    kvx::Engine& engine() { return app.engine(); }

    // A scene with a floor, a camera and a player on the button controller standing on the
    // floor; `extra` adds what the test is about. Runs a few frames, so the player is grounded.
    void enter(std::function<void(kvx::Engine&)> extra, int id = 1) {
        // The builder is stored under the id and can run again when that id is loaded later, so it
        // holds `extra` by value. Id 2 gives the scene "level2_s01".
        engine().scenes().add(id, "level" + std::to_string(id) + "_s01",
                              [this, extra](kvx::Engine& e) {
                                  build_base(e);
                                  extra(e);
                              });
        // ASSERT in a helper returns from the helper, not from the test that called it.
        ASSERT_TRUE(engine().load_now(id));
        run(0.1);
        // Whatever the player's controller sent while settling is dropped, so tests can compare
        // `notes` with exact lists.
        notes.clear();
    }

    void run(double seconds) {
        // Rounds to the nearest whole frame: 0.54 s is 27 frames. Plain truncation could lose a
        // frame when the quotient falls just under a whole number, and the tests check moments
        // only a few frames apart.
        const int n = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < n; ++i) engine().frame(kFrame);
    }

    // Delivers the contact straight to the named object; nobody has to move there, and the object
    // needs no collider of its own (the mine has none). The contact's object is the Player
    // whatever `tag` says, so passing "Enemy" tests the reaction to the tag alone.
    void touch(std::string_view name, std::string tag = "Player") {
        kvx::Object* o = find(name);
        ASSERT_NE(o, nullptr) << name;
        engine().dispatch_trigger(
            *o, kvx::TriggerContact{find("Player")->ref(), {}, std::move(tag)}, true);
    }

    kvx::Object& make(kvx::Engine& e, std::string name, bool active = true,
                      kvx::Object* parent = nullptr) {
        kvx::Object& o = e.create_object(std::move(name), parent);
        o.set_active(active);
        return o;
    }
    Receiver& receiver(kvx::Engine& e, std::string name) {
        Receiver& r = make(e, std::move(name)).add<Receiver>();
        r.notes = &notes;
        return r;
    }

    // Null when the scene has no player; control_ref() below does not check for that. It can be
    // used inside `extra` because build_base has already made the player by then.
    CameraRelativeControl* control() {
        kvx::Object* p = find("Player");
        return p ? p->get<CameraRelativeControl>() : nullptr;
    }
    kvx::Ref<CameraRelativeControl> control_ref() { return engine().ref(*control()); }

    bool logged(std::string_view line) { return engine().log().contains(line); }
    // Counts the lines that begin with the prefix, so repeats of one message can be told from a
    // single one.
    int logged_count(std::string_view prefix) {
        int n = 0;
        for (const auto& l : engine().log().lines())
            if (l.text.compare(0, prefix.size(), prefix) == 0) ++n;
        return n;
    }

private:
    void build_base(kvx::Engine& e) {
        kvx::Object& floor = make(e, "Floor");
        floor.set_position({0.0f, -0.5f, 0.0f});
        kvx::add_box_collider(floor, {50.0f, 0.5f, 50.0f});

        kvx::Object& camera = make(e, "MainCamera");
        camera.set_tag("MainCamera");
        camera.set_position({0.0f, 1.0f, -10.0f});
        camera.add<kvx::Camera>();
        // Both filters start switched off, so a test that finds one on knows that the hazard did
        // it.
        camera.add<kvx::EarthquakeFilter>().set_enabled(false);
        camera.add<kvx::OldTelevisionFilter>().set_enabled(false);

        kvx::Object& player = make(e, "Player");
        player.set_tag("Player");
        // Far from the mine, the dynamite and the line from the camera to the enemy, so the player
        // meets a hazard through touch() and not by standing in it.
        player.set_position({-20.0f, 0.0f, -20.0f});
        kvx::CharacterMover& mover = player.add<kvx::CharacterMover>();
        mover.radius = 0.4f;
        mover.height = 1.8f;
        mover.center = {0.0f, 0.92f, 0.0f};
        player.add<Receiver>().notes = &notes;
        CameraRelativeControl& c = player.add<CameraRelativeControl>();
        // The controller's footsteps messages go to a Receiver of its own, which is why a stop
        // shows up as two notes, one from "Footsteps" and one from "Player".
        c._musicSwitcherWalk = receiver(e, "Footsteps").object().ref();
    }
};

// --- landMine ----------------------------------------------------------------------------------

class LandMineTest : public HazardTest {
protected:
    void SetUp() override {
        enter([this](kvx::Engine& e) {
            make(e, "landmineObject", false);
            kvx::Object& o = make(e, "mine_1");
            o.set_position({3.0f, 0.0f, 4.0f});
            landMine& m = o.add<landMine>();
            // The object is inactive at this point, so find() has to return inactive objects too.
            // The same holds for the other hidden parts the tests look up by name.
            m.landmineObject = find("landmineObject")->ref();
            // A third of a second of sound.
            auto data = std::make_shared<kvx::ClipData>();
            data->sample_rate = 1000;
            data->channels = 1;
            // 300 samples at 1000 per second last 0.3 s. The clip is therefore over by the 0.5 s
            // at which the double blast test enters the mine again, and a count of one there means
            // a new blast.
            data->samples.assign(300, 1000);
            m.landmine_boom = kvx::AudioClip("landmine_boom.ogg", data);
            m._CamF_earthquake = find("MainCamera")->get_ref<kvx::EarthquakeFilter>();
        });
    }
    bool shaking() { return find("MainCamera")->get<kvx::EarthquakeFilter>()->is_enabled(); }
    // Blasts sounding now: temporary positional sources playing the clip at the mine.
    int blasts_sounding() {
        int n = 0;
        for (const kvx::AudioSource* s : kvx::all_sources(engine()))
            if (s->is_playing() && s->clip.name() == "landmine_boom.ogg" && s->spatial &&
                s->volume == 1.0f && s->object().position() == kvx::Vec3(3.0f, 0.0f, 4.0f))
                ++n;
        return n;
    }
};

TEST_F(LandMineTest, ThePlayerSetsItOffAndItIsGoneAfterTheShake) {
    // A contact with another tag must leave the mine armed: the touch further down still sets it
    // off.
    touch("mine_1", "Enemy");
    EXPECT_EQ(blasts_sounding(), 0);
    run(0.1);
    EXPECT_FALSE(active("landmineObject"));
    EXPECT_FALSE(shaking());

    touch("mine_1");
    EXPECT_EQ(blasts_sounding(), 1);
    // A message nobody takes is written to the log but is not an error; errors() is still empty at
    // the end.
    EXPECT_TRUE(logged("landMine: \"Kivex_Hit_Landmine\" has no receiver"));
    EXPECT_TRUE(active("landmineObject"));
    EXPECT_TRUE(shaking());
    // The checks close in on two moments counted from the touch. The shake is on at 0.96 s and off
    // at 1.02 s; the mine is there at 1.16 s and gone at 1.22 s.
    run(0.96);
    EXPECT_TRUE(shaking());
    run(0.06);
    EXPECT_FALSE(shaking());
    run(0.14);
    EXPECT_TRUE(exists("mine_1"));
    run(0.06);
    EXPECT_FALSE(exists("mine_1"));
    // The blast lives apart from the mine and the player was not touched.
    EXPECT_TRUE(active("landmineObject"));
    EXPECT_TRUE(notes.empty());
    EXPECT_TRUE(errors().empty());
}

TEST_F(LandMineTest, EnteredTwiceWithinItsLastMomentsItExplodesTwice) {
    touch("mine_1");
    EXPECT_EQ(blasts_sounding(), 1);
    run(0.5);
    EXPECT_EQ(blasts_sounding(), 0);  // the first one is over
    touch("mine_1");
    EXPECT_EQ(blasts_sounding(), 1);
    // This is 1.04 s after the first touch but only 0.54 s after the second, so a second touch
    // that extended the shake would still have it on here.
    run(0.54);
    // The first shake ends on time, whatever the second does.
    EXPECT_FALSE(shaking());
    // At 1.24 s the mine is gone, so its removal is also timed from the first touch.
    run(0.2);
    EXPECT_FALSE(exists("mine_1"));
}

TEST_F(LandMineTest, ABlastInTheLastFifthOfASecondDoesNotLeaveTheScreenShaking) {
    touch("mine_1");
    // 1.1 s lies between the end of the first shake, at about 1.0 s, and the removal of the mine,
    // at about 1.2 s. The second touch switches the filter on again.
    run(1.1);
    touch("mine_1");
    EXPECT_TRUE(shaking());
    run(0.2);
    ASSERT_FALSE(exists("mine_1"));
    // The second shake would run to about 2.1 s, long after the mine is gone. The filter sits on
    // the camera and outlives the mine, so it has to be switched off when the mine goes.
    EXPECT_FALSE(shaking());
}

// --- iceGroundOn -------------------------------------------------------------------------------

TEST_F(HazardTest, IceAppearsInStagesOverFourSeconds) {
    enter([this](kvx::Engine& e) {
        kvx::Object& ground = make(e, "ice");
        iceGroundOn& ice = ground.add<iceGroundOn>();
        // Pointers to the five separate fields, so that one loop can create the hidden pieces and
        // wire them in order.
        kvx::Ref<kvx::Object>* pieces[] = {&ice.ice1, &ice.ice2, &ice.ice3, &ice.ice4, &ice.ice5};
        for (int i = 0; i < 5; ++i)
            *pieces[i] = make(e, "ice" + std::to_string(i + 1), false, &ground).ref();
    });
    auto shown = [&] {
        int n = 0;
        for (int i = 1; i <= 5; ++i) n += active("ice" + std::to_string(i)) ? 1 : 0;
        return n;
    };
    // Seconds since the first frame (which ran at 0.02 in enter's 0.1 s), and pieces showing.
    struct Moment {
        double at;
        int pieces;
    };
    // The moments come in pairs around each change: the first piece shows between 1.46 and 1.54 s,
    // the last between 3.98 and 4.04 s. Retiming a stage means moving both moments of its pair.
    const Moment moments[] = {{1.46, 0}, {1.54, 1}, {1.74, 1}, {1.80, 2}, {1.98, 2},
                              {2.04, 3}, {2.98, 3}, {3.04, 4}, {3.98, 4}, {4.04, 5}};
    double now = 0.08;  // enter ran four frames after the first
    for (const Moment& m : moments) {
        // Each step runs just the difference to the previous moment: first 1.46 - 0.08 = 1.38 s,
        // or 69 frames, then 0.08 s, or 4 frames.
        run(m.at - now);
        now = m.at;
        EXPECT_EQ(shown(), m.pieces) << "at " << m.at << " s";
    }
    // The player keeps moving as before.
    EXPECT_TRUE(notes.empty());
}

// --- zapadnia ----------------------------------------------------------------------------------

TEST_F(HazardTest, TheTrapdoorStaysAtMinusTwoForAnySpeed) {
    // Besides ordinary speeds there are zero, a negative one and 1e-40, which is below the
    // smallest normal float. They catch a formula that divides by the speed or relies on its sign.
    const float speeds[] = {2.0f, 0.1f, 7.5f, 100.0f, 0.0f, -3.0f, 1e-40f};
    enter([&](kvx::Engine& e) {
        for (size_t i = 0; i < std::size(speeds); ++i) {
            kvx::Object& o = make(e, "trapdoor_" + std::to_string(i));
            // Each trapdoor gets its own x and its own starting height, from 3 to 9, so ending at
            // -2 cannot come from the placement, and a change of x would show.
            o.set_position({static_cast<float>(i), 3.0f + static_cast<float>(i), 5.0f});
            o.add<zapadnia>().zapadniaSpeed = speeds[i];
        }
    });
    // The times add up, as the scene is not reloaded between them: the checks fall at about 0,
    // 0.4, 1.4, 3.9 and 15.2 s after enter(). The first one shows that the trapdoor is already
    // down within the frames enter() runs.
    for (double t : {0.0, 0.37, 1.0, 2.5, 11.3}) {
        run(t);
        for (size_t i = 0; i < std::size(speeds); ++i) {
            const kvx::Vec3 p = find("trapdoor_" + std::to_string(i))->position();
            EXPECT_FLOAT_EQ(p.y, -2.0f) << "speed " << speeds[i] << " after " << t;
            EXPECT_FLOAT_EQ(p.x, static_cast<float>(i));
            EXPECT_FLOAT_EQ(p.z, 5.0f);
        }
    }
}

// --- dynamiteScript ----------------------------------------------------------------------------

class DynamiteTest : public HazardTest {
protected:
    // One stick named `name`, fully wired, with the level's pick-up list.
    void enter_with_stick(const std::string& name, int id = 1) {
        // The builder copies `name`, because a later load of the same id builds the stick again,
        // after this call has returned.
        enter(
            [this, name](kvx::Engine& e) {
                receiver(e, "musicSwitcher");
                make(e, "destroyGoldbars").add<destroyGoldbars>();
                kvx::Object& canvas = make(e, "Canvas");
                // The graphic hangs under the canvas and not under the stick, so removing the
                // stick does not take it along. The tutorial test relies on that when it looks the
                // graphic up after the stick is gone.
                kvx::Object& info = make(e, "infoGraf", false, &canvas);
                info.add<kvx::CanvasGroup>();
                kvx::Object& o = make(e, name);
                o.set_position({20.0f, 0.0f, 20.0f});
                kvx::Collider& volume = kvx::add_sphere_collider(o, 0.5f);
                volume.is_trigger = true;
                kvx::Object& stick = make(e, "dynamiteObj", true, &o);
                kvx::Object& sparkle = make(e, "particleObj", true, &o);
                dynamiteScript& d = o.add<dynamiteScript>();
                // The references are looked up by name, so the objects they point to have to be
                // made first.
                d._DestroyDynamite = find("destroyGoldbars")->get_ref<destroyGoldbars>();
                d.dynamiteObj = stick.ref();
                d.particleObj = sparkle.ref();
                d.infoGraf = info.ref();
                d.canvasDyna = info.get_ref<kvx::CanvasGroup>();
                d.musicSwitcherDyna = find("musicSwitcher")->ref();
                d._CRCdyna = control_ref();
                d.boxColl = e.ref(volume);
            },
            id);
    }
    // Null once the stick has been removed. A pointer taken from here should not be kept across
    // frames that may remove it.
    dynamiteScript* stick(std::string_view name) {
        kvx::Object* o = find(name);
        return o ? o->get<dynamiteScript>() : nullptr;
    }
    float alpha() { return find("infoGraf")->get<kvx::CanvasGroup>()->alpha; }
    std::vector<std::string> stored_names() {
        return progress::read_string_list(app.store(), keys::Destroyed_Goldbars, engine().log());
    }
};

TEST_F(DynamiteTest, APickUpCountsStopsThePlayerAndIsRemovedForGood) {
    enter_with_stick("dinamyte_level1_s01");
    // Set so that the stop can be seen: the pick-up has to clear it.
    control()->moveForward = true;
    touch("dinamyte_level1_s01", "Untagged");
    // The key is missing altogether, which is stricter than a count of zero: the wrong tag wrote
    // nothing.
    EXPECT_FALSE(app.store().has_key(keys::Dynamite_Count));

    touch("dinamyte_level1_s01");
    dynamiteScript* d = stick("dinamyte_level1_s01");
    EXPECT_EQ(d->dynamiteCount, 1);
    EXPECT_EQ(app.store().get_int(keys::Dynamite_Count), 1);
    EXPECT_EQ(stored_names(), std::vector<std::string>{"dinamyte_level1_s01"});
    EXPECT_FALSE(control()->moveForward);
    // The order is part of the check: first the pick-up sound, then the footsteps stop, then the
    // player.
    EXPECT_EQ(notes,
              (std::vector<std::string>{"musicSwitcher.DynamiteSound",
                                        "Footsteps.AudioFootstepsStop", "Player.Move_Stop"}));
    EXPECT_FALSE(find("dynamiteObj")->active_self());
    EXPECT_FALSE(find("particleObj")->active_self());
    EXPECT_TRUE(active("infoGraf"));
    // touch() addresses the object and not its collider, so the repeat below tests the script's
    // own guard against counting twice, not just the switched-off volume.
    EXPECT_FALSE(d->boxColl->is_enabled());

    // The same stick again (another collider of the player) counts nothing.
    touch("dinamyte_level1_s01");
    EXPECT_EQ(app.store().get_int(keys::Dynamite_Count), 1);
    EXPECT_TRUE(errors().empty());
}

TEST_F(DynamiteTest, TheGraphicFadesOutBeforeTheStickIsGone) {
    enter_with_stick("dinamyte_level1_s01");
    touch("dinamyte_level1_s01");
    // After the touch the graphic is still opaque at 0.48 s, has begun to fade at 0.58 s and is
    // hidden by 1.68 s. The stick outlasts it and is gone by 2.52 s.
    run(0.48);
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
    run(0.1);
    EXPECT_LT(alpha(), 1.0f);
    EXPECT_GT(alpha(), 0.85f);
    run(1.1);
    EXPECT_FALSE(active("infoGraf"));
    EXPECT_LE(alpha(), 0.0f);
    EXPECT_TRUE(exists("dinamyte_level1_s01"));
    run(0.84);
    EXPECT_FALSE(exists("dinamyte_level1_s01"));
}

TEST_F(DynamiteTest, TheTutorialStickKeepsItsGraphicUntilItGoes) {
    enter_with_stick(dynamiteScript::kTutorialName);
    touch(dynamiteScript::kTutorialName);
    // Well past the 1.68 s by which an ordinary stick's graphic is hidden, and just before the
    // removal at about 2.5 s.
    run(2.4);
    EXPECT_TRUE(active("infoGraf"));
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
    run(0.12);
    EXPECT_FALSE(exists(dynamiteScript::kTutorialName));
    EXPECT_FALSE(active("infoGraf")) << "the graphic goes with its stick";
}

TEST_F(DynamiteTest, TheStickSpinsAboutTheUpAxis) {
    enter_with_stick("dinamyte_level1_s01");
    const float before = find("dynamiteObj")->euler().y;
    run(2.0);
    // 50 in 2 s is a rate of 25 per second. The starting angle is subtracted because the frames in
    // enter() may already have turned the stick.
    EXPECT_NEAR(find("dynamiteObj")->euler().y - before, 50.0f, 0.01f);
}

TEST_F(DynamiteTest, SticksOfTwoLevelsCountTogetherAndNeitherComesBack) {
    enter_with_stick("dinamyte_level1_s01", 1);
    touch("dinamyte_level1_s01");
    // Longer than the 2.5 s or so a picked-up stick stays, so the first one is fully gone before
    // the next level loads.
    run(3.0);
    enter_with_stick("dinamyte_level2_s01", 2);
    touch("dinamyte_level2_s01");
    // The new level's stick starts from the stored total and not from zero: the store belongs to
    // the app and lives on across loads.
    EXPECT_EQ(stick("dinamyte_level2_s01")->dynamiteCount, 2);
    EXPECT_EQ(app.store().get_int(keys::Dynamite_Count), 2);
    EXPECT_EQ(stored_names(),
              (std::vector<std::string>{"dinamyte_level1_s01", "dinamyte_level2_s01"}));

    // Each load runs the stored builder, which makes the stick again under its old name. Two
    // frames must be enough to remove it, and the total must not grow.
    for (int id : {1, 2}) {
        ASSERT_TRUE(engine().load_now(id));
        run(0.04);
        EXPECT_FALSE(exists("dinamyte_level1_s01")) << "level " << id;
        EXPECT_FALSE(exists("dinamyte_level2_s01")) << "level " << id;
    }
    EXPECT_EQ(app.store().get_int(keys::Dynamite_Count), 2);
}

// --- ShootEnemyOneShot -------------------------------------------------------------------------

class ShootEnemyTest : public HazardTest {
protected:
    void SetUp() override {
        enter([this](kvx::Engine& e) {
            // Straight ahead of the camera, which looks along +Z from (0, 1, -10).
            kvx::Object& enemy = make(e, "enemy_1shot");
            enemy.set_position({0.0f, 0.0f, 0.0f});
            // The box is centred 1 above the enemy's feet, level with the camera at y = 1, so a
            // tap on the centre of the screen hits it.
            kvx::add_box_collider(enemy, {0.5f, 1.0f, 0.5f}, {0.0f, 1.0f, 0.0f});
            ShootEnemyOneShot& s = enemy.add<ShootEnemyOneShot>();
            s.fireMuzzle = make(e, "fireMuzzle", false, &enemy).ref();
            s.bulletImpact = make(e, "bulletImpact", false, &enemy).ref();
            // A crate to the right, not the enemy.
            kvx::Object& crate = make(e, "crate");
            crate.set_position({6.0f, 0.0f, 0.0f});
            kvx::add_box_collider(crate, {1.0f, 2.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
        });
    }
    ShootEnemyOneShot& enemy() { return *find("enemy_1shot")->get<ShootEnemyOneShot>(); }
    // Fingers down, then one frame for them to be seen; the centre of the screen is the enemy.
    void tap(std::vector<kvx::Vec2> at = {{640.0f, 360.0f}}) {
        int id = next_id_;
        for (const kvx::Vec2& p : at)
            engine().input().queue_touch(id++, kvx::TouchPhase::Began, p.x, p.y);
        run(kFrame);
        // The lifts are queued after the frame has run, so they are seen in the next frame the
        // test runs. Every finger gets a fresh id, so a later tap cannot be mixed up with one
        // whose lift is still waiting.
        for (int i = next_id_; i < id; ++i)
            engine().input().queue_touch(i, kvx::TouchPhase::Ended, 0.0f, 0.0f);
        next_id_ = id;
    }
    int next_id_ = 1;
};

TEST_F(ShootEnemyTest, ATapOnTheEnemyShootsAndTheFlashLastsTheCooldown) {
    tap();
    EXPECT_EQ(enemy().countTaps, 1);
    EXPECT_TRUE(enemy().shootDelayBool);
    EXPECT_TRUE(active("fireMuzzle"));
    EXPECT_TRUE(active("bulletImpact"));
    EXPECT_TRUE(logged("strzelam 1s"));
    EXPECT_TRUE(logged("ShootEnemyOneShot: \"FallAnimation\" has no receiver"));
    ASSERT_TRUE(enemy().hit.has_value());
    EXPECT_EQ(enemy().hit->object.get(), find("enemy_1shot"));

    // The tap's own frame has already run, so these checks stand 0.46 and 0.52 s after the shot,
    // on either side of the 0.5 s cooldown.
    run(0.46);
    EXPECT_TRUE(active("fireMuzzle"));
    run(0.06);
    EXPECT_FALSE(active("fireMuzzle"));
    EXPECT_FALSE(enemy().shootDelayBool);
    EXPECT_FLOAT_EQ(enemy().shootDelay, 0.5f);
    run(1.0);
    // Unlike the flash, the impact mark stays on after the cooldown.
    EXPECT_TRUE(active("bulletImpact"));
    EXPECT_TRUE(errors().empty());
}

TEST_F(ShootEnemyTest, ATapOnTheInterfaceOrBehindAFullScreenPanelShootsNothing) {
    kvx::Engine& e = engine();
    kvx::Object& canvas = e.create_object("HudCanvas");
    canvas.add<kvx::Canvas>();
    auto button = [&](const char* name, kvx::Rect r) -> kvx::Object& {
        kvx::Object& o = e.create_object(name, &canvas);
        kvx::RectTransform& rt = o.add<kvx::RectTransform>();
        // Anchors and pivot in the same corner make the position plain screen coordinates. The
        // hint covers 600 to 680 by 320 to 400, which includes the tap at (640, 360).
        rt.anchor_min = rt.anchor_max = rt.pivot = {0, 0};
        rt.anchored_position = r.position();
        rt.size = r.size();
        o.add<kvx::Button>();
        return o;
    };
    kvx::Object& hint = button("Hint", {600, 320, 80, 80});  // over the enemy
    kvx::Object& panel = button("Panel", {0, 0, 1280, 720});
    struct Case {
        const char* name;
        bool hint, panel;
        bool shoots;
    };
    // The last case has to shoot: it shows that the misses before it came from the interface and
    // not from a running cooldown or an enemy out of reach.
    const Case cases[] = {
        {"on a button behind the full-screen panel", true, true, false},
        {"behind a full-screen panel", false, true, false},
        {"on a button over the enemy", true, false, false},
        {"on free screen", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hint.set_active(c.hint);
        panel.set_active(c.panel);
        // One frame with the new set of active buttons before the finger comes down.
        run(kFrame);
        // The count keeps growing over the cases, so each one looks at the difference.
        const int before = enemy().countTaps;
        tap();
        EXPECT_EQ(enemy().countTaps - before, c.shoots ? 1 : 0);
        run(1.0);  // past the cooldown
    }
}

TEST_F(ShootEnemyTest, TwoFingersInOneFrameFireOneShot) {
    tap({{640.0f, 360.0f}, {641.0f, 362.0f}});
    EXPECT_EQ(enemy().countTaps, 1);
    // The count alone could miss a second shot that did not raise it, so the log is checked too.
    EXPECT_EQ(logged_count("strzelam 1s"), 1);
}

TEST_F(ShootEnemyTest, ATapDuringTheCooldownIsIgnoredAndOneAfterItShoots) {
    tap();
    run(0.2);
    tap();
    EXPECT_EQ(enemy().countTaps, 1);
    // The third tap lands 0.64 s after the shot but only 0.42 s after the ignored tap. It would
    // fail if an ignored tap restarted the cooldown.
    run(0.4);
    tap();
    EXPECT_EQ(enemy().countTaps, 2);
    EXPECT_TRUE(active("fireMuzzle"));
}

TEST_F(ShootEnemyTest, TapsBesideTheEnemyDoNothing) {
    // The crate, then the empty sky.
    tap({{1000.0f, 300.0f}});
    // The hit is recorded whatever the ray meets, so being set does not mean that the enemy was
    // shot. A tap that meets nothing clears it.
    ASSERT_TRUE(enemy().hit.has_value());
    EXPECT_EQ(enemy().hit->object.get(), find("crate"));
    tap({{640.0f, 700.0f}});
    EXPECT_FALSE(enemy().hit.has_value());
    EXPECT_EQ(enemy().countTaps, 0);
    EXPECT_FALSE(active("fireMuzzle"));
    EXPECT_FALSE(active("bulletImpact"));
}

// The tutorial's mercenary: his body is the "enemy_1shot" the tap looks for; shot, he falls,
// and his removal is what shows the gun information.
class ShotMercenaryTest : public ShootEnemyTest {
protected:
    // Replaces the parent's scene instead of adding to it, so there is no crate. The collider is
    // on the child "enemy_1shot" while the script is on "tulsgorn", so enemy(), which looks for
    // the script on the child, must not be used in these tests.
    void SetUp() override {
        enter([this](kvx::Engine& e) {
            kvx::Object& merc = make(e, "tulsgorn");
            kvx::Object& body = make(e, "enemy_1shot", true, &merc);
            kvx::Collider& solid = kvx::add_box_collider(body, {0.5f, 1.0f, 0.5f}, {0, 1, 0});
            ShootEnemyOneShot& s = merc.add<ShootEnemyOneShot>();
            s.fireMuzzle = make(e, "fireMuzzle", false, &merc).ref();
            s.bulletImpact = make(e, "bulletImpact", false, &merc).ref();
            // On the same object as the shooting script, so "FallAnimation" has a receiver here,
            // unlike in the plain scene.
            merc.add<enemyFallAnimation>().hitCollider = e.ref(solid);
            kvx::Object& info = make(e, "infografAfterKill");
            infografAfterKill& guns = info.add<infografAfterKill>();
            guns.tulsgornObj = merc.ref();
            guns.infografBetterGuns = make(e, "infografBetterGuns", false).ref();
        });
    }
    // Where his head points: up while he stands.
    kvx::Vec3 up() { return find("tulsgorn")->rotation() * kvx::Vec3(0.0f, 1.0f, 0.0f); }
};

TEST_F(ShotMercenaryTest, OneShotFellsHimAndHisRemovalShowsTheGunInformation) {
    tap();
    EXPECT_FALSE(logged("has no receiver"));
    // Switched off at the moment of the shot, before the fall has ended; this is what lets the
    // later tap pass through him.
    EXPECT_FALSE(find("enemy_1shot")->get<kvx::Collider>()->is_enabled());
    run(enemyFallAnimation::kTipSeconds + 0.05);
    EXPECT_NEAR(up().y, 0.0f, 1e-3f);  // flat on his back, facing +Z before
    EXPECT_NEAR(up().z, -1.0f, 1e-3f);
    // After the cooldown a tap finds nothing to hit: he is not shot twice.
    tap();
    EXPECT_EQ(find("tulsgorn")->get<ShootEnemyOneShot>()->countTaps, 1);
    EXPECT_FALSE(active("infografBetterGuns"));

    // The extra 0.05 s and the tap's frame were spent before this, so the total is 0.07 s past the
    // end of tipping and lying.
    run(enemyFallAnimation::kLieSeconds);
    EXPECT_EQ(find("tulsgorn"), nullptr);
    EXPECT_TRUE(active("infografBetterGuns"));
    EXPECT_EQ(app.store().get_string(keys::Tutorial_infoAboutGuns), "tiag");
    EXPECT_TRUE(errors().empty());
}

TEST_F(ShotMercenaryTest, AFallStartsOnceWhateverTellsItAgain) {
    tap();
    run(0.3);
    const float halfway = up().y;
    // Makes sure that the fall is under way; from a standing start the comparison below would
    // prove nothing.
    ASSERT_LT(halfway, 0.99f);
    engine().send_message(*find("tulsgorn"), "FallAnimation");
    run(kFrame);
    // A fall begun anew would bring his head back up near 1 and fail this.
    EXPECT_LT(up().y, halfway);  // no restart from standing
    run(enemyFallAnimation::kTipSeconds + enemyFallAnimation::kLieSeconds);
    EXPECT_EQ(find("tulsgorn"), nullptr);
}

// --- enemyCameraZoom ---------------------------------------------------------------------------

class EnemyZoomTest : public HazardTest {
protected:
    void SetUp() override {
        enter([this](kvx::Engine& e) {
            make(e, "CameraPath_enemy", false);
            make(e, "onscreenGui");
            receiver(e, "Button_Jump");
            receiver(e, "Button_Turn180");
            enemyCameraZoom& z = make(e, "enemy_zoom_1").add<enemyCameraZoom>();
            z.CameraPath_enemy = find("CameraPath_enemy")->ref();
            z.OnScreenGUI2 = find("onscreenGui")->ref();
            z._CRC4 = control_ref();
            z.PointerL1 = find("Button_Jump")->ref();
            z.PointerL2 = find("Button_Turn180")->ref();
            z.CamF_zoom_enemy = find("MainCamera")->get_ref<kvx::OldTelevisionFilter>();
        });
    }
    bool television() { return find("MainCamera")->get<kvx::OldTelevisionFilter>()->is_enabled(); }
};

TEST_F(EnemyZoomTest, AGroundedPlayerSeesTheFlyPastOnce) {
    // As in the dynamite test, a walking player, so that the stop has something to clear.
    control()->moveForward = true;
    touch("enemy_zoom_1");
    EXPECT_TRUE(active("CameraPath_enemy"));
    EXPECT_FALSE(active("onscreenGui"));
    EXPECT_TRUE(television());
    EXPECT_EQ(app.store().get_string(keys::Enemy_Zoom), "GM");
    EXPECT_FALSE(control()->moveForward);
    EXPECT_EQ(notes, (std::vector<std::string>{"Footsteps.AudioFootstepsStop", "Player.Move_Stop",
                                               "Button_Jump.StopUnexpectedPressed",
                                               "Button_Turn180.StopUnexpectedPressed"}));
    // The fly-past ends between 4.46 and 4.52 s after the touch. In the same short span the
    // interface returns, the filter goes off and the trigger is removed.
    run(4.46);
    EXPECT_FALSE(active("onscreenGui"));
    EXPECT_TRUE(exists("enemy_zoom_1"));
    run(0.06);
    EXPECT_TRUE(active("onscreenGui"));
    EXPECT_FALSE(television());
    EXPECT_FALSE(exists("enemy_zoom_1"));
    // The path hands the view back itself.
    EXPECT_TRUE(active("CameraPath_enemy"));
    EXPECT_TRUE(errors().empty());
}

TEST_F(EnemyZoomTest, AJumpIntoTheTriggerRemovesItWithoutMarkingIt) {
    control()->jumpSpeed = 14.0f;  // 8 barely lifts the character against the game's gravity
    control()->MoveJump();
    run(0.1);
    // The case rests on the player being in the air; on the ground the touch would start the
    // fly-past.
    ASSERT_FALSE(control()->character->grounded());
    // The jump itself leaves notes, and the final check wants to see that the trigger sent
    // nothing.
    notes.clear();
    touch("enemy_zoom_1");
    run(kFrame);
    EXPECT_FALSE(exists("enemy_zoom_1"));
    EXPECT_FALSE(app.store().has_key(keys::Enemy_Zoom));
    EXPECT_FALSE(active("CameraPath_enemy"));
    EXPECT_TRUE(active("onscreenGui"));
    EXPECT_FALSE(television());
    EXPECT_TRUE(notes.empty());
}

TEST_F(EnemyZoomTest, AnythingButThePlayerRemovesIt) {
    // A wrong tag uses the trigger up here, whereas the mine and the dynamite ignore one and stay.
    // No mark is stored, so the fly-past does not count as seen.
    touch("enemy_zoom_1", "Enemy");
    run(kFrame);
    EXPECT_FALSE(exists("enemy_zoom_1"));
    EXPECT_FALSE(app.store().has_key(keys::Enemy_Zoom));
    EXPECT_FALSE(active("CameraPath_enemy"));
}

}  // namespace
