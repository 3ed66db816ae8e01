#pragma once

#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace kvx {
class Engine;
class Object;
class PhysicsWorld;
class Shape;
}  // namespace kvx

namespace player {

// Keeps a follow camera's subject in sight. A ball swept from the subject toward where the camera
// wants to be finds the first wall on the way; the camera then stands in front of it, on the same
// line, so the subject keeps its place on the screen. It steps in at once and eases back out once
// the way is clear. What still stands between camera and subject (a wall closer than the nearest
// the camera may come) is drawn see-through until the view is clear again.
class CameraClearance {
public:
    float radius = 0.3f;         // of the swept ball: keeps the near plane out of the walls
    float nearest = 2.6f;        // metres from the subject, however close the wall
    float easeOutSpeed = 4.0f;   // metres per second back out when the way is clear
    float fadedAlpha = 0.3f;     // of a wall in the way
    float fadeSpeed = 5.0f;      // alpha per second, fading and coming back

    // Where the camera goes when it wants to be at `wanted`, looking at `subject`; `skip` (the
    // subject's object, with everything under it) is never in the way.
    kvx::Vec3 place(kvx::PhysicsWorld& world, const kvx::Vec3& subject, const kvx::Vec3& wanted,
                    const kvx::Object* skip, float dt);
    // Fades the walls between the camera at `camera` and `subject`, and brings back the others.
    void fade_between(kvx::Engine& engine, kvx::PhysicsWorld& world, const kvx::Vec3& camera,
                      const kvx::Vec3& subject, const kvx::Object* skip, float dt);
    // Restores every faded wall at once.
    void restore_all();

    bool pulled_in() const { return reach_ >= 0.0f; }
    size_t faded_count() const { return faded_.size(); }

private:
    struct Faded {
        kvx::Ref<kvx::Shape> shape;
        float alpha = 1.0f;  // its own, given back when clear
        bool inTheWay = false;
    };
    void fade(kvx::Engine& engine, kvx::Object& wall);

    float reach_ = -1.0f;  // how far out the camera may stand; below zero: as far as it wants
    std::vector<Faded> faded_;
};

}  // namespace player
