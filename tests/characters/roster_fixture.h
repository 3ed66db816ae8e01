#pragma once

// The menu as launched, with everything the character panel does landing in one trace, in order:
// store writes, analytics events, sounds, and the messages that probes receive on behalf of the
// collaborators of other subsystems (menu model effects, game services, the hub's video
// requests, the spawner's voice). Also a bare scene for the carousel's drawing and the spawner.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/AndroidNativeSound.h"
#include "characters/ImageDisplayXYVertical.h"
#include "game_app.h"
#include "platform/audio/silent_sample_pool.h"
#include "platform/core/engine.h"
#include "platform/services/analytics.h"
#include "platform/store/store.h"
#include "platform/ui/button.h"
#include "platform/ui/swipe_input.h"
#include "platform/ui/text.h"
#include "progress/progress_keys.h"
#include "services/skyvane_init_bfr.h"
#include "shell/GUI_Controller.h"
#include "support/memory_app.h"
#include "support/scene_queries.h"
#include "support/trace.h"

namespace characters_test {

using test_support::Recorder;
using test_support::Trace;
using test_support::TracingAnalytics;
using test_support::TracingStore;

// Answers the messages other subsystems would receive and traces each as "Probe.NAME" (with the
// argument after a blank, when there is one).
inline constexpr std::array<std::string_view, 30> kProbed{
    "UnlockedKivexy_effect",
    "FlyOwl",
    "DogAnimMenu",
    "FoxAnimMenu",
    "Monster1AnimMenu",
    "Monster2AnimMenu",
    "Monster3AnimMenu",
    "Monster4AnimMenu",
    "Monster5AnimMenu",
    "Monster6AnimMenu",
    "Monster7AnimMenu",
    "Monster8AnimMenu",
    "Monster9AnimMenu",
    "GhostAnimMenu",
    "GP_Kivexy_Unlocked",
    "GP_Owl_Unlocked",
    "GP_Mug_Unlocked",
    "GP_Doge_Unlocked",
    "GP_Fox_Unlocked",
    "GP_Steve_Unlocked",
    "GP_Chicken_Unlocked",
    "GP_Sheep_Unlocked",
    "GP_Fred_Unlocked",
    "GP_Bruno_Unlocked",
    "GP_Rookie_Unlocked",
    "GP_Jumper_Unlocked",
    "GP_Puncher_Unlocked",
    "GP_Ghost_Unlocked",
    "Show_Rewarded_Video_UnlockKivexy",
    "Show_Rewarded_Video_UnlockMonster1",
};

class Probe : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(Probe)
    Recorder* trace = nullptr;

    template <size_t I>
    void hit() {
        note(std::string(kProbed[I]));
    }
    void PlayOneShot(std::string clip) { note("PlayOneShot " + clip); }

    const kvx::OperationTable* operations() const override {
        static const kvx::OperationTable table =
            make_table(std::make_index_sequence<kProbed.size()>());
        return &table;
    }

private:
    template <size_t... I>
    static kvx::OperationTable make_table(std::index_sequence<I...>) {
        return kvx::OperationTable{kvx::op<&Probe::template hit<I>>(kProbed[I])...,
                                   KVX_OP(Probe, PlayOneShot)};
    }
    void note(const std::string& what) {
        if (trace) trace->add("Probe." + what);
    }
};

using test_support::memory_options;

// The entries starting with one of the prefixes, in order.
inline Trace only(const Trace& t, std::vector<std::string_view> prefixes) {
    Trace out;
    for (const std::string& e : t)
        for (std::string_view p : prefixes)
            if (e.compare(0, p.size(), p) == 0) {
                out.push_back(e);
                break;
            }
    return out;
}

class CharactersTest : public ::testing::Test, public test_support::SceneQueries<CharactersTest> {
    friend class test_support::SceneQueries<CharactersTest>;

protected:
    kvx::SilentSamplePool pool{nullptr};
    kvx3::GameApp app;
    Recorder recorder{pool};
    TracingStore store{app.store(), recorder};
    TracingAnalytics analytics{app.analytics(), recorder};

    explicit CharactersTest(kvx3::AppOptions options = memory_options()) : app(options) {
        auto& s = app.engine().services();
        s.sample_pool = &pool;
        s.store = &store;
        s.analytics = &analytics;
        skyvane_init_bfr::isSkyvaneInit = true;
    }
    ~CharactersTest() override { app.engine().shutdown(); }

    kvx::Engine& engine() { return app.engine(); }
    Trace trace() { return recorder.take(); }
    void forget() { recorder.take(); }

    // A probe on its own object, standing in for a collaborator.
    kvx::Object& probe(std::string name) {
        kvx::Object& o = engine().create_object(std::move(name));
        o.add<Probe>().trace = &recorder;
        engine().activate_pending();
        return o;
    }
};

// The menu scene: the character panel opened, its first page displayed.
class MenuTest : public CharactersTest {
protected:
    // The launch, then the character panel; the trace starts empty after it.
    void open_panel() {
        app.store().set_string(keys::GDPR_Accept, "gacc");  // no consent panel over the menu
        app.start();
        ASSERT_TRUE(press("Button_Menu_Characters"));
        app.frame();
        forget();
    }
    ImageDisplayXYVertical& display() {
        auto* d = engine().find_component<ImageDisplayXYVertical>();
        EXPECT_NE(d, nullptr) << "no carousel";
        static ImageDisplayXYVertical none;
        return d ? *d : none;
    }
    GUI_Controller& hub() {
        GUI_Controller* h = GUI_Controller::Instance.get();
        EXPECT_NE(h, nullptr) << "no hub";
        static GUI_Controller none;
        return h ? *h : none;
    }
    // As a completed swipe ends on the page; the page is displayed at the next frame.
    void swipe_to(int page) {
        kvx::SwipeInput* swipe = kvx::find_swipe_input(display().object());
        ASSERT_NE(swipe, nullptr);
        ASSERT_TRUE(swipe->set_page(page)) << page;
        app.frame();
    }
    bool press(std::string_view name) {
        kvx::Object* o = find(name);
        kvx::Button* b = o ? o->get<kvx::Button>() : nullptr;
        EXPECT_NE(b, nullptr) << "no button " << name;
        return b && b->click();
    }
    // Every collaborator of the roster replaced by probes: the menu models' effects, the game
    // services and the hub's video requests.
    void add_probes() {
        ImageDisplayXYVertical& d = display();
        kvx::Object& effects = probe("EffectsProbe");
        for (kvx::Ref<kvx::Object>* field :
             {&d.kivexy_anim, &d.owl_anim, &d.monster1_anim, &d.dog_anim, &d.fox_anim,
              &d.monster2_anim, &d.monster3_anim, &d.monster4_anim, &d.monster5_anim,
              &d.monster6_anim, &d.monster7_anim, &d.monster8_anim, &d.monster9_anim,
              &d.ghost_anim})
            *field = effects.ref();
        d.GPGS = probe("GPGSProbe").ref();
        hub().object().add<Probe>().trace = &recorder;
        engine().activate_pending();
    }
};

}  // namespace characters_test
