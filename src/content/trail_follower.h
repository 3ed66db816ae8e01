#pragma once

#include <deque>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "player/UltimateController.h"

namespace content {

// Scene glue for a figure that tails the player (the story levels' reporter): it waits where it
// was placed until the player comes near, then walks the way the player walked, a few metres
// behind, so it never cuts through a wall. While it follows it hangs under the player object,
// which is where the movement controller's "Move_Run" / "Move_Stop" / "Move_Jump" go, so the
// figure's own controller runs, stops and jumps with the player.
class TrailFollower : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(TrailFollower)

    // Metres from the player at which it sets off: the player walks up to it, so the first
    // stretch of the trail never runs through a wall.
    float wakeDistance = 1.2f;
    float gap = 2.4f;  // metres behind the player, measured along the way walked

    bool following() const { return static_cast<bool>(leader_); }

    void after_frame() override;

private:
    void start(UltimateController& leader);
    void walk(const kvx::Vec3& leader);

    kvx::Ref<UltimateController> leader_;
    std::deque<kvx::Vec3> trail_;  // oldest first; the player's positions as it moved
    kvx::Vec3 standing_{0.0f};     // where the figure is, in the world
};

}  // namespace content
