#pragma once

// A small level scene for the level behaviours: a hub with the counters and the zero-points
// panel, the sound object, a player, the timer on its start line, the exit with its end panel,
// a few pick-ups and stand-ins for the collaborators of later subsystems (music, player
// controller, game services). Everything the behaviours do lands in one trace, in order:
// store writes, analytics events, sounds, and the messages the stand-ins receive.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/AndroidNativeSound.h"
#include "game_app.h"
#include "level/EndTimer2.h"
#include "level/Gold1000end.h"
#include "level/currency_pickups.h"
#include "level/destroyGoldbars.h"
#include "level/timer.h"
#include "platform/audio/silent_sample_pool.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/camera_shake.h"
#include "platform/services/analytics.h"
#include "platform/store/store.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "progress/level_keys.h"
#include "progress/progress_keys.h"
#include "services/skyvane_init_bfr.h"
#include "shell/GUI_Controller.h"
#include "support/memory_app.h"
#include "support/scene_queries.h"
#include "support/trace.h"

namespace level_test {

using test_support::Recorder;
using test_support::Trace;
using test_support::TracingAnalytics;
using test_support::TracingStore;

// Stand-ins for collaborators of later subsystems, found by their class names. Each traces the
// messages it gets ("musicSwitcher.StopMusic"); the game-services one also notes the stored
// SumPoints at the moment the leaderboard is asked for.
class StandIn : public kvx::Behaviour {
public:
    Recorder* trace = nullptr;
    void note(std::string_view what) {
        if (trace) trace->add(std::string(class_name()) + "." + std::string(what));
    }
};

class musicSwitcher : public StandIn {
public:
    KVX_BEHAVIOUR(musicSwitcher)
    void StopVoices() { note("StopVoices"); }
    void StopMusic() { note("StopMusic"); }
    const kvx::OperationTable* operations() const override {
        static const kvx::OperationTable t{KVX_OP(musicSwitcher, StopVoices),
                                           KVX_OP(musicSwitcher, StopMusic)};
        return &t;
    }
};

class UltimateController : public StandIn {
public:
    KVX_BEHAVIOUR(UltimateController)
    void StopMoveBecausePopup() { note("StopMoveBecausePopup"); }
    const kvx::OperationTable* operations() const override {
        static const kvx::OperationTable t{KVX_OP(UltimateController, StopMoveBecausePopup)};
        return &t;
    }
};

class GPautentication : public StandIn {
public:
    KVX_BEHAVIOUR(GPautentication)
    void UpdateLeaderboardsEndLevel() {
        note("UpdateLeaderboardsEndLevel SumPoints=" +
             std::to_string(engine().services().store->get_int(keys::SumPoints)));
    }
    const kvx::OperationTable* operations() const override {
        static const kvx::OperationTable t{KVX_OP(GPautentication, UpdateLeaderboardsEndLevel)};
        return &t;
    }
};

// Counts how often its object is switched on and off (the pick-up effect's restart).
class ActivationCounter : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(ActivationCounter)
    int on = 0;
    int off = 0;
    void enabled() override { ++on; }
    void disabled() override { ++off; }
};

// What the fixture scene holds; the defaults are a plain level with the collaborators present.
struct LevelSetup {
    int32_t startPoints = 1000;
    int32_t stepsPerPoint = 5;
    int coins = 2;
    int flowers = 1;
    int mushrooms = 1;
    std::vector<std::string> namedObjects{};  // extra plain objects (dynamite placed in the level)
    bool goldbars = false;                    // a destroyGoldbars
    bool gold1000 = false;                    // a Gold1000end with its popup
    bool standIns = true;                     // music, player controller, game services
    std::string sceneName{};                  // empty: the level id's own name
};

using test_support::memory_options;

class LevelTest : public ::testing::Test, public test_support::SceneQueries<LevelTest> {
    friend class test_support::SceneQueries<LevelTest>;

protected:
    // One physics step per frame: counts below are in steps.
    static constexpr double kStep = 0.02;

    kvx::SilentSamplePool pool{nullptr};
    kvx3::GameApp app{memory_options()};
    Recorder recorder{pool};
    TracingStore store{app.store(), recorder};
    TracingAnalytics analytics{app.analytics(), recorder};

