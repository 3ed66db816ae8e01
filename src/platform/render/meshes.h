#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/shape.h"

namespace kvx {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    // The local-space step that one whole texture repeat covers along u and along v. The
    // renderer measures them in the world to repeat a texture by metres.
    Vec3 u_axis{0.0f};
    Vec3 v_axis{0.0f};
};

// Triangles in threes of indices. Every triangle winds so that (b - a) x (c - a) points out of
// the solid (along its normals); in our left-handed frame that is clockwise on screen.
struct Geometry {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
};

// The simple solids at unit size, centred on the origin, standing along Y. Each face of a box
// and the plane carry texture coordinates 0 to 1; round solids wrap them once around. Flat faces
// carry their exact texture axes; round sides take the circumference at their widest and the
// height along the axis, so a round solid keeps one repeat size all over.
Geometry make_box();
Geometry make_plane();  // X-Z, facing +Y
Geometry make_sphere(int slices = 24, int stacks = 16);
// Diameter 1, full height `height` (at least 1: shorter is a sphere).
Geometry make_capsule(float height, int slices = 20, int stacks = 12);
Geometry make_cylinder(int slices = 24);
Geometry make_cone(int slices = 24);

// A checked copy of outside triangles: false with the reason when an index points past the
// positions or the count is not a multiple of three. Missing normals are made from the faces,
// missing texture coordinates are zero; texture axes come from the triangles' coordinates.
bool geometry_from_mesh(const MeshData& mesh, Geometry* out, std::string* error);

// A geometry in GL buffers, with its vertex layout in a vertex array (locations 0 to 2, and
// the texture axes at 12 and 13).
struct GpuMesh {
    unsigned vao = 0;
    unsigned vbo = 0;
    unsigned ibo = 0;
    int index_count = 0;
};
GpuMesh upload(const Geometry& geometry);
void release(GpuMesh& mesh);

}  // namespace kvx
