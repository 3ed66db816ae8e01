#pragma once

#include <array>
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/ui/hit_test.h"

namespace kvx {
class Camera;
}  // namespace kvx

// The drag-and-pinch map camera: a drag moves the camera's parent, a pinch zooms within the
// level's limits, and the camera always looks straight down. In level 1 it starts at a fixed
// place.
class TouchCameraC : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(TouchCameraC)

    // The most zoomed-out orthographic size of levels 1 to 6; other levels keep the scene's.
    static constexpr std::array<float, 6> LevelOrtoStartValues{45.93f, 45.93f, 45.93f,
                                                               59.9f,  66.4f,  71.8f};
    static constexpr float MinOrthographicSize = 17.0f;
    static constexpr float MinFieldOfView = 0.1f;
    static constexpr float MaxFieldOfView = 179.9f;
    static constexpr kvx::Vec3 LevelOneStart{161.78f, 48.0f, 193.3f};

    // --- Scene configuration --------------------------------------------------------------------
    float speed = 5.5f;
    float orthoZoomSpeed = 0.01f;
    float perspectiveZoomSpeed = 0.1f;
    float ortoStartValue = 0.0f;  // the largest orthographic size; replaced in levels 1 to 6
    kvx::Ref<kvx::Camera> cam;    // replaced on the first frame by the own camera

    // --- State ----------------------------------------------------------------------------------
    int32_t LoadedLevelID = 0;
    kvx::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

    void created() override;
    void first_frame() override;
    void frame() override;
    void after_frame() override;

    void MapBorders();

    const kvx::OperationTable* operations() const override;

private:
    kvx::FreeTouches fingers_;  // the fingers that landed off the interface
    void Drag(const kvx::Vec2& movement, float dt);
    void Pinch(kvx::Camera& camera, float change);
};
