// Ray casts (also through a camera's screen point) and terrain heights.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "physics_fixture.h"
#include "platform/physics/ray.h"
#include "platform/render/camera.h"

using namespace kvx;
using namespace kvx::testing;

namespace {

// Checks ray casts, camera rays and terrain heights against figures worked out by hand. Scenes are
// built through PhysicsRig, and queries go to its world, which must take account of changes made
// since the last step. Camera rays are tested by themselves first and then cast into the scene,
// and terrain is read three ways: from the grid, from the world and by a ray from above. Vectors
// are compared by component with a small tolerance.
void expect_vec(const Vec3& got, const Vec3& want, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

}  // namespace

TEST_F(PhysicsFixture, ARayHitsTheNearestColliderWithPointNormalAndDistance) {
    Collider& near_box = box("near", Vec3(0.0f, 0.0f, 5.0f), Vec3(0.5f));
    box("far", Vec3(0.0f, 0.0f, 10.0f), Vec3(0.5f));
    Collider& veil = box("veil", Vec3(0.0f, 0.0f, 2.0f), Vec3(1.0f, 1.0f, 0.1f), true);
    steps(1);

    // The direction has length 2 on purpose: the distance must still come out in world units, 5 -
    // 0.5 = 4.5, and not as a multiple of the direction. The veil stands in front and is passed
    // because triggers are ignored here.
    auto hit = world.raycast(Vec3(0.0f), Vec3(0.0f, 0.0f, 2.0f), kInfinity, TriggerQuery::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), &near_box.object());
    EXPECT_EQ(hit->collider.get(), &near_box);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    expect_vec(hit->point, Vec3(0.0f, 0.0f, 4.5f));
    expect_vec(hit->normal, Vec3(0.0f, 0.0f, -1.0f));

    // Triggers are hit unless left out.
    hit = world.raycast(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), &veil.object());
    // The veil's near face is at 2 - 0.1 = 1.9, which is also why the cast of length 1.5 below
    // finds nothing.
    EXPECT_NEAR(hit->distance, 1.9f, 1e-3f);

    EXPECT_FALSE(world.raycast(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f), 1.5f));  // too short
    EXPECT_FALSE(world.raycast(Vec3(0.0f), Vec3(0.0f, 0.0f, -1.0f)));       // behind
    EXPECT_FALSE(world.raycast(Vec3(0.0f), Vec3(0.0f)));                    // no direction

    // A disabled collider is not there; a moved one is hit where it is now.
    near_box.set_enabled(false);
    veil.object().set_position(Vec3(0.0f, 0.0f, 7.0f));
    // No step runs after the two changes, so the query itself has to notice them. The veil's face
    // is now at 6.9, ahead of the far box at 9.5; a stale near box would give 4.5.
    hit = world.raycast(Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "veil");
    EXPECT_NEAR(hit->distance, 6.9f, 1e-3f);
}

