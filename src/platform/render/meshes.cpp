/*
 * Generates unit solids as vertex and index lists, converts outside triangle data to the same
 * form, and moves the result into GL buffers. The solids are put together from faces, rings and
 * caps, whose vertices are added first and joined afterwards, because the winding of a triangle is
 * decided from the normals already stored. Each vertex also carries the local step of one texture
 * repeat along u and v. Converted meshes get those steps solved from their texture coordinates,
 * while the solids state them directly. upload() and release() need a current GL context.
 */
#include "platform/render/meshes.h"

#include <GLES3/gl3.h>

#include <cmath>
#include <cstddef>
#include <glm/gtc/constants.hpp>

namespace kvx {

namespace {

constexpr float kPi = glm::pi<float>();

// Adds a triangle wound outward: the order is swapped when its face points against the normals.
void add_triangle(Geometry& g, uint32_t a, uint32_t b, uint32_t c) {
    // The vertices must already hold their positions and normals, as both are read here. Callers
    // can therefore pass corners in either direction.
    const Vec3& pa = g.vertices[a].position;
    const Vec3 face = glm::cross(g.vertices[b].position - pa, g.vertices[c].position - pa);
    // The squared length of the cross product is four times the squared area, so this drops
    // triangles with an area below about 5e-8.
    if (glm::dot(face, face) < 1e-14f) return;  // collapsed (at a pole)
    const Vec3 n = g.vertices[a].normal + g.vertices[b].normal + g.vertices[c].normal;
    if (glm::dot(face, n) < 0.0f) std::swap(b, c);
    g.indices.insert(g.indices.end(), {a, b, c});
}

// Corners go round the edge in order and the quad is split along a-c. Where two corners coincide,
// as at a sphere's pole, one half collapses and add_triangle() drops it.
void add_quad(Geometry& g, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    add_triangle(g, a, b, c);
    add_triangle(g, a, c, d);
}

uint32_t add_vertex(Geometry& g, Vec3 p, Vec3 n, Vec2 uv, Vec3 u_axis = Vec3(0.0f),
                    Vec3 v_axis = Vec3(0.0f)) {
    g.vertices.push_back({p, n, uv, u_axis, v_axis});
    return static_cast<uint32_t>(g.vertices.size() - 1);
}

// A face of half size 0.5 at centre c; u and v run right and up as seen from outside.
void add_face(Geometry& g, Vec3 c, Vec3 n, Vec3 u, Vec3 v) {
    const Vec3 hu = 0.5f * u, hv = 0.5f * v;
    const uint32_t a = add_vertex(g, c - hu - hv, n, {0, 0}, u, v);
    const uint32_t b = add_vertex(g, c + hu - hv, n, {1, 0}, u, v);
    const uint32_t d = add_vertex(g, c + hu + hv, n, {1, 1}, u, v);
    const uint32_t e = add_vertex(g, c - hu + hv, n, {0, 1}, u, v);
    add_quad(g, a, b, d, e);
}

// Once around at diameter 1.
constexpr float kCircumference = kPi;

// The way round a ring at angle t, scaled to the whole circumference.
Vec3 around(float t) {
    // The derivative of (cos t, 0, sin t), so it points the way u grows. At t = 0 it is (0, 0,
    // pi).
    return kCircumference * Vec3(-std::sin(t), 0.0f, std::cos(t));
}

// Rings of a round solid joined into bands; each ring has slices + 1 vertices (a seam).
struct Ring {
    float y;       // height of the ring
    float radius;  // distance from the axis
    float ny;      // normal: (ny_r * cos, ny, ny_r * sin)
    float nr;
    float v;  // texture coordinate along the axis
};

// `height`: the solid's full height, the v repeat's length along the axis.
void add_rings(Geometry& g, const std::vector<Ring>& rings, int slices, float height) {
    // Indices are offset by the vertices already present, so rings can be added to a geometry that
    // is not empty.
    const uint32_t first = static_cast<uint32_t>(g.vertices.size());
    for (const Ring& r : rings)
        for (int j = 0; j <= slices; ++j) {
            // The last vertex, j = slices, repeats the first position but has u = 1 instead of 0.
            // Without it the final slice would run the texture backwards from nearly 1 to 0.
            const float t = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(slices);
            const float c = std::cos(t), s = std::sin(t);
            add_vertex(g, {r.radius * c, r.y, r.radius * s},
                       glm::normalize(Vec3(r.nr * c, r.ny, r.nr * s)),
                       {static_cast<float>(j) / static_cast<float>(slices), r.v}, around(t),
                       {0.0f, height, 0.0f});
        }
    const uint32_t stride = static_cast<uint32_t>(slices + 1);
    for (size_t i = 0; i + 1 < rings.size(); ++i)
        for (uint32_t j = 0; j < stride - 1; ++j) {
            // With 24 slices the stride is 25, so ring 1, slice 3 starts at first + 28 and its
            // quad uses 28, 29, 54 and 53, the last two from the ring after it.
            const uint32_t a = first + static_cast<uint32_t>(i) * stride + j;
            add_quad(g, a, a + 1, a + 1 + stride, a + stride);
        }
}

// A flat disc at height y facing up (+1) or down (-1).
void add_cap(Geometry& g, float y, float facing, int slices) {
    // Caps have vertices of their own, not shared with the side, so the rim keeps a hard edge
    // between the two normals.
    const Vec3 n(0, facing, 0);
    const Vec3 u(1, 0, 0), v(0, 0, 1);
    const uint32_t centre = add_vertex(g, {0, y, 0}, n, {0.5f, 0.5f}, u, v);
    const uint32_t first = static_cast<uint32_t>(g.vertices.size());
    for (int j = 0; j <= slices; ++j) {
        const float t = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(slices);
        const float c = std::cos(t), s = std::sin(t);
        // The coordinates equal the position plus 0.5, so one repeat spans one unit. That is what
        // the unit axes u and v declare.
        add_vertex(g, {0.5f * c, y, 0.5f * s}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s}, u, v);
    }
    // The corner order is the same for both facings; add_triangle() turns it round where the
    // normal requires.
    for (int j = 0; j < slices; ++j)
        add_triangle(g, centre, first + static_cast<uint32_t>(j),
                     first + static_cast<uint32_t>(j) + 1);
}

// phi runs down from the top pole: 0 gives radius 0 at y = 0.5 and pi / 2 gives radius 0.5 at y =
// 0, before y_offset. v spreads over the full height: for height 2 and offset 0.5, the pole at y =
// 1 gets v = 1 and the widest ring at y = 0.5 gets 0.75.
void hemisphere_rings(std::vector<Ring>& rings, float phi0, float phi1, int steps, float y_offset,
                      float height) {
    for (int i = 0; i <= steps; ++i) {
        const float phi = phi0 + (phi1 - phi0) * static_cast<float>(i) / static_cast<float>(steps);
        const float y = 0.5f * std::cos(phi) + y_offset;
        rings.push_back({y, 0.5f * std::sin(phi), std::cos(phi), std::sin(phi), y / height + 0.5f});
    }
}

}  // namespace

