#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kvx {

// A light of the scene. The sun (directional) shines along its object's forward axis (+Z);
// a point light shines from its object's position and fades out at `range`.
// The renderer uses the first active sun and the nearest point lights.
class Light : public Component {
public:
    enum class Type { Directional, Point };
    Type type = Type::Point;
    Vec3 colour{1.0f};
    float intensity = 1.0f;
    float range = 10.0f;
    bool enabled = true;
};

}  // namespace kvx
