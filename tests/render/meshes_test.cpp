// The primitive solids' geometry and the checked copy of outside meshes.
#include "platform/render/meshes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace kvx;

namespace {

struct Primitive {
    const char* name;
    std::function<Geometry()> make;
    Vec3 extent;  // full size along each axis
};

// Every triangle must wind outward (culling and lighting depend on it), indices stay in range,
// normals are unit length, and the solid fills its unit box exactly.
TEST(Meshes, PrimitivesWindOutwardAndFillTheirUnitSize) {
    const Primitive table[] = {
        {"box", [] { return make_box(); }, Vec3(1, 1, 1)},
        {"plane", [] { return make_plane(); }, Vec3(1, 0, 1)},
        {"sphere", [] { return make_sphere(); }, Vec3(1, 1, 1)},
        {"capsule", [] { return make_capsule(3.0f); }, Vec3(1, 3, 1)},
        {"short capsule", [] { return make_capsule(0.4f); }, Vec3(1, 1, 1)},
        {"cylinder", [] { return make_cylinder(); }, Vec3(1, 1, 1)},
        {"cone", [] { return make_cone(); }, Vec3(1, 1, 1)},
    };
    for (const Primitive& p : table) {
        SCOPED_TRACE(p.name);
        const Geometry g = p.make();
        ASSERT_FALSE(g.indices.empty());
        ASSERT_EQ(g.indices.size() % 3, 0u);
        Vec3 lo(1e9f), hi(-1e9f);
        for (const Vertex& v : g.vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        EXPECT_NEAR(hi.x - lo.x, p.extent.x, 1e-3f);
        EXPECT_NEAR(hi.y - lo.y, p.extent.y, 1e-3f);
        EXPECT_NEAR(hi.z - lo.z, p.extent.z, 1e-3f);
        int inward = 0;
        for (size_t t = 0; t < g.indices.size(); t += 3) {
            ASSERT_LT(g.indices[t], g.vertices.size());
            ASSERT_LT(g.indices[t + 1], g.vertices.size());
            ASSERT_LT(g.indices[t + 2], g.vertices.size());
            const Vertex& a = g.vertices[g.indices[t]];
            const Vertex& b = g.vertices[g.indices[t + 1]];
            const Vertex& c = g.vertices[g.indices[t + 2]];
            const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::dot(face, a.normal + b.normal + c.normal) <= 0.0f) ++inward;
            // Outward from the centre too (every solid here is convex).
            const Vec3 centre = (a.position + b.position + c.position) / 3.0f;
            if (p.extent.y > 0.0f && glm::dot(face, centre) <= 0.0f) ++inward;
        }
        EXPECT_EQ(inward, 0);
    }
}

TEST(Meshes, BoxFacesCarryWholeTextureSquares) {
    const Geometry g = make_box();
    ASSERT_EQ(g.vertices.size(), 24u);
    Vec2 lo(1e9f), hi(-1e9f);
    for (const Vertex& v : g.vertices) {
        lo = glm::min(lo, v.uv);
        hi = glm::max(hi, v.uv);
    }
    EXPECT_EQ(lo, Vec2(0.0f));
    EXPECT_EQ(hi, Vec2(1.0f));
}

TEST(Meshes, OutsideMeshesAreCheckedAndCompleted) {
    MeshData tri;
    tri.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    tri.indices = {0, 1, 2};
    Geometry g;
    std::string error;
    ASSERT_TRUE(geometry_from_mesh(tri, &g, &error)) << error;
    // No normals given: made from the face ((0,0,1) x (1,0,0) = +Y); no uvs: zero.
    for (const Vertex& v : g.vertices) {
        EXPECT_NEAR(v.normal.y, 1.0f, 1e-6f);
        EXPECT_EQ(v.uv, Vec2(0.0f));
    }

    MeshData past = tri;
    past.indices = {0, 1, 3};
    EXPECT_FALSE(geometry_from_mesh(past, &g, &error));
    EXPECT_NE(error.find("index"), std::string::npos);

    MeshData ragged = tri;
    ragged.indices = {0, 1};
    error.clear();
    EXPECT_FALSE(geometry_from_mesh(ragged, &g, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