Geometry make_box() {
    Geometry g;
    const Vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    // Opposite faces take opposite u axes, so a texture seen from outside is not mirrored on one
    // of them.
    add_face(g, 0.5f * X, X, Z, Y);
    add_face(g, -0.5f * X, -X, -Z, Y);
    add_face(g, 0.5f * Y, Y, X, Z);
    add_face(g, -0.5f * Y, -Y, -X, Z);
    add_face(g, 0.5f * Z, Z, -X, Y);
    add_face(g, -0.5f * Z, -Z, X, Y);
    return g;
}

Geometry make_plane() {
    Geometry g;
    add_face(g, Vec3(0.0f), Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1));
    return g;
}

Geometry make_sphere(int slices, int stacks) {
    Geometry g;
    std::vector<Ring> rings;
    // At least two steps, which gives pole, equator and pole. With one step both rings would have
    // almost no radius and the solid would vanish.
    hemisphere_rings(rings, 0.0f, kPi, std::max(stacks, 2), 0.0f, 1.0f);
    add_rings(g, rings, std::max(slices, 3), 1.0f);
    return g;
}

Geometry make_capsule(float height, int slices, int stacks) {
    // Written as a negated comparison so that NaN also becomes 1.
    if (!(height > 1.0f)) height = 1.0f;
    // How far each half ball moves from the centre: height 2 gives 0.5, leaving a straight wall of
    // length 1.
    const float h = 0.5f * (height - 1.0f);
    const int half = std::max(stacks / 2, 1);
    std::vector<Ring> rings;
    hemisphere_rings(rings, 0.0f, 0.5f * kPi, half, h, height);
    // Starts with a second equator ring at -h. The band between the two equators is the straight
    // wall; at height 1 they coincide and its triangles are dropped as collapsed.
    hemisphere_rings(rings, 0.5f * kPi, kPi, half, -h, height);
    Geometry g;
    add_rings(g, rings, std::max(slices, 3), height);
    return g;
}

