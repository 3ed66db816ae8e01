#pragma once

#include "platform/core/math.h"
#include "platform/physics/collider.h"

namespace kvx {

// What the last move touched (bits of CharacterMover::contacts()).
namespace move_contact {
inline constexpr int Below = 1 << 0;  // ground under the capsule at the end of the move
inline constexpr int Sides = 1 << 1;  // a wall, or a slope too steep to walk
inline constexpr int Above = 1 << 2;  // a ceiling
}  // namespace move_contact

// The capsule character mover: moves its object by a displacement, colliding with and sliding
// along solid colliders (triggers are passed through, and entered). Ledges up to `step_offset`
// high are stepped onto; slopes steeper than `slope_limit` act as walls. The capsule (the
// collider's radius, height and center) stays upright whatever the object's rotation, and keeps
// `skin_width` away from what it touches.
class CharacterMover : public Collider {
public:
    KVX_BEHAVIOUR(CharacterMover)

    CharacterMover();

    float slope_limit = 45.0f;  // degrees from level
    float step_offset = 0.3f;
    float skin_width = 0.02f;

    // Moves by `displacement` (world units) and returns the move_contact bits. A disabled mover,
    // or one on an inactive object, does not move. Without a physics world the object is simply
    // displaced.
    int move(const Vec3& displacement);
    // Whether the last move ended touching ground below.
    bool grounded() const { return (contacts_ & move_contact::Below) != 0; }
    int contacts() const { return contacts_; }
    // The last move's actual displacement over the step it was made in (the fixed step inside
    // physics steps, else the frame's).
    Vec3 velocity() const { return velocity_; }

private:
    int contacts_ = 0;
    Vec3 velocity_{0.0f};
};

}  // namespace kvx
