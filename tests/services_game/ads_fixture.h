#pragma once

// The game as launched, with the local ad service, the store in memory and the analytics guard
// raised so the ad events can be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "game_app.h"
#include "platform/core/engine.h"
#include "platform/services/local_ads.h"
#include "services/skyvane_init_bfr.h"
#include "shell/GUI_Controller.h"
#include "support/memory_app.h"

namespace ads_test {

using test_support::memory_options;

class AdsGameTest : public ::testing::Test {
protected:
    kvx3::GameApp app{memory_options()};

    AdsGameTest() { skyvane_init_bfr::isSkyvaneInit = true; }

    kvx::Engine& engine() { return app.engine(); }
    kvx::LocalAdService& ads() { return app.ads(); }
    kvx::Store& store() { return app.store(); }

    // A launch: the menu, its first frame and the frame that delivers the start's callbacks.
    void start() {
        app.start();
        app.frame();
        forget();
    }
    void enter_level(int id) {
        engine().load_now(id);
        app.frame();
        app.frame();
        forget();
    }
    void forget() {
        app.analytics().take_new();
        app.sample_pool().clear_journal();
    }

    GUI_Controller& hub() {
        GUI_Controller* h = GUI_Controller::Instance.get();
        EXPECT_NE(h, nullptr) << "no hub in the scene";
        return *h;
    }
    kvx::Object* find(std::string_view name) { return engine().find_object(name); }

    // The service ends the video on screen as told; its callbacks arrive with the next frame.
    void finish_video(kvx::AdOutcome outcome = kvx::AdOutcome::Completed) {
        EXPECT_TRUE(ads().finish(outcome));
        app.frame();
    }

    std::vector<std::string> events() { return app.analytics().take_new(); }
    static std::vector<std::string> starting_with(const std::vector<std::string>& all,
                                                  std::string_view prefix) {
        std::vector<std::string> out;
        for (const std::string& e : all)
            if (e.starts_with(prefix)) out.push_back(e);
        return out;
    }
    static bool contains(const std::vector<std::string>& all, std::string_view name) {
        return std::find(all.begin(), all.end(), name) != all.end();
    }
    // Times a sound file was asked to play since the last look.
    int plays(std::string_view file) {
        int n = 0;
        for (const kvx::SampleCall& c : app.sample_pool().journal())
            if (c.kind == kvx::SampleCall::Kind::Play && c.file == file) ++n;
        return n;
    }
};

}  // namespace ads_test
