// A small scene and a runner around it for the app's tests.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "game_app.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "scenario_runner.h"
#include "services/skyvane_init_bfr.h"
#include "support/memory_app.h"

namespace kvx3_test {

// Records what reaches it by name.
class Probe : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(Probe)
    int pokes = 0;
    int count = -1;
    float speed = 0.0f;
    bool on = false;
    std::string label;
    int backs = 0;  // frames that saw the back key released
    void frame() override {
        if (engine().input().back_key_released()) ++backs;
    }
    void Poke() { ++pokes; }
    void SetCount(int n) { count = n; }
    void SetSpeed(float s) { speed = s; }
    void SetOn(bool b) { on = b; }
    void SetLabel(std::string s) { label = std::move(s); }
    void Shout() {
        log().info("probe shouted");
        LogAnalyticsEvent(engine(), "probe_shout");
    }
    void Quit() { engine().request_quit(); }
    const kvx::OperationTable* operations() const override {
        static const kvx::OperationTable table{KVX_OP(Probe, Poke),     KVX_OP(Probe, SetCount),
                                               KVX_OP(Probe, SetSpeed), KVX_OP(Probe, SetOn),
                                               KVX_OP(Probe, SetLabel), KVX_OP(Probe, Shout),
                                               KVX_OP(Probe, Quit)};
        return &table;
    }
};

// Index of the fixture scene; above the game's 0 to 32.
inline constexpr int kFixtureScene = 40;

// "Probe" (the Probe), "Panel" (a text), "Swatch" (an image), "PokeButton" (pokes the probe),
// "HiddenButton" (inactive), "Hero" (tagged Player, at 1.5 2 -3).
inline void build_fixture(kvx::Engine& e) {
    kvx::Object& probe = e.create_object("Probe");
    probe.add<Probe>();
    kvx::Object& panel = e.create_object("Panel");
    panel.add<kvx::Text>().text = "Hello";
    kvx::Object& swatch = e.create_object("Swatch");
    swatch.add<kvx::Image>().color = {1.0f, 0.5f, 0.25f, 1.0f};
    kvx::Object& button = e.create_object("PokeButton");
    button.add<kvx::Button>().on_click(probe.ref(), "Poke");
    kvx::Object& hidden = e.create_object("HiddenButton");
    hidden.add<kvx::Button>().on_click(probe.ref(), "Poke");
    hidden.set_active(false);
    kvx::Object& hero = e.create_object("Hero");
    hero.set_tag("Player");
    hero.set_position({1.5f, 2.0f, -3.0f});
}

// The game in memory with a runner around it; scripts run as "t.scn".
struct RunnerOnGame : ::testing::Test {
    kvx3::AppOptions options = test_support::memory_options();
    kvx3::GameApp app{options};
    std::ostringstream out;
    std::ostringstream err;
    kvx3::ScenarioRunner runner{app, out, err};

    int run(const std::string& text) { return runner.run_text(text, "t.scn"); }
};

// The same with the fixture scene registered.
struct RunnerTest : RunnerOnGame {
    void SetUp() override { app.engine().scenes().add(kFixtureScene, "fixture", build_fixture); }

    Probe& probe() { return *app.engine().find_object("Probe")->get<Probe>(); }
};

}  // namespace kvx3_test
