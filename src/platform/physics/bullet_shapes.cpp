/*
 * Turns a collider's shape fields and scale into a Bullet shape, and its pose into a Bullet
 * transform. A key that differs from the last one means the shape must be rebuilt. build_shape
 * bakes the scale into the shape and returns an offset that body_transform needs to place the
 * body.
 */
#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_world.h"

namespace kvx::physics_detail {

namespace {
constexpr float kMinSize = 1e-4f;    // degenerate sizes become this small instead of breaking
constexpr float kBoxMargin = 0.04f;  // Bullet's usual margin, kept inside the box
}  // namespace

// Mesh and grid go in by address, so new contents behind the same pointer compare equal. The
// centre is left out because it moves the body, not the shape.
ShapeKey key_of(const Collider& c, const Vec3& scale) {
    ShapeKey k;
    k.shape = c.shape;
    k.half_extents = c.half_extents;
    k.radius = c.radius;
    k.height = c.height;
    k.mesh = c.mesh.get();
    k.grid = c.grid.get();
    k.scale = scale;
    k.trigger = c.is_trigger;
    return k;
}

BuiltShape build_shape(const Collider& c, const Vec3& raw_scale, std::string& error) {
    BuiltShape b;
    const Vec3 scale = glm::max(raw_scale, Vec3(kMinSize));
    switch (c.shape) {
        case ColliderShape::Box: {
            const Vec3 half = glm::max(glm::abs(c.half_extents) * scale, Vec3(kMinSize));
            auto box = std::make_unique<btBoxShape>(to_bt(half));
            // The margin takes at most half of the thinnest half extent: 0.05 gives 0.025, while
            // 0.5 gives the full 0.04.
            box->setMargin(std::min(kBoxMargin, 0.5f * std::min({half.x, half.y, half.z})));
            b.shape = std::move(box);
            break;
        }
        case ColliderShape::Sphere: {
            // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 2, 1)
            // gives 1.
            const float r =
                std::max(std::abs(c.radius) * std::max({scale.x, scale.y, scale.z}), kMinSize);
            b.shape = std::make_unique<btSphereShape>(r);
            break;
        }
        case ColliderShape::Capsule: {
            const float r = std::max(std::abs(c.radius) * std::max(scale.x, scale.z), kMinSize);
            const float h = std::max(std::abs(c.height) * scale.y, 2.0f * r);
            // Bullet wants the straight part without the caps: radius 0.5 and height 2 give 1, and
            // a height under 2r gives 0, a plain ball.
            b.shape = std::make_unique<btCapsuleShape>(r, h - 2.0f * r);
            break;
        }
        case ColliderShape::Mesh: {
            if (!c.mesh || !c.mesh->valid()) {
                error = "mesh has no usable triangles";
                return {};
            }
            b.mesh = c.mesh;
            // Bullet only reads through these pointers.
            auto* indices = reinterpret_cast<int*>(const_cast<uint32_t*>(b.mesh->indices.data()));
            auto* vertices = const_cast<float*>(&b.mesh->vertices[0].x);
            b.triangles = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(b.mesh->indices.size() / 3), indices,
                3 * static_cast<int>(sizeof(int)), static_cast<int>(b.mesh->vertices.size()),
                vertices, static_cast<int>(sizeof(Vec3)));
            // Set before the shape is made, because its constructor builds the tree from the
            // scaled triangles.
            b.triangles->setScaling(to_bt(scale));
            b.shape = std::make_unique<btBvhTriangleMeshShape>(b.triangles.get(), true);
            break;
        }
        case ColliderShape::Heightfield: {
            if (!c.grid || !c.grid->valid()) {
                error = "terrain grid is not usable";
                return {};
            }
            b.grid = c.grid;
            const HeightGrid& g = *b.grid;
            const float lo = g.min_height();
            const float hi = g.max_height();
            auto field = std::make_unique<btHeightfieldTerrainShape>(
                g.columns, g.rows, g.heights.data(), lo, hi, 1, false);
            // Bullet sets samples one unit apart, so cell size joins the scale: cell_x 2 at scale
            // 3 puts columns 6 apart.
            field->setLocalScaling(btVector3(g.cell_x * scale.x, scale.y, g.cell_z * scale.z));
            // Bullet centres the field on its bounds; the grid starts at the object's origin.
            b.offset = Vec3(0.5f * g.width(), 0.5f * (lo + hi), 0.5f * g.length());
            b.shape = std::move(field);
            break;
        }
    }
    return b;
}

// The offset is scaled, then turned, then added: (5, 0, 5) at scale 2 without rotation shifts the
// origin by (10, 0, 10).
btTransform body_transform(const ColliderPose& pose, const Vec3& offset) {
    const Vec3 origin = pose.position + pose.rotation * (offset * pose.scale);
    return btTransform(to_bt(pose.rotation), to_bt(origin));
}

}  // namespace kvx::physics_detail
