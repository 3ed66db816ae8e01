#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kvx {

// Triangles of a solid that is not one of the simple shapes (terrain, a level's floor).
// Positions and normals in the owning object's local space; indices in threes.
struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;  // empty: no texture coordinates
    std::vector<uint32_t> indices;
};

// The simple solids everything visible is made of. Capsules, cylinders and cones stand along the
// local Y axis (a cone's point up); a plane lies in the X-Z plane facing +Y.
enum class ShapeKind { Box, Sphere, Capsule, Cylinder, Cone, Plane, Mesh };

// One visible solid, drawn at its object's transform: the object is the joint, the solid sits at
// `offset` from it, turned by `rotation` within the object. Whoever moves the object moves the
// solid. Drawn while the object is active in the hierarchy and `visible` is set.
class Shape : public Component {
public:
    ShapeKind shape = ShapeKind::Box;
    Vec3 size{1.0f};    // full extents along the shape's axes; a sphere's are its diameters
    Vec4 colour{1.0f};  // RGBA, 0 to 1; alpha below 1 is see-through
    Vec3 offset{0.0f};  // centre of the solid in the object's local space
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

    // Texture by name (a picture of the game's textures folder); empty is plain colour. The
    // texture is tinted by `colour` and repeated `tiling` times across each face.
    std::string texture;
    Vec2 tiling{1.0f, 1.0f};
    // Above 0: one repeat every that many metres on every face instead of `tiling`, measured on
    // the face as the world sees it (sizes and scales included), so a long wall's sides and its
    // ends show texels of one size.
    float texture_metres = 0.0f;
    bool lit = true;        // false: drawn at full colour (sky, glowing markers)
    float emission = 0.0f;  // 0 to 1: how much of the colour shines without light
    bool visible = true;
    // Faces that look up (a wall's top) take this texture instead, when set.
    std::string top_texture;
    // Stands in the sun's way: darkens what lies behind it from the sun, where the renderer
    // casts real shadows. The ground it lies on needs none.
    bool casts_shadow = true;
    // Light rather than matter (a sunbeam, a glow): added onto what lies behind after the solid
    // and see-through shapes, fading towards its outline, never hiding anything drawn later.
    bool additive = false;

    // ShapeKind::Mesh: the triangles (shared, so copies of a level piece cost nothing).
    std::shared_ptr<const MeshData> mesh;
};

}  // namespace kvx