    LevelTest() {
        timer::reset_statics();
        auto& s = app.engine().services();
        s.sample_pool = &pool;
        s.store = &store;
        s.analytics = &analytics;
        skyvane_init_bfr::isSkyvaneInit = true;
    }
    ~LevelTest() override { app.engine().shutdown(); }

    kvx::Engine& engine() { return app.engine(); }

    // Builds the fixture scene under that build index and runs its first frame (one step, before
    // the start line). The trace starts empty after it.
    void enter(int id, LevelSetup setup = {}) {
        std::string name = setup.sceneName.empty() ? progress::scene_name(id) : setup.sceneName;
        engine().scenes().add(id, name, [this, setup](kvx::Engine& e) { build(e, setup); });
        ASSERT_TRUE(engine().load_now(id));
        engine().frame(kStep);
        recorder.forget();
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) engine().frame(kStep);
    }
    // Frames of another length (the star sequences are timed in 0.05 s frames).
    void frames(int n, double length) {
        for (int i = 0; i < n; ++i) engine().frame(length);
    }

    // A collider of the object tagged `tag` enters the trigger volume of `name`.
    void touch(std::string_view name, std::string tag = "Player") {
        kvx::Object* o = engine().find_object(name);
        ASSERT_NE(o, nullptr) << name;
        kvx::Object* player = engine().find_object("Player");
        engine().dispatch_trigger(*o, kvx::TriggerContact{player->ref(), {}, std::move(tag)}, true);
    }
    void cross_start_line() { touch("StartLine"); }
    void reach_exit() { touch("Exit"); }

    Trace trace() { return recorder.take(); }
    static int count(const Trace& t, std::string_view entry) {
        return static_cast<int>(std::count(t.begin(), t.end(), entry));
    }
    // The entries starting with one of the prefixes, in order.
    static Trace only(const Trace& t, std::vector<std::string_view> prefixes) {
        Trace out;
        for (const std::string& e : t)
            for (std::string_view p : prefixes)
                if (e.compare(0, p.size(), p) == 0) {
                    out.push_back(e);
                    break;
                }
        return out;
    }

    timer& clock() {
        timer* t = timer::Instance.get();
        EXPECT_NE(t, nullptr) << "no timer";
        static timer none;
        return t ? *t : none;
    }
    EndTimer2& exit() {
        kvx::Object* o = engine().find_object("Exit");
        EndTimer2* e = o ? o->get<EndTimer2>() : nullptr;
        EXPECT_NE(e, nullptr) << "no exit";
        static EndTimer2 none;
        return e ? *e : none;
    }

