#include "player/camera_clearance.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/render/shape.h"

namespace player {

namespace {
// Walls met one behind another on the line; more than this and the view is lost anyway.
constexpr int kMostWallsInTheWay = 6;
// Walls stand upright: a surface facing more up or down than this is ground or a wall's top,
// which the follow's own overshoot may dip through for a moment.
constexpr float kSteepestWallNormal = 0.7f;
bool is_wall(const kvx::Vec3& normal) {
    return std::abs(normal.y) < kSteepestWallNormal;
}
}  // namespace

kvx::Vec3 CameraClearance::place(kvx::PhysicsWorld& world, const kvx::Vec3& subject,
                                 const kvx::Vec3& wanted, const kvx::Object* skip, float dt) {
    const kvx::Vec3 line = wanted - subject;
    const float length = glm::length(line);
    if (!(length > 1e-4f)) {
        reach_ = -1.0f;
        return wanted;
    }
    const kvx::Vec3 along = line / length;
    float allowed = length;
    auto hit = world.sphere_cast(subject, wanted, radius, skip);
    if (hit && is_wall(hit->normal))
        allowed = std::max(hit->distance, std::min(nearest, length));
    if (allowed < length && (reach_ < 0.0f || allowed < reach_)) {
        reach_ = allowed;  // in at once: the subject is never hidden for a frame
    } else if (reach_ >= 0.0f) {
        reach_ = std::min(allowed, reach_ + easeOutSpeed * dt);
        if (reach_ >= length) reach_ = -1.0f;
    }
    return reach_ < 0.0f ? wanted : subject + along * reach_;
}

void CameraClearance::fade_between(kvx::Engine& engine, kvx::PhysicsWorld& world,
                                   const kvx::Vec3& camera, const kvx::Vec3& subject,
                                   const kvx::Object* skip, float dt) {
    for (Faded& f : faded_) f.inTheWay = false;
    const kvx::Vec3 line = camera - subject;
    float left = glm::length(line);
    if (left > 1e-4f) {
        const kvx::Vec3 along = line / left;
        kvx::Vec3 from = subject;
        // A ray starting inside a box does not meet it again, so each cast finds the next wall.
        for (int i = 0; i < kMostWallsInTheWay && left > 0.0f; ++i) {
            auto hit = world.cast_solid_ray(from, along, left, skip);
            if (!hit) break;
            kvx::Object* wall = hit->object.get();
            if (wall && is_wall(hit->normal)) fade(engine, *wall);
            const float step = hit->distance + 1e-3f;
            from += along * step;
            left -= step;
        }
    }
    const float change = fadeSpeed * dt;
    for (Faded& f : faded_) {
        kvx::Shape* s = f.shape.get();
        if (!s) continue;
        const float goal = f.inTheWay ? std::min(fadedAlpha, f.alpha) : f.alpha;
        s->colour.w = kvx::move_towards(s->colour.w, goal, change);
    }
    // A wall back at its own alpha, or gone, is forgotten.
    std::erase_if(faded_, [](const Faded& f) {
        const kvx::Shape* s = f.shape.get();
        return !s || (!f.inTheWay && s->colour.w == f.alpha);
    });
}

void CameraClearance::fade(kvx::Engine& engine, kvx::Object& wall) {
    // The wall's own solids and those of its parts (a top edge, a face).
    std::vector<kvx::Object*> pending{&wall};
    while (!pending.empty()) {
        kvx::Object* o = pending.back();
        pending.pop_back();
        for (kvx::Shape* s : o->get_all<kvx::Shape>()) {
            auto known = std::find_if(faded_.begin(), faded_.end(),
                                      [s](const Faded& f) { return f.shape.get() == s; });
            if (known == faded_.end()) {
                faded_.push_back({engine.ref(*s), s->colour.w, true});
            } else {
                known->inTheWay = true;
            }
        }
        for (kvx::Object* child : o->children()) pending.push_back(child);
    }
}

void CameraClearance::restore_all() {
    for (Faded& f : faded_)
        if (kvx::Shape* s = f.shape.get()) s->colour.w = f.alpha;
    faded_.clear();
    reach_ = -1.0f;
}

}  // namespace player
