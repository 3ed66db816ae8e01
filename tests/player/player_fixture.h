#pragma once

// A small level for the player's controllers and cameras: a floor, the sound object, the player
// rig with its follow camera and on-screen controls, run at 50 frames a second so that every
// frame is exactly one physics step of 0.02 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "audio/AndroidNativeSound.h"
#include "content/player_rig.h"
#include "game_app.h"
#include "platform/core/engine.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/collider.h"
#include "player/SmoothFollowK3.h"
#include "player/UltimateController.h"

namespace player_test {

using Journal = std::vector<std::string>;

// Notes every movement and footsteps message its object receives.
class MessageJournal : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(MessageJournal)
    Journal* journal = nullptr;

    void Move_Run() { note("Move_Run"); }
    void Move_Stop() { note("Move_Stop"); }
    void Move_Jump() { note("Move_Jump"); }
    void AudioFootsteps() { note("AudioFootsteps"); }
    void AudioFootstepsStop() { note("AudioFootstepsStop"); }

    const kvx::OperationTable* operations() const override {
        using M = MessageJournal;
        static const kvx::OperationTable t{KVX_OP(M, Move_Run), KVX_OP(M, Move_Stop),
                                           KVX_OP(M, Move_Jump), KVX_OP(M, AudioFootsteps),
                                           KVX_OP(M, AudioFootstepsStop)};
        return &t;
    }

private:
    void note(const char* what) {
        if (journal) journal->push_back(what);
    }
};

struct LevelSetup {
    kvx::Vec3 start{10.0f, 0.0f, 10.0f};
    float yaw = 0.0f;
    content::PlayerRigOptions rig;
    bool player = true;
    bool journal = true;  // a receiver of the movement messages on the model
    bool camera = true;
    bool controls = true;
    content::PlayerControlsOptions controlsOptions;
    bool mapCamera = false;  // the separate map camera (needs the camera and the controls)
    content::MapCameraOptions mapOptions;
    // Anything else the test needs in the scene, built last.
    std::function<void(kvx::Engine&)> extra;
};

inline constexpr float kStep = 0.02f;
inline constexpr float kGravity = -9.81f;

// Degrees in [0, 360).
inline float wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    return d >= 359.999f ? 0.0f : d;
}

class PlayerTest : public ::testing::Test {
protected:
    PlayerTest() : app_(options()) { UltimateController::reset_statics(); }
    ~PlayerTest() override { UltimateController::reset_statics(); }

    static kvx3::AppOptions options() {
        kvx3::AppOptions o;
        o.data_dir = ":memory:";
        o.fps = 50;
        return o;
    }

    kvx::Engine& engine() { return app_.engine(); }
    kvx::Input& input() { return engine().input(); }

    // Registers the level as scene `index` and builds it at once.
    void load(const LevelSetup& setup, int index = 1) {
        engine().scenes().add(index, "level" + std::to_string(index) + "_s01",
                              [this, setup](kvx::Engine& e) { build(e, setup); });
        ASSERT_TRUE(engine().load_now(index));
    }
    // Loads a scene the way the game does, frame by frame, until it is active.
    void load_async(const LevelSetup& setup, int index) {
        engine().scenes().add(index, "level" + std::to_string(index) + "_s01",
                              [this, setup](kvx::Engine& e) { build(e, setup); });
        auto op = engine().load_async(index);
        ASSERT_TRUE(op);
        for (int i = 0; i < 20 && !op->done; ++i) frames(1);
        ASSERT_TRUE(op->done);
    }

    void frames(int n) { app_.frames(n); }
    // Lets the player come to rest on the floor; clears what the start sent.
    void settle() {
        frames(5);
        journal.clear();
        app_.take_sample_plays();
        engine().log().clear();
    }
    void stick(float x, float y) { input().set_joystick_override("Movement", kvx::Vec2(x, y)); }

    kvx::Object& player() { return *rig.player; }
    UltimateController& controller() { return *rig.controller; }
    kvx::Object& camera() { return *camera_; }
    kvx::Object& model() { return *rig.model; }
    kvx::Object& dummy() { return *rig.cameraDummy; }
    std::vector<std::string> sounds() { return app_.take_sample_plays(); }
    int count(const std::string& message) const {
        return static_cast<int>(std::count(journal.begin(), journal.end(), message));
    }
    bool logged_error_containing(const std::string& part) const {
        for (const auto& line : const_cast<PlayerTest*>(this)->engine().log().lines())
            if (line.level == kvx::Log::Level::Error && line.text.find(part) != std::string::npos)
                return true;
        return false;
    }
    size_t error_count() {
        size_t n = 0;
        for (const auto& line : engine().log().lines())
            if (line.level == kvx::Log::Level::Error) ++n;
        return n;
    }

    kvx3::GameApp app_;
    content::PlayerRig rig;
    content::PlayerControls controls;
    content::MapCameraRig mapRig;
    kvx::Ref<kvx::Object> camera_;
    Journal journal;

private:
    void build(kvx::Engine& e, const LevelSetup& setup) {
        kvx::Object& floor = e.create_object("Floor");
        floor.set_position(kvx::Vec3(0.0f, -0.5f, 0.0f));
        kvx::add_box_collider(floor, kvx::Vec3(200.0f, 0.5f, 200.0f));
        e.create_object("AndroidNativeSound").add<AndroidNativeSound>();

        rig = {};
        camera_ = {};
        controls = {};
        mapRig = {};
        if (setup.player) {
            rig = content::build_player_rig(e, nullptr, setup.start, setup.yaw, setup.rig);
            if (setup.journal) rig.model->add<MessageJournal>().journal = &journal;
            if (setup.camera) camera_ = content::build_follow_camera(e, *rig.cameraDummy).ref();
            if (setup.controls) {
                kvx::Object& canvas = e.create_object("Canvas");
                controls =
                    content::build_player_controls(e, canvas, *rig.player, setup.controlsOptions);
                if (setup.mapCamera && camera_)
                    mapRig = content::build_map_camera(e, *camera_, controls, setup.mapOptions);
            }
        }
        if (setup.extra) setup.extra(e);
    }
};

}  // namespace player_test
