#pragma once

#include "platform/core/component.h"

namespace kvx {

class Engine;
class Object;

// A camera: perspective (vertical field of view in degrees) or orthographic (half height).
// The main camera is the active camera whose object is tagged "MainCamera".
class Camera : public Component {
public:
    float field_of_view = 60.0f;
    bool orthographic = false;
    float orthographic_size = 5.0f;
    float near_plane = 0.3f;
    float far_plane = 1000.0f;
    int depth = 0;
    bool enabled = true;

    // Width over height of the screen it renders to, single precision.
    float aspect() const;
};

// The main camera of the loaded scene, or nullptr.
Camera* main_camera(Engine& engine);

}  // namespace kvx
