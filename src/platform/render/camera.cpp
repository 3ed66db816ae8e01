/*
 * Gives the screen's width-to-height ratio for a camera and picks the first enabled camera among
 * the objects tagged as main.
 */
#include "platform/render/camera.h"

#include "platform/core/engine.h"

namespace kvx {

float Camera::aspect() const {
    const Engine& e = engine();
    // A height of zero would divide by zero, so the ratio falls back to 1.
    return e.screen_height > 0
               ? static_cast<float>(e.screen_width) / static_cast<float>(e.screen_height)
               : 1.0f;
}

Camera* main_camera(Engine& engine) {
    for (Object* o : engine.find_all_with_tag("MainCamera"))
        if (Camera* c = o->get<Camera>(); c && c->enabled) return c;
    return nullptr;
}

}  // namespace kvx
