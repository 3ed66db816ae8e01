// The player's share of a level-sized frame: the joystick controller moving the character through
// the mover, the follow camera, and the character's animation controller, in a maze of 300 walls
// and 60 pick-up volumes, with the stick held and swept round so the character runs in circles.
#include <benchmark/benchmark.h>

#include <cmath>

#include "characters/character_animations.h"
#include "content/player_rig.h"
#include "game_app.h"
#include "platform/anim/clip.h"
#include "platform/anim/clip_player.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "player/SmoothFollowK3.h"
#include "player/UltimateController.h"

namespace {

kvx3::AppOptions options() {
    kvx3::AppOptions o;
    o.data_dir = ":memory:";
    o.fps = 50;  // one physics step a frame
    return o;
}

// A looping clip that swings the model's four limbs.
kvx::AnimationClip swing(const char* name, float amplitude) {
    kvx::AnimationClip clip;
    clip.name = name;
    clip.length = 0.8f;
    clip.wrap = kvx::WrapMode::Loop;
    for (const char* part : {"arm_l", "arm_r", "leg_l", "leg_r"}) {
        kvx::PartTrack& t = clip.track(part);
        t.key_euler(0.0f, kvx::Vec3(amplitude, 0, 0));
        t.key_euler(0.4f, kvx::Vec3(-amplitude, 0, 0));
        t.key_euler(0.8f, kvx::Vec3(amplitude, 0, 0));
    }
    return clip;
}

struct Level {
    kvx3::GameApp app{options()};
    content::PlayerRig rig;
    kvx::Ref<kvx::Object> camera;
    float angle = 0.0f;

    Level() {
        app.engine().scenes().add(40, "player_bench", [this](kvx::Engine& e) { build(e); });
        app.engine().load_now(40);
        app.frames(5);
    }

    void build(kvx::Engine& e) {
        kvx::Object& floor = e.create_object("Floor");
        floor.set_position(kvx::Vec3(0, -0.5f, 0));
        kvx::add_box_collider(floor, kvx::Vec3(100, 0.5f, 100));
        kvx::Object& walls = e.create_object("Walls");
        for (int i = 0; i < 300; ++i) {
            kvx::Object& w = e.create_object("Wall_" + std::to_string(i + 1), &walls);
            w.set_position(kvx::Vec3(static_cast<float>(i % 20) * 8.0f - 76.0f, 1.5f,
                                     static_cast<float>(i / 20) * 8.0f - 56.0f));
            kvx::add_box_collider(w, kvx::Vec3(2.0f, 1.5f, 0.3f));
        }
        for (int i = 0; i < 60; ++i) {
            kvx::Object& p = e.create_object("Coin_" + std::to_string(i + 1));
            p.set_position(kvx::Vec3(static_cast<float>(i % 10) * 8.0f - 36.0f, 0.5f,
                                     static_cast<float>(i / 10) * 8.0f - 20.0f));
            kvx::add_sphere_collider(p, 0.5f).is_trigger = true;
        }

        rig = content::build_player_rig(e, nullptr, kvx::Vec3(-4, 0, -4), 0);
        kvx::Object& model = *rig.model;
        for (const char* part : {"arm_l", "arm_r", "leg_l", "leg_r"}) e.create_object(part, &model);
        kvx::ClipPlayer& clips = model.add<kvx::ClipPlayer>();
        clips.add_clip(swing("StandIdleLong", 3.0f));
        clips.add_clip(swing("Run", 35.0f));
        clips.add_clip(swing("Jump", 10.0f));
        animationsDog& anim = model.add<animationsDog>();
        anim.CRC = rig.controller;

        camera = content::build_follow_camera(e, *rig.cameraDummy).ref();
        kvx::Object& canvas = e.create_object("Canvas");
        content::build_player_controls(e, canvas, *rig.player);
    }

    // The stick swept round once in about six seconds: the character runs in circles.
    void hold_stick() {
        angle += 0.02f;
        app.engine().input().set_joystick_override("Movement",
                                                   kvx::Vec2(std::sin(angle), std::cos(angle)));
    }
};

// The whole frame: input, the physics step (controller, camera, world), animation, sequences.
void BM_LevelFrameWithPlayerRunning(benchmark::State& state) {
    Level level;
    for (auto _ : state) {
        level.hold_stick();
        level.app.frame();
    }
}
BENCHMARK(BM_LevelFrameWithPlayerRunning);

// The same frame with the controller, the follow camera and the animation switched off: the
// difference to the one above is their cost.
void BM_LevelFrameWithPlayerOff(benchmark::State& state) {
    Level level;
    level.rig.controller->set_enabled(false);
    level.camera->get<SmoothFollowK3>()->set_enabled(false);
    level.rig.model->get<animationsDog>()->set_enabled(false);
    level.rig.model->get<kvx::ClipPlayer>()->set_enabled(false);
    for (auto _ : state) {
        level.hold_stick();
        level.app.frame();
    }
}
BENCHMARK(BM_LevelFrameWithPlayerOff);

// Only the controller's and the follow camera's physics-step hooks, called directly.
void BM_ControllerAndCameraStep(benchmark::State& state) {
    Level level;
    kvx::Engine& e = level.app.engine();
    UltimateController& controller = *level.rig.controller;
    SmoothFollowK3& follow = *level.camera->get<SmoothFollowK3>();
    level.hold_stick();
    level.app.frame();
    e.time().in_physics_step = true;
    for (auto _ : state) {
        controller.physics_step();
        follow.physics_step();
    }
    e.time().in_physics_step = false;
}
BENCHMARK(BM_ControllerAndCameraStep);

}  // namespace

BENCHMARK_MAIN();
