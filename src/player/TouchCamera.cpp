#include "player/TouchCamera.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/camera.h"

kvx::Vec3 TouchCamera::ToWorld(kvx::Vec2 local) const {
    return object().rotation() * kvx::Vec3(local, 0.0f);
}

void TouchCamera::frame() {
    kvx::Camera* camera = object().get<kvx::Camera>();
    if (!camera) return;
    const std::vector<kvx::Touch>& touches = fingers_.update(engine(), engine().input().touches());
    const kvx::Vec2 screen(static_cast<float>(engine().screen_width),
                           static_cast<float>(engine().screen_height));
    if (touches.empty()) {
        oldTouchPositions = {};
    } else if (touches.size() == 1) {
        Pan(*camera, touches[0].position, screen.y);
    } else {
        Pinch(*camera, touches[0].position, touches[1].position, screen);
        return;  // the two-finger case keeps the second position
    }
    oldTouchPositions[1].reset();
}

void TouchCamera::Pan(kvx::Camera& camera, kvx::Vec2 finger, float height) {
    if (oldTouchPositions[0] && !oldTouchPositions[1]) {
        // The same single finger as last frame: drag the view with it.
        const kvx::Vec2 d =
            (*oldTouchPositions[0] - finger) * camera.orthographic_size / height * 2.0f;
        object().translate(ToWorld(d));
        oldTouchPositions[0] = finger;
    } else {
        oldTouchPositions[0] = finger;
        oldTouchPositions[1].reset();
    }
}

void TouchCamera::Pinch(kvx::Camera& camera, kvx::Vec2 p1, kvx::Vec2 p2, kvx::Vec2 screen) {
    if (!oldTouchPositions[1]) {
        // The second finger has just landed: only note where both are.
        oldTouchPositions = {p1, p2};
        oldTouchVector = p1 - p2;
        oldTouchDistance = glm::length(oldTouchVector);
        return;
    }
    kvx::Object& o = object();
    float size = camera.orthographic_size;
    o.translate(
        ToWorld((*oldTouchPositions[0] + *oldTouchPositions[1] - screen) * size / screen.y));
    // Two fingers on one point (or a zoom that would leave the finite range) keep the size
    // rather than dividing by zero.
    const float distance = glm::length(p1 - p2);
    const float zoomed = distance > 0.0f ? size * (oldTouchDistance / distance) : size;
    if (std::isfinite(zoomed) && zoomed > 0.0f) size = zoomed;
    camera.orthographic_size = size;
    o.translate(-ToWorld((p1 + p2 - screen) * size / screen.y));
    oldTouchPositions = {p1, p2};
    oldTouchVector = p1 - p2;
    oldTouchDistance = glm::length(oldTouchVector);
}
