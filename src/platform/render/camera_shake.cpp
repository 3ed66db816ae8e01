/*
 * Each frame works out the unshaken position first and adds a new random offset to that, so
 * offsets never pile up.
 */
#include "platform/render/camera_shake.h"

#include <cmath>

#include "platform/core/engine.h"

namespace kvx {

Vec3 CameraShake::resting_place() const {
    const Vec3 now = object().local_position();
    return applied_ && now == written_ ? rest_ : now;
}

void CameraShake::frame() {
    const Vec3 rest = resting_place();
    const float m = std::fabs(magnitude);
    Random& random = engine().random();
    offset_ = Vec3(random.range_float(-m, m), random.range_float(-m, m), random.range_float(-m, m));
    rest_ = rest;
    written_ = rest + offset_;
    object().set_local_position(written_);
    applied_ = true;
}

void CameraShake::disabled() {
    // Must come before applied_ is cleared: resting_place() would otherwise return the shaken
    // position.
    if (applied_) object().set_local_position(resting_place());
    applied_ = false;
    offset_ = Vec3(0.0f);
}

}  // namespace kvx
