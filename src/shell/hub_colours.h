#pragma once

#include "platform/core/math.h"

// Tints the menu scene gives the hub's images first and the hub changes later: one value each,
// so the built look and the changed look cannot drift apart.
namespace hub_colours {

// Level-choice buttons: locked ones dimmed, open ones red.
inline constexpr kvx::Vec4 LevelLocked{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr kvx::Vec4 LevelOpen{1.0f, 0.0f, 0.18f, 1.0f};
// The daily coin video button: gold while a video can be watched, grey during its cooldown.
inline constexpr kvx::Vec4 VideoReady{0.54f, 0.55f, 0.0f, 1.0f};
inline constexpr kvx::Vec4 VideoWaiting{0.32f, 0.32f, 0.32f, 1.0f};

}  // namespace hub_colours
