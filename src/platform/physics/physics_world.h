#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/ray.h"

namespace kvx {

class Collider;
class Engine;
class Object;

// The physics world: keeps Bullet collision worlds in step with the scene's colliders (one for
// the solids, one for the trigger volumes, so a query pays only for the kind it looks at),
// reports trigger contacts after every fixed step, and answers ray casts, capsule sweeps and
// terrain heights.
//
// Wiring. The application owns one world per engine and calls attach(engine). That plugs the
// world into the engine's physics step, and PhysicsWorld::of(engine) finds it again through that
// same hook, so there is no registry and no global. Colliders join the world from their
// `enabled` hook and leave it from `disabled` (disabling, deactivating or destroying them), so
// nothing needs to be registered by hand. The world must not outlive its engine: declare it
// after the engine, or detach() it first.
//
// Each step, the world re-reads the transforms of the colliders whose objects moved since the last
// step (teleports by game code included: the engine lists every object whose transform is set),
// then finds which trigger pairs overlap and sends `trigger_enter` /
// `trigger_exit` to the behaviours of both objects, each told about the other collider and its
// object's tag. The rules:
// - a pair is a trigger volume and any other collider (two triggers count too), on objects that
//   are not the same or one inside the other; touching counts as overlapping; the broadphase
//   never pairs two colliders that have not moved, so volumes stacked in one place cost nothing
//   until something that moves comes near;
// - enter once when the overlap begins, exit once when it ends, judged at the steps only: a
//   collider that jumps over a volume between two steps reports nothing;
// - a pair where neither collider has ever moved (Collider::has_moved) reports nothing, so a
//   volume placed touching a wall or the floor does not fire when the level loads;
// - a collider that is disabled, deactivated or destroyed drops its overlaps silently: no exit,
//   and no more events, also later in the same step;
// - events of a step go out after all overlaps are known, exits first, each pair to the
//   collider that joined the world first, then to the other.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Takes over the engine's physics step and adopts the colliders that already take part.
    void attach(Engine& engine);
    void detach();
    Engine* engine() const { return engine_; }
    // The world attached to this engine, or nullptr.
    static PhysicsWorld* of(const Engine& engine);

    // One fixed step (the engine calls it): sync, then trigger enters and exits.
    void step();
    // Brings the collision world in line with the scene: refreshes the colliders whose objects
    // moved, or whose shapes changed, since the last sync, so it costs nothing when nothing did.
    // raycast() and CharacterMover::move do it themselves.
    void sync();

    // The nearest collider along the ray within max_distance (unlimited by default); trigger
    // volumes count unless left out.
    std::optional<RayHit> raycast(const Vec3& origin, const Vec3& direction,
                                  float max_distance = kInfinity,
                                  TriggerQuery triggers = TriggerQuery::Hit);
    std::optional<RayHit> raycast(const Ray& ray, float max_distance = kInfinity,
                                  TriggerQuery triggers = TriggerQuery::Hit) {
        return raycast(ray.origin, ray.direction, max_distance, triggers);
    }
    // World height of the highest terrain over (x, z) (bilinear between its samples), or
    // nothing where no enabled terrain covers the point. Terrains are assumed level: turned at
    // most about the up axis.
    std::optional<float> terrain_height(float x, float z) const;

    size_t collider_count() const;  // colliders taking part
    size_t overlap_count() const;   // trigger overlaps in progress
    // Pairs the broadphase handed over at the last step, each tested for contact: only those
    // with a trigger on one side and a moved collider on the other.
    size_t candidate_pairs() const;

    // Called by colliders as they are enabled, disabled and reshaped.
    void add(Collider& collider);
    void remove(Collider& collider);
    void changed(Collider& collider);

    // --- Queries for the character mover -----------------------------------------------------
    // These see the world as of the last sync(); they test solid colliders only and skip
    // `ignore` and everything under it.
    struct Capsule {
        float radius = 0.5f;
        float half_height = 1.0f;  // centre to the tip of a cap, at least the radius
        const Object* ignore = nullptr;
    };
    struct SweepHit {
        Vec3 point{0.0f};
        Vec3 normal{0.0f, 1.0f, 0.0f};  // facing against the motion
        float distance = 0.0f;          // travel of the centre up to the contact
    };
    struct Contact {
        Vec3 normal{0.0f, 1.0f, 0.0f};  // pushing the capsule out
        float distance = 0.0f;          // negative when the capsule goes in
    };
    // Moves an upright capsule from `from` to `to`; the first contact that opposes the motion.
    std::optional<SweepHit> sweep_capsule(const Capsule& capsule, const Vec3& from,
                                          const Vec3& to) const;
    // Contacts of an upright capsule at `centre` closer than `threshold`.
    std::vector<Contact> capsule_contacts(const Capsule& capsule, const Vec3& centre,
                                          float threshold) const;
    std::optional<RayHit> cast_solid_ray(const Vec3& origin, const Vec3& direction,
                                         float max_distance, const Object* ignore) const;
    // A ball of `radius` moved from `from` to `to` against the solid colliders, skipping `ignore`
    // and everything under it: the first contact that opposes the motion, its distance the
    // travel of the centre (physics_sphere_cast.cpp).
    std::optional<SweepHit> sphere_cast(const Vec3& from, const Vec3& to, float radius,
                                        const Object* ignore = nullptr);

    // The Bullet side (bullet_world.h); opaque outside the physics layer.
    struct Impl;

private:
    struct StepHook;

    std::optional<RayHit> cast_ray(const Vec3& origin, const Vec3& direction, float max_distance,
                                   int mask, const Object* ignore) const;

    Engine* engine_ = nullptr;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kvx
