#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/sequence.h"

namespace kvx {
class Object;
}  // namespace kvx

// The chase camera: it orbits behind its pivot at a fixed distance, turning with the pivot's yaw,
// and hands over smoothly between a default pivot and a fight pivot (SwitchCameras and
// SwitchCamerasDefault, started by whatever the scene binds to them).
//
// It places the camera after all per-frame updates, where a camera shake on the same object has
// already offset it; it puts this frame's shake offset back on top of the chase position, so the
// shake still shows.
class SmoothFollow : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(SmoothFollow)

    // Smoothing time of a hand-over's glide, and how long a hand-over takes.
    static constexpr float PivotGlideTime = 0.3f;
    static constexpr double HandOverSeconds = 0.9;

    // --- Scene configuration --------------------------------------------------------------------
    kvx::Ref<kvx::Object> target;  // the pivot followed now
    kvx::Ref<kvx::Object> targetForFight;
    kvx::Ref<kvx::Object> targetDefault;
    float distance = 10.0f;
    float rotationDamping = 3.0f;

    // --- State ----------------------------------------------------------------------------------
    float speedPivotCam = 8.0f;
    kvx::Vec3 velocity{0.0f};  // one glide smoother for both directions
    kvx::Vec3 defaultPosTargetForFight{0.0f};
    kvx::Quat defaultRotTargetForFight{1.0f, 0.0f, 0.0f, 0.0f};
    kvx::Vec3 defaultPosTargetDefault{0.0f};
    kvx::Quat defaultRotTargetDefault{1.0f, 0.0f, 0.0f, 0.0f};
    bool changePosSmoothly = false;
    bool changePosSmoothlyToFight = false;

    void first_frame() override;
    void after_frame() override;

    kvx::Sequence SwitchCameras();
    kvx::Sequence SwitchCamerasDefault();
    // What buttons and bindings call: start the sequences.
    void StartSwitchCameras();
    void StartSwitchCamerasDefault();

    const kvx::OperationTable* operations() const override;

private:
    void Glide(kvx::Object& moving, const kvx::Object& toward, float dt);
    void Chase(const kvx::Object& pivot, float dt);
};
