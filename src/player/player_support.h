#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/required_refs.h"

// Small pieces the controllers and cameras share.
namespace player {

// The project's physics gravity. The controllers add it to their own jump and fall velocity; the
// mover itself knows no gravity.
inline constexpr kvx::Vec3 Gravity{0.0f, -9.81f, 0.0f};

// A unit vector along v, or zero when v is too short to have a direction (the camera's forward
// flattened while it looks straight down), so nothing downstream turns into NaN.
kvx::Vec3 normalized_or_zero(const kvx::Vec3& v);

using kvx::RequiredRefs;

}  // namespace player
