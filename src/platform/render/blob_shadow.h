#pragma once

#include "platform/core/component.h"

namespace kvx {

// A soft dark disc on the ground under its object, drawn where the renderer casts no real
// shadows (low quality, or no sun): it shows where a figure or a floating pick-up stands.
class BlobShadow : public Component {
public:
    float radius = 0.4f;    // metres
    float ground = 0.0f;    // world height of the ground it lies on
    float darkness = 0.6f;  // 0 to 1, at its centre
    bool enabled = true;
};

}  // namespace kvx
