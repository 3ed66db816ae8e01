/*
 * Ties a collider's life to the physics world and works out where it stands. Enabling adds it to
 * the world, disabling or destroying removes it, and shape_changed reports edits in between. A
 * negative entry_ means it takes no part, so removals and change reports are skipped.
 */
#include "platform/physics/collider.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace kvx {

// Since indices cannot be empty and must be in range, a valid mesh has at least one vertex, which
// build_shape relies on when it takes the address of vertices[0].
bool TriangleMesh::valid() const {
    if (indices.empty() || indices.size() % 3 != 0) return false;
    for (uint32_t i : indices)
        if (i >= vertices.size()) return false;
    for (const Vec3& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
    return true;
}

// Axes multiply separately and rotations are ignored: (-1, 3, 1) under a parent of 2 gives (2, 6,
// 2).
Vec3 lossy_scale(const Object& object) {
    Vec3 s = glm::abs(object.local_scale());
    for (const Object* p = object.parent(); p; p = p->parent()) s *= glm::abs(p->local_scale());
    return s;
}

ColliderPose Collider::pose() const {
    const Object& o = object();
    ColliderPose p;
    p.position = o.transform_point(center);
    // Otherwise the rotation stays identity, so turning an object about its sphere's centre leaves
    // the pose equal.
    if (!upright_ && shape != ColliderShape::Sphere) p.rotation = o.rotation();
    p.scale = lossy_scale(o);
    return p;
}

Collider::~Collider() {
    // Destroyed without its `disabled` hook (before it was ever activated).
    if (entry_ >= 0 && attached())
        if (PhysicsWorld* world = PhysicsWorld::of(engine())) world->remove(*this);
}

void Collider::shape_changed() {
    if (entry_ >= 0)
        if (PhysicsWorld* world = PhysicsWorld::of(engine())) world->changed(*this);
}

void Collider::enabled() {
    if (PhysicsWorld* world = PhysicsWorld::of(engine())) world->add(*this);
}

void Collider::disabled() {
    if (entry_ < 0) return;
    if (PhysicsWorld* world = PhysicsWorld::of(engine())) world->remove(*this);
}

Collider& add_box_collider(Object& object, const Vec3& half_extents, const Vec3& center) {
    Collider& c = object.add<Collider>();
    c.shape = ColliderShape::Box;
    c.half_extents = half_extents;
    c.center = center;
    return c;
}

Collider& add_sphere_collider(Object& object, float radius, const Vec3& center) {
    Collider& c = object.add<Collider>();
    c.shape = ColliderShape::Sphere;
    c.radius = radius;
    c.center = center;
    return c;
}

Collider& add_capsule_collider(Object& object, float radius, float height, const Vec3& center) {
    Collider& c = object.add<Collider>();
    c.shape = ColliderShape::Capsule;
    c.radius = radius;
    c.height = height;
    c.center = center;
    return c;
}

// The mesh is not checked here; a null or invalid one makes build_shape return no shape and set an
// error.
Collider& add_mesh_collider(Object& object, std::shared_ptr<const TriangleMesh> mesh) {
    Collider& c = object.add<Collider>();
    c.shape = ColliderShape::Mesh;
    c.mesh = std::move(mesh);
    return c;
}

// Several objects can share one grid, because each object's scale goes into its own Bullet shape
// and not into the heights.
Collider& add_terrain_collider(Object& object, std::shared_ptr<const HeightGrid> grid) {
    Collider& c = object.add<Collider>();
    c.shape = ColliderShape::Heightfield;
    c.grid = std::move(grid);
    return c;
}

}  // namespace kvx
