#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kvx {

// The look of a scene's surroundings: the sky behind everything, the light that reaches every
// surface, and the fog. The renderer uses the first active one of the scene; without one it
// draws a plain daylight sky and no fog.
class RenderEnvironment : public Component {
public:
    Vec3 sky_top{0.35f, 0.55f, 0.85f};
    Vec3 sky_horizon{0.75f, 0.85f, 0.95f};
    Vec3 ambient{0.35f, 0.35f, 0.4f};
    bool fog = false;
    Vec3 fog_colour{0.7f, 0.75f, 0.8f};
    float fog_start = 30.0f;  // linear fog, in world units from the camera
    float fog_end = 120.0f;
};

}  // namespace kvx