Geometry make_cylinder(int slices) {
    slices = std::max(slices, 3);
    Geometry g;
    // The fields are y, radius, ny, nr and v. A ny of 0 with nr of 1 makes the side normals
    // horizontal.
    add_rings(g, {{0.5f, 0.5f, 0.0f, 1.0f, 1.0f}, {-0.5f, 0.5f, 0.0f, 1.0f, 0.0f}}, slices, 1.0f);
    add_cap(g, 0.5f, 1.0f, slices);
    add_cap(g, -0.5f, -1.0f, slices);
    return g;
}

Geometry make_cone(int slices) {
    slices = std::max(slices, 3);
    Geometry g;
    // The side: the slope's normal leans up by radius / height. The point is one vertex per
    // slice so every slice keeps its own normal.
    const uint32_t first = static_cast<uint32_t>(g.vertices.size());
    for (int j = 0; j <= slices; ++j) {
        const float t = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(slices);
        const float c = std::cos(t), s = std::sin(t);
        const float u = static_cast<float>(j) / static_cast<float>(slices);
        // The v axis runs up the slope from this base point to the tip: at t = 0, (0.5, -0.5, 0)
        // plus (-0.5, 1, 0) is (0, 0.5, 0).
        add_vertex(g, {0.5f * c, -0.5f, 0.5f * s}, glm::normalize(Vec3(c, 0.5f, s)), {u, 0},
                   around(t), {-0.5f * c, 1.0f, -0.5f * s});
    }
    for (int j = 0; j < slices; ++j) {
        // The tip takes the angle and u of the middle of its slice, halfway between its two base
        // vertices.
        const float t = 2.0f * kPi * (static_cast<float>(j) + 0.5f) / static_cast<float>(slices);
        const float c = std::cos(t), s = std::sin(t);
        const uint32_t tip =
            add_vertex(g, {0, 0.5f, 0}, glm::normalize(Vec3(c, 0.5f, s)),
                       {(static_cast<float>(j) + 0.5f) / static_cast<float>(slices), 1}, around(t),
                       {-0.5f * c, 1.0f, -0.5f * s});
        add_triangle(g, first + static_cast<uint32_t>(j), first + static_cast<uint32_t>(j) + 1,
                     tip);
    }
    add_cap(g, -0.5f, -1.0f, slices);
    return g;
}