TEST(RayShapes, EachShapeIsHitAtItsSurface) {
    auto quad = std::make_shared<TriangleMesh>();
    quad->vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    quad->indices = {0, 1, 2, 0, 2, 3};
    struct Case {
        const char* name;
        std::function<void(Object&)> build;
        float top;  // where a ray down the y axis meets it
    };
    // The tops follow from size, turn and scale. The capsule's height includes its round ends, so
    // 3.0 gives 1.5 and not 2.0.
    const Case cases[] = {
        {"sphere", [](Object& o) { add_sphere_collider(o, 1.5f); }, 1.5f},
        {"capsule", [](Object& o) { add_capsule_collider(o, 0.5f, 3.0f); }, 1.5f},
        {"box turned about up",
         [](Object& o) {
             o.set_euler(Vec3(0.0f, 45.0f, 0.0f));
             add_box_collider(o, Vec3(1.0f, 0.75f, 1.0f));
         },
         0.75f},
        {"box on its side",
         [](Object& o) {
             // A quarter turn about z stands the box's x side upright, so its half extent of 0.25
             // becomes the height.
             o.set_euler(Vec3(0.0f, 0.0f, 90.0f));
             add_box_collider(o, Vec3(0.25f, 2.0f, 1.0f));
         },
         0.25f},
        {"scaled box with centre",
         [](Object& o) {
             // Scale applies to the centre offset as well as the size: 0.5 * 2 + 0.5 * 2 = 2.
             o.set_local_scale(Vec3(2.0f));
             add_box_collider(o, Vec3(0.5f), Vec3(0.0f, 0.5f, 0.0f));
         },
         2.0f},
        {"mesh", [&](Object& o) { add_mesh_collider(o, quad); }, 0.0f},
        {"scaled mesh under a moved parent",
         [&](Object& o) {
             Object& parent = o.engine().create_object("parent");
             parent.set_position(Vec3(0.0f, 1.0f, 0.0f));
             // With false the object keeps its local place under the parent, so the mesh ends at
             // 1.0 + 0.5 = 1.5.
             o.set_parent(&parent, false);
             o.set_local_scale(Vec3(1.0f, 1.0f, 1.0f));
             o.set_local_position(Vec3(0.0f, 0.5f, 0.0f));
             add_mesh_collider(o, quad);
         },
         1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsRig rig;
        Object& o = rig.engine.create_object("shape");
        c.build(o);
        rig.steps(1);
        auto hit = rig.world.raycast(Vec3(0.0f, 10.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f));
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->point.y, c.top, 1e-3f);
        expect_vec(hit->normal, Vec3(0.0f, 1.0f, 0.0f));
    }
}

TEST_F(PhysicsFixture, AScreenRayLeavesTheCameraThroughThePoint) {
    engine.screen_width = 800;
    engine.screen_height = 600;
    Object& cam = object_at("camera", Vec3(1.0f, 2.0f, 3.0f));
    cam.set_euler(Vec3(0.0f, 90.0f, 0.0f));  // looking along +x
    Camera& camera = cam.add<Camera>();
    camera.field_of_view = 60.0f;
    engine.activate_pending();

    Ray centre = screen_ray(camera, 400.0f, 300.0f);
    expect_vec(centre.direction, cam.forward());
    expect_vec(centre.direction, Vec3(1.0f, 0.0f, 0.0f));
    // Rays start on the near plane, not at the camera, so hit distances are shorter by near_plane.
    expect_vec(centre.origin, cam.position() + cam.forward() * camera.near_plane);

    // The top edge is half the vertical field of view up; the right edge half the horizontal.
    Ray top = screen_ray(cam, camera, 400.0f, 600.0f, 800.0f, 600.0f);
    EXPECT_NEAR(glm::degrees(std::asin(top.direction.y)), 30.0f, 1e-3f);
    Ray right = screen_ray(cam, camera, 800.0f, 300.0f, 800.0f, 600.0f);
    // The field of view is vertical, so the horizontal half angle goes through the tangent and the
    // aspect ratio: atan(tan 30 * 4 / 3) is about 37.6 degrees, not 40.
    const float half_h = glm::degrees(std::atan(std::tan(glm::radians(30.0f)) * 800.0f / 600.0f));
    // Looking along +x, the camera has -z on its right, hence the sign.
    EXPECT_NEAR(glm::degrees(std::atan2(-right.direction.z, right.direction.x)), half_h, 1e-3f);
    // Screen y runs up: the bottom-left corner looks down and to the left (+z here).
    Ray corner = screen_ray(cam, camera, 0.0f, 0.0f, 800.0f, 600.0f);
    EXPECT_LT(corner.direction.y, 0.0f);
    EXPECT_GT(corner.direction.z, 0.0f);

    // Through the centre onto something in front of the camera.
    box("enemy_1shot", Vec3(8.0f, 2.0f, 3.0f), Vec3(0.5f));
    auto hit = world.raycast(centre);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "enemy_1shot");
    // The box's near face is at x = 7.5, 6.5 from the camera at x = 1.
    EXPECT_NEAR(hit->distance, 6.5f - camera.near_plane, 1e-3f);

    camera.orthographic = true;
    camera.orthographic_size = 5.0f;
    Ray flat = screen_ray(cam, camera, 800.0f, 600.0f, 800.0f, 600.0f);
    expect_vec(flat.direction, Vec3(1.0f, 0.0f, 0.0f));
    // An orthographic ray keeps the camera's direction and shifts its origin instead. The size is
    // half the view's height, so the top is at 2 + 5 = 7, and the right edge lies 5 * 4 / 3, about
    // 6.67, towards -z.
    expect_vec(flat.origin, Vec3(1.0f + camera.near_plane, 7.0f, 3.0f - 5.0f * 800.0f / 600.0f));
}

