#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/height_grid.h"

namespace kvx {

class Object;

enum class ColliderShape { Box, Sphere, Capsule, Mesh, Heightfield };

// Triangles for a mesh collider, in the object's local space.
struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;  // three per triangle

    // At least one triangle, every index in range, every vertex finite.
    bool valid() const;
};

// Where a collider sits in the world: its centre, its rotation and its object's lossy scale.
struct ColliderPose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
    bool operator==(const ColliderPose&) const = default;
};

// A collider on a scene object: solid geometry placed by the object's transform, or a trigger
// volume that reports what enters and leaves it. It is enabled and disabled like any behaviour;
// a disabled collider, or one on an inactive object, takes no part in queries or overlaps and
// its overlaps end without an exit.
//
// The shape fields are set while building the scene. The world reads them when the collider
// joins it and again whenever its object moves; after changing one on a collider that already
// takes part, call shape_changed() so that the next step or query sees it. Mesh and grid data
// are shared and never change in place (give the collider a new one instead).
class Collider : public Behaviour {
public:
    KVX_BEHAVIOUR(Collider)

    ColliderShape shape = ColliderShape::Box;
    Vec3 center{0.0f};        // in the object's local space
    Vec3 half_extents{0.5f};  // box
    float radius = 0.5f;      // sphere, capsule
    float height = 2.0f;      // capsule, end to end along local Y, caps included
    std::shared_ptr<const TriangleMesh> mesh;
    std::shared_ptr<const HeightGrid> grid;  // heightfield
    bool is_trigger = false;

    // True once the collider has been seen anywhere but where it started (moved, turned, scaled
    // or teleported; a sphere turning about its centre stays where it is). Pairs of colliders
    // that have never moved report no trigger contacts.
    bool has_moved() const { return moved_; }
    // Where the collider is now, from its object's transform. Spheres, and the upright capsule
    // of a character mover, have no rotation.
    ColliderPose pose() const;
    // The shape fields were changed after the collider joined the world.
    void shape_changed();
    // The capsule of a character mover stays upright whatever its object's rotation.
    bool upright() const { return upright_; }

    ~Collider() override;
    void enabled() override;
    void disabled() override;

protected:
    bool upright_ = false;

private:
    friend class PhysicsWorld;
    int entry_ = -1;  // slot in the world while taking part
    bool moved_ = false;
    bool has_reference_ = false;
    ColliderPose reference_;  // where it was when it first took part
};

// Product of the local scales of the object and all its parents, each axis taken positive.
Vec3 lossy_scale(const Object& object);

// Adding colliders while building a scene; the returned collider can be adjusted further
// (`add_box_collider(o, {1, 1, 1}).is_trigger = true`).
Collider& add_box_collider(Object& object, const Vec3& half_extents,
                           const Vec3& center = Vec3(0.0f));
Collider& add_sphere_collider(Object& object, float radius, const Vec3& center = Vec3(0.0f));
Collider& add_capsule_collider(Object& object, float radius, float height,
                               const Vec3& center = Vec3(0.0f));
Collider& add_mesh_collider(Object& object, std::shared_ptr<const TriangleMesh> mesh);
Collider& add_terrain_collider(Object& object, std::shared_ptr<const HeightGrid> grid);

}  // namespace kvx
