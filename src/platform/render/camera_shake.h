#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kvx {

// Shakes its object (a camera) while enabled: every frame the object sits at a fresh random
// offset of up to `magnitude` on each local axis from where it would otherwise be. Disabling it
// (or deactivating or destroying its object) puts the object back.
//
// Whoever else moves the object keeps doing so: an offset is taken back only while the object is
// still where the shake put it; a position set by someone else becomes the new resting place.
class CameraShake : public Behaviour {
public:
    KVX_BEHAVIOUR(CameraShake)

    float magnitude = 0.1f;

    void frame() override;
    void disabled() override;

    // The offset applied this frame (zero while not shaking).
    const Vec3& offset() const { return offset_; }

private:
    Vec3 resting_place() const;

    Vec3 offset_{0.0f};
    Vec3 rest_{0.0f};     // where the object would be without the shake
    Vec3 written_{0.0f};  // the local position the last shake left
    bool applied_ = false;
};

}  // namespace kvx
