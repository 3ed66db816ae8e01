#pragma once

// A character on a floor in a small physics world, one physics step per frame: the real model
// (parts, clip player, animation controller) under a player object with a real capsule mover.
// The movement controller is there for its `character` field only (disabled, so it reads no
// stick); a small hopper stands in for its gravity and jump, as the controller does them: it
// gives the upward speed and sends "Move_Jump" at once, and the mover moves at the next step.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "characters/character_animations.h"
#include "content/character_models.h"
#include "platform/anim/clip_player.h"
#include "platform/core/engine.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "player/UltimateController.h"

namespace chars_test {

inline constexpr double kStep = 0.02;  // one fixed step per frame
inline constexpr float kGravity = -20.0f;

// Gravity and jumps for the mover on its object.
class Hopper : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(Hopper)
    float vertical = 0.0f;
    void physics_step() override {
        const float dt = engine().time().fixed_delta_time;
        vertical += kGravity * dt;
        kvx::CharacterMover* mover = object().get<kvx::CharacterMover>();
        mover->move(kvx::Vec3(0.0f, vertical * dt, 0.0f));
        if (mover->grounded() && vertical < 0.0f) vertical = 0.0f;
    }
};

struct CharacterRig {
    kvx::Engine engine;
    kvx::PhysicsWorld world;  // after the engine: it goes first
    kvx::Object* player = nullptr;
    kvx::Object* model = nullptr;
    kvx::CharacterMover* mover = nullptr;
    Hopper* hopper = nullptr;

    CharacterRig() {
        world.attach(engine);
        kvx::Object& floor = engine.create_object("floor");
        floor.set_position({0.0f, -0.5f, 0.0f});
        kvx::add_box_collider(floor, kvx::Vec3(20.0f, 0.5f, 20.0f));
    }

    // The player object (mover, disabled controller, hopper) with the model under it, standing.
    void spawn(content::CharacterModel which, bool with_controller = true) {
        player = &engine.create_object("Player");
        player->set_tag("Player");
        player->set_position({0.0f, 0.05f, 0.0f});
        mover = &player->add<kvx::CharacterMover>();
        mover->radius = 0.4f;
        mover->height = 1.8f;
        mover->center = kvx::Vec3(0.0f, 0.9f, 0.0f);
        if (with_controller) {
            UltimateController& c = player->add<UltimateController>();
            c.set_enabled(false);
            c.character = engine.ref(*mover);
        }
        hopper = &player->add<Hopper>();
        model = &content::build_character_model(engine, which, player);
        engine.activate_pending();
        frames(5);  // first frame, and settled on the floor
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kStep);
    }
    // As the controller's jump: the upward speed, then the message to the player and below.
    void jump(float speed = 8.0f) {
        hopper->vertical = speed;
        engine.broadcast_message(*player, "Move_Jump", {}, kvx::Receiver::Optional);
    }
    void message(std::string_view name) {
        engine.broadcast_message(*player, name, {}, kvx::Receiver::Optional);
    }
    // Running, as the controller reports it on every grounded step with the stick deflected.
    void run_for(int steps) {
        for (int i = 0; i < steps; ++i) {
            message("Move_Run");
            frames(1);
        }
    }

    kvx::ClipPlayer& clips() { return *model->get<kvx::ClipPlayer>(); }
    CharacterAnimations& controller() { return *model->get<CharacterAnimations>(); }

    // The names among `names` that the clip player is playing.
    std::set<std::string> playing(const std::vector<std::string>& names) {
        std::set<std::string> out;
        for (const std::string& n : names)
            if (clips().is_playing(n)) out.insert(n);
        return out;
    }
    // Every clip name the controller uses.
    std::vector<std::string> controller_clips() {
        const CharacterClipSet& c = controller().clips();
        std::vector<std::string> out{std::string(c.idle), std::string(c.run)};
        for (std::string_view n : {c.jump, c.fall})
            if (!n.empty()) out.emplace_back(n);
        return out;
    }
    bool logged_error_containing(std::string_view text) {
        const auto& lines = engine.log().lines();
        return std::any_of(lines.begin(), lines.end(), [text](const kvx::Log::Line& l) {
            return l.level == kvx::Log::Level::Error && l.text.find(text) != std::string::npos;
        });
    }
};

}  // namespace chars_test
