#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace kvx {
class Object;
}

// How the released enemies behave once let out: they come down their corridors, and the soldiers
// fire warning shots.
namespace content {

// Scene glue for a released enemy that comes down its corridor: from its first frame (it is
// inactive until a spawner lets it out) it walks the cell centres it was given, facing the way
// it goes, and stands at the last: a figure with clips plays its walk and then aims; one without
// bobs a step. Its collider is what the arrival trigger at the end notices.
class EnemyWalk : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(EnemyWalk)

    static constexpr const char* kWalkClip = "walk";
    static constexpr const char* kArrivedClip = "idleStandAiming";

    std::vector<kvx::Vec3> waypoints;
    float speed = 1.6f;       // metres a second: a wary walk
    float bobHeight = 0.06f;  // metres
    float stepsPerMetre = 1.4f;

    bool arrived() const { return next_ >= waypoints.size(); }

    void frame() override;

private:
    void play(const char* clip);

    size_t next_ = 0;
    float walked_ = 0.0f;  // metres, for the bob
    bool started_ = false;
};

// A released soldier's rifle: a shot as he is let out, then one every `interval` seconds while the
// player is within `range` metres. Warnings only: nothing is hit, nothing is taken.
class EnemyWarningShots : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(EnemyWarningShots)

    static constexpr const char* kFire = "RifleAnimation";

    kvx::Ref<kvx::Object> rifle;
    float interval = 3.0f;  // seconds
    float range = 7.0f;     // metres

    int shots() const { return shots_; }

    void first_frame() override;
    void frame() override;

private:
    void fire();

    float since_ = 0.0f;
    int shots_ = 0;
};

}  // namespace content