private:
    kvx::Object& make(kvx::Engine& e, std::string name, kvx::Object* parent = nullptr,
                      bool active = true) {
        kvx::Object& o = e.create_object(std::move(name), parent);
        o.set_active(active);
        return o;
    }
    kvx::Text& make_text(kvx::Engine& e, std::string name, kvx::Object* parent, std::string t) {
        kvx::Text& text = make(e, std::move(name), parent).add<kvx::Text>();
        text.text = std::move(t);
        return text;
    }
    template <class T>
    T& stand_in(kvx::Engine& e, std::string name) {
        T& s = make(e, std::move(name)).add<T>();
        s.trace = &recorder;
        return s;
    }

    void build(kvx::Engine& e, const LevelSetup& setup) {
        // The hub first, as in every scene.
        GUI_Controller& hub = make(e, "GUI_Controller").add<GUI_Controller>();
        kvx::Object& canvas = make(e, "Canvas");
        hub.DisplayCounter = e.ref(make_text(e, "DisplayCounter", &canvas, "0"));
        hub.DisplayCounterFlowers = e.ref(make_text(e, "DisplayCounterFlowers", &canvas, "0"));
        hub.DisplayCounterMushrooms = e.ref(make_text(e, "DisplayCounterMushrooms", &canvas, "0"));
        hub.gui_zeropoints = make(e, "gui_zeropoints", &canvas, false).ref();
        hub.LoadingScreen = make(e, "LoadingScreen", &canvas, false).ref();
        hub.Sounds_Settings = e.ref(make(e, "Sounds_Settings", &canvas).add<kvx::Toggle>());
        hub.Quality_Settings = e.ref(make(e, "Quality_Settings", &canvas).add<kvx::Toggle>());

        // Kept across loads: later copies remove themselves.
        make(e, "AndroidNativeSound").add<AndroidNativeSound>();

        // Laid out apart, so no two volumes overlap unless a test moves something there.
        kvx::Object& player = make(e, "Player");
        player.set_tag("Player");
        player.set_position({0.0f, 0.0f, -40.0f});

        kvx::Object& camera = make(e, "MainCamera");
        camera.set_tag("MainCamera");
        camera.add<kvx::Camera>();
        kvx::CameraShake& quake = camera.add<kvx::CameraShake>();
        quake.set_enabled(false);

        // The timer on its start line.
        kvx::Object& line = make(e, "StartLine");
        line.set_position({0.0f, 0.0f, -20.0f});
        kvx::Collider& volume = kvx::add_box_collider(line, {2.0f, 2.0f, 0.5f});
        volume.is_trigger = true;
        timer& t = line.add<timer>();
        t.startPointsNumber = setup.startPoints;
        t.pointSlowerNumber = setup.stepsPerPoint;
        t.DisplayTimerPoints =
            e.ref(make_text(e, "DisplayTimerPoints", &canvas, std::to_string(setup.startPoints)));
        t.boxCollStart = e.ref(volume);
        t.StartTexture = make(e, "StartTexture").ref();
        t.effectObj = make(e, "effectObj", nullptr, false).ref();
        t.arrowsDownEffect = make(e, "arrowsDownEffect", &canvas, false).ref();

        // The exit and its end panel.
        kvx::Object& panel = make(e, "Popup_EndLab", &canvas, false);
        panel.set_local_scale(kvx::Vec3(2.0f));
        kvx::Object& exit_object = make(e, "Exit");
        exit_object.set_position({0.0f, 0.0f, 40.0f});
        kvx::add_box_collider(exit_object, {2.0f, 2.0f, 2.0f}).is_trigger = true;
        EndTimer2& x = exit_object.add<EndTimer2>();
        x.script2 = e.ref(t);
        x.Popup_EndLab = panel.ref();
        x.timeEndLab = e.ref(make_text(e, "timeEndLab", &panel, "-"));
        x.sumPoints = e.ref(make_text(e, "sumPoints", &panel, "-"));
        x.earnedCoinsText = e.ref(make_text(e, "earnedCoinsText", &panel, "-"));
        x.numberLvl = e.ref(make_text(e, "numberLvl", &panel, "-"));
        x.starLeft = make(e, "starLeft", &panel, false).ref();
        x.starMiddle = make(e, "starMiddle", &panel, false).ref();
        x.starRight = make(e, "starRight", &panel, false).ref();
        x.camQuake = e.ref(quake);
        x.finishTexture = make(e, "finishTexture").ref();
        x.jostickObj = make(e, "jostickObj", &canvas).ref();
        x.onscreenGui = make(e, "onscreenGui", &canvas).ref();
        x.onscreenGuiMap = make(e, "onscreenGuiMap", &canvas).ref();

        // Pick-ups, each with its own effect outside the pick-up.
        auto pickups = [&]<class T>(int n, const std::string& prefix, float z) {
            for (int i = 1; i <= n; ++i) {
                const std::string name = prefix + std::to_string(i);
                kvx::Object& effect = make(e, "effectGem_" + name);
                effect.add<ActivationCounter>();
                kvx::Object& p = make(e, name);
                p.set_position({10.0f * static_cast<float>(i), 0.0f, z});
                kvx::add_sphere_collider(p, 0.5f).is_trigger = true;
                p.add<T>().effectGem = effect.ref();
            }
        };
        pickups.template operator()<GemCounter>(setup.coins, "Coin_", 10.0f);
        pickups.template operator()<FlowersCounter>(setup.flowers, "Flower_", 20.0f);
        pickups.template operator()<MushroomsCounter>(setup.mushrooms, "Mushroom_", 30.0f);

        for (const std::string& n : setup.namedObjects) make(e, n);
        if (setup.goldbars) make(e, "destroyGoldbars").add<destroyGoldbars>();
        if (setup.gold1000)
            make(e, "Gold1000end").add<Gold1000end>().popup_1000gold =
                make(e, "popup_1000gold", &canvas, false).ref();

        if (setup.standIns) {
            stand_in<musicSwitcher>(e, "musicSwitcher");
            stand_in<UltimateController>(e, "UltimateController");
            x._GPautentication = stand_in<GPautentication>(e, "GPautentication").object().ref();
        }
    }
};

}  // namespace level_test
