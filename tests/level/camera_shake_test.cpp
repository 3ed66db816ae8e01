// The camera shake the exit switches on while the stars come: offsets while enabled, puts the
// camera back when disabled, and lets whoever else moves the camera keep doing so.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/camera_shake.h"

namespace {

// Runs a CameraShake through whole engine frames and compares the camera's local position with its
// resting place. SetUp leaves the component disabled, so each test starts from a still camera and
// switches the shake on itself. The magnitude of 0.3 bounds the offset on each axis.
class CameraShakeTest : public ::testing::Test {
protected:
    kvx::Engine engine;
    kvx::Object* camera = nullptr;
    kvx::CameraShake* shake = nullptr;
    const kvx::Vec3 rest{1.0f, 2.0f, -10.0f};

    void SetUp() override {
        camera = &engine.create_object("MainCamera");
        camera->set_local_position(rest);
        shake = &camera->add<kvx::CameraShake>();
        shake->magnitude = 0.3f;
        shake->set_enabled(false);
        engine.activate_pending();
        engine.frame(0.02);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(0.02);
    }
    static bool within(const kvx::Vec3& d, float m) {
        return std::fabs(d.x) <= m && std::fabs(d.y) <= m && std::fabs(d.z) <= m;
    }
};

TEST_F(CameraShakeTest, ShakesOnlyWhileEnabledAndPutsTheCameraBack) {
    frames(5);
    EXPECT_EQ(camera->local_position(), rest);

    shake->set_enabled(true);
    int moved = 0;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        const kvx::Vec3 d = camera->local_position() - rest;
        EXPECT_TRUE(within(d, 0.3f + 1e-5f)) << d.x << " " << d.y << " " << d.z;
        moved += d != kvx::Vec3(0.0f);
    }
    // More than 25 of 30 frames must show an offset, which leaves room for a few at zero.
    EXPECT_GT(moved, 25);

    shake->set_enabled(false);
    // No frame runs in between, so set_enabled itself must restore the position.
    EXPECT_EQ(camera->local_position(), rest);
    frames(5);
    EXPECT_EQ(camera->local_position(), rest);
}

TEST_F(CameraShakeTest, APositionSetMeanwhileBecomesTheRestingPlace) {
    shake->set_enabled(true);
    frames(3);
    const kvx::Vec3 followed{5.0f, 1.0f, 3.0f};  // a follow camera moving it
    // The shake must tell this write from its own offset and take it as the new base, or disabling
    // would bring back rest.
    camera->set_local_position(followed);
    frames(1);
    EXPECT_TRUE(within(camera->local_position() - followed, 0.3f + 1e-5f));
    shake->set_enabled(false);
    EXPECT_EQ(camera->local_position(), followed);
}

TEST_F(CameraShakeTest, DeactivatingTheCameraEndsTheShake) {
    shake->set_enabled(true);
    frames(3);
    camera->set_active(false);
    // Here too the camera must be back without another frame.
    EXPECT_EQ(camera->local_position(), rest);
    EXPECT_EQ(shake->offset(), kvx::Vec3(0.0f));
}

}  // namespace