TEST_F(PhysicsFixture, TerrainHeightIsBilinearBetweenTheSamples) {
    // 3 x 3 samples 2 apart; the cell nearest the origin is a plane.
    auto grid = std::make_shared<HeightGrid>();
    grid->columns = 3;
    grid->rows = 3;
    grid->cell_x = 2.0f;
    grid->cell_z = 2.0f;
    // Samples run along x first, then row by row along z.
    grid->heights = {0, 1, 2,   // z = 0
                     1, 2, 2,   // z = 2
                     0, 0, 4};  // z = 4
    Object& land = object_at("land", Vec3(10.0f, 1.0f, 20.0f));
    land.set_local_scale(Vec3(1.0f, 2.0f, 1.0f));  // heights count double
    add_terrain_collider(land, grid);
    steps(1);
    struct Case {
        float x, z;  // from the terrain's corner
        float height;
    };
    const Case cases[] = {
        {0, 0, 0}, {2, 0, 1},         {1, 0, 0.5f}, {1, 1, 1}, {3, 3, 2},
        {2, 3, 1}, {3, 0.5f, 1.625f}, {4, 4, 4},    {4, 2, 2}, {0.5f, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "at " << c.x << ", " << c.z);
        // The grid works in its own coordinates, without the object's place or scale. At (3, 0.5)
        // the rows give 1.5 and 2 halfway along x, and a quarter of the way between them is 1.625;
        // the world then returns 1 + 2 * 1.625 = 4.25.
        EXPECT_NEAR(grid->height_at(c.x, c.z), c.height, 1e-5f);
        auto h = world.terrain_height(10.0f + c.x, 20.0f + c.z);
        ASSERT_TRUE(h);
        EXPECT_NEAR(*h, 1.0f + 2.0f * c.height, 1e-4f);
    }
    EXPECT_FALSE(world.terrain_height(9.9f, 21.0f));
    // The terrain covers x 10 to 14 and z 20 to 24. Its far edge belongs to it, as the case (4, 4)
    // shows, but beyond it there is no height rather than a clamped one.
    EXPECT_FALSE(world.terrain_height(12.0f, 24.5f));

    // A ray down meets the same heights at an inner sample and on the plane cell.
    for (const Case& c : {Case{2, 2, 2}, Case{1.5f, 0.5f, 1}, Case{1, 1, 1}, Case{0.5f, 1.5f, 1}}) {
        SCOPED_TRACE(::testing::Message() << "ray at " << c.x << ", " << c.z);
        // In the first cell the corners 0, 1, 1, 2 lie in the plane (x + z) / 2, so the surface
        // there is the same however the cell is divided: (1.5, 0.5) gives 1.
        auto hit = world.raycast(Vec3(10.0f + c.x, 50.0f, 20.0f + c.z), Vec3(0.0f, -1.0f, 0.0f));
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->point.y, 1.0f + 2.0f * c.height, 1e-3f);
        EXPECT_EQ(hit->object.get(), &land);
    }

    land.get<Collider>()->set_enabled(false);
    // The point is well inside the terrain, so only the disabled collider can explain the missing
    // height.
    EXPECT_FALSE(world.terrain_height(11.0f, 21.0f));
}
