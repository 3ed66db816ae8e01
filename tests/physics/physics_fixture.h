#pragma once

// A headless engine with a physics world, stepped one fixed step per frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace kvx::testing {

// Writes every trigger event its object receives: "gate enter player (Player)".
class TriggerJournal : public Behaviour {
public:
    KVX_BEHAVIOUR(TriggerJournal)
    std::vector<std::string>* journal = nullptr;
    std::vector<TriggerContact> contacts;
    void trigger_enter(const TriggerContact& c) override { note("enter", c); }
    void trigger_exit(const TriggerContact& c) override { note("exit", c); }

private:
    void note(const char* what, const TriggerContact& c) {
        contacts.push_back(c);
        if (journal)
            journal->push_back(object().name() + " " + what + " " +
                               (c.other ? c.other->name() : std::string("?")) + " (" + c.tag + ")");
    }
};

// The engine and world of one small scene.
struct PhysicsRig {
    Engine engine;
    PhysicsWorld world;  // after the engine: it goes first
    std::vector<std::string> journal;

    PhysicsRig() { world.attach(engine); }

    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.frame(engine.time().fixed_delta_time);
    }
    std::vector<std::string> take() {
        auto j = journal;
        journal.clear();
        return j;
    }

    Object& object_at(const std::string& name, const Vec3& position) {
        Object& o = engine.create_object(name);
        o.set_position(position);
        return o;
    }
    // A box collider on a new object, with a journal of its trigger events. It joins the world
    // at once, where it is placed: moving it from there counts as moving.
    Collider& box(const std::string& name, const Vec3& position, const Vec3& half_extents,
                  bool trigger = false) {
        Object& o = object_at(name, position);
        Collider& c = add_box_collider(o, half_extents);
        c.is_trigger = trigger;
        o.add<TriggerJournal>().journal = &journal;
        engine.activate_pending();
        return c;
    }
    // A floor whose top is at y = 0.
    Collider& floor() { return box("floor", Vec3(0.0f, -0.5f, 0.0f), Vec3(50.0f, 0.5f, 50.0f)); }
};

struct PhysicsFixture : ::testing::Test, PhysicsRig {};

}  // namespace kvx::testing
