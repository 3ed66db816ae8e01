#pragma once

#include "platform/core/component.h"

namespace kvx {

// Image filters of a camera, drawn as passes over its frame while the component is enabled
// (and its object active). They have no hooks: switching them is all the game does.

// The earthquake filter: the picture shudders and blurs along a random direction.
class EarthquakeFilter : public Behaviour {
public:
    KVX_BEHAVIOUR(EarthquakeFilter)
    float strength = 1.0f;  // 0 to 1
};

// The old-television filter: grain, scan lines, a rolling bar, faded colours and a vignette.
class OldTelevisionFilter : public Behaviour {
public:
    KVX_BEHAVIOUR(OldTelevisionFilter)
    float strength = 1.0f;  // 0 to 1
};

}  // namespace kvx
