// A ball swept through the world: what a camera on a line to its subject would run into.
#include "platform/physics/physics_world.h"

namespace kvx {

std::optional<PhysicsWorld::SweepHit> PhysicsWorld::sphere_cast(const Vec3& from, const Vec3& to,
                                                                float radius,
                                                                const Object* ignore) {
    if (!(radius > 0.0f)) return std::nullopt;
    sync();
    // A capsule whose caps meet is a ball.
    return sweep_capsule(Capsule{radius, radius, ignore}, from, to);
}

}  // namespace kvx
