#include "player/TouchCameraC.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/render/camera.h"

void TouchCameraC::created() {
    // Stored as (x 0.7, y 0, z 0, w 0.7), about 90 degrees about x: looking straight down. Not
    // quite unit length, so it is normalised before it turns anything.
    rotation = glm::normalize(kvx::Quat(0.7f, 0.7f, 0.0f, 0.0f));
}

void TouchCameraC::first_frame() {
    LoadedLevelID = engine().active_scene_index();
    cam = object().get_ref<kvx::Camera>();
    MapBorders();
    if (LoadedLevelID >= 1 && LoadedLevelID <= 6)
        ortoStartValue = LevelOrtoStartValues[static_cast<size_t>(LoadedLevelID - 1)];
}

void TouchCameraC::MapBorders() {
    if (LoadedLevelID == 1) object().set_position(LevelOneStart);
}

void TouchCameraC::frame() {
    const std::vector<kvx::Touch>& touches = fingers_.update(engine(), engine().input().touches());
    if (touches.empty()) return;
    const float dt = engine().time().delta_time;
    // A pinch pans by the first finger's movement as well.
    if (touches[0].phase == kvx::TouchPhase::Moved) Drag(touches[0].delta, dt);
    if (touches.size() != 2) return;
    const kvx::Touch& a = touches[0];
    const kvx::Touch& b = touches[1];
    const float before = glm::length((a.position - a.delta) - (b.position - b.delta));
    const float now = glm::length(a.position - b.position);
    if (kvx::Camera* camera = cam.get()) Pinch(*camera, before - now);
}

void TouchCameraC::Drag(const kvx::Vec2& movement, float dt) {
    // The parent moves, not the camera; a camera without one has nothing to drag.
    if (kvx::Object* parent = object().parent())
        parent->translate(kvx::Vec3(-movement.x * speed * dt, 0.0f, -movement.y * speed * dt));
}

void TouchCameraC::Pinch(kvx::Camera& camera, float change) {
    if (camera.orthographic) {
        float size = camera.orthographic_size + change * orthoZoomSpeed;
        size = std::max(size, MinOrthographicSize);
        // Last, so a largest size below the smallest wins.
        size = std::min(size, ortoStartValue);
        camera.orthographic_size = size;
    } else {
        camera.field_of_view = kvx::clamp(camera.field_of_view + change * perspectiveZoomSpeed,
                                          MinFieldOfView, MaxFieldOfView);
    }
}

void TouchCameraC::after_frame() {
    object().set_rotation(rotation);
}

const kvx::OperationTable* TouchCameraC::operations() const {
    static const kvx::OperationTable table{KVX_OP(TouchCameraC, MapBorders)};
    return &table;
}