// Builds into a local geometry and moves it out at the end, so `out` stays untouched on failure.
// An empty mesh passes and gives an empty geometry.
bool geometry_from_mesh(const MeshData& mesh, Geometry* out, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    const size_t n = mesh.positions.size();
    if (mesh.indices.size() % 3 != 0) return fail("the index count is not a multiple of three");
    // Has to come before the loops below, which index the vertices without checking.
    for (uint32_t i : mesh.indices)
        if (i >= n) return fail("an index points past the positions");
    Geometry g;
    g.vertices.resize(n);
    // An array of the wrong length counts as missing altogether, so no vertex can read past its
    // end.
    const bool has_normals = mesh.normals.size() == n;
    const bool has_uvs = mesh.uvs.size() == n;
    for (size_t i = 0; i < n; ++i) {
        g.vertices[i].position = mesh.positions[i];
        g.vertices[i].normal = has_normals ? mesh.normals[i] : Vec3(0.0f);
        g.vertices[i].uv = has_uvs ? mesh.uvs[i] : Vec2(0.0f);
    }
    if (!has_normals) {
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
            const Vec3 face = glm::cross(g.vertices[b].position - g.vertices[a].position,
                                         g.vertices[c].position - g.vertices[a].position);
            // The unnormalised cross product grows with the triangle's area, so large faces weigh
            // more in the shared normal.
            for (uint32_t k : {a, b, c}) g.vertices[k].normal += face;
        }
        for (Vertex& v : g.vertices) {
            const float len = glm::length(v.normal);
            // Vertices that no triangle uses, or whose faces cancel out, have no direction to
            // normalise and get straight up instead.
            v.normal = len > 1e-12f ? v.normal / len : Vec3(0, 1, 0);
        }
    }
    if (has_uvs) {
        // Each triangle's step per whole repeat, averaged over the triangles at a vertex.
        std::vector<int> uses(n, 0);
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
            const Vec3 e1 = g.vertices[b].position - g.vertices[a].position;
            const Vec3 e2 = g.vertices[c].position - g.vertices[a].position;
            const Vec2 d1 = g.vertices[b].uv - g.vertices[a].uv;
            const Vec2 d2 = g.vertices[c].uv - g.vertices[a].uv;
            // Solves e1 = d1.x * du + d1.y * dv, and likewise e2, for the two axes. With e1 = (2,
            // 0, 0), d1 = (1, 0), e2 = (0, 0, 2) and d2 = (0, 0.5), det is 0.5, du is (2, 0, 0)
            // and dv is (0, 0, 4): half a repeat over 2 units makes 4 for a whole one.
            const float det = d1.x * d2.y - d2.x * d1.y;
            if (!(std::fabs(det) > 1e-12f)) continue;  // no texture across this one
            const Vec3 du = (e1 * d2.y - e2 * d1.y) / det;
            const Vec3 dv = (e2 * d1.x - e1 * d2.x) / det;
            // A tiny determinant or huge positions can still overflow, and one infinite axis would
            // spoil the sum at every corner.
            if (!std::isfinite(glm::dot(du, du)) || !std::isfinite(glm::dot(dv, dv))) continue;
            for (uint32_t k : {a, b, c}) {
                g.vertices[k].u_axis += du;
                g.vertices[k].v_axis += dv;
                ++uses[k];
            }
        }
        // A single use is already its own average. Vertices with no use keep zero axes.
        for (size_t i = 0; i < n; ++i)
            if (uses[i] > 1) {
                g.vertices[i].u_axis /= static_cast<float>(uses[i]);
                g.vertices[i].v_axis /= static_cast<float>(uses[i]);
            }
    }
    g.indices = mesh.indices;
    *out = std::move(g);
    return true;
}

GpuMesh upload(const Geometry& geometry) {
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    // The vertex array must be bound before the index buffer and attributes, because it records
    // both.
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(geometry.vertices.size() * sizeof(Vertex)),
                 geometry.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(geometry.indices.size() * sizeof(uint32_t)),
                 geometry.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(12);
    glVertexAttribPointer(12, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u_axis)));
    glEnableVertexAttribArray(13);
    glVertexAttribPointer(13, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, v_axis)));
    // Unbound so that a later index buffer binding elsewhere does not change this mesh's vertex
    // array.
    glBindVertexArray(0);
    m.index_count = static_cast<int>(geometry.indices.size());
    return m;
}

void release(GpuMesh& mesh) {
    if (mesh.vao) glDeleteVertexArrays(1, &mesh.vao);
    if (mesh.vbo) glDeleteBuffers(1, &mesh.vbo);
    if (mesh.ibo) glDeleteBuffers(1, &mesh.ibo);
    // Clearing the names makes a second release of the same mesh do nothing.
    mesh = GpuMesh{};
}

}  // namespace kvx
