#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace content {

// Scene glue for a released enemy that comes down its corridor: from its first frame (it is
// inactive until a spawner lets it out) it walks the cell centres it was given, facing the way
// it goes, with a step's bob, and stands at the last. Its collider is what the arrival trigger
// at the end notices.
class EnemyWalk : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(EnemyWalk)

    std::vector<kvx::Vec3> waypoints;
    float speed = 1.6f;       // metres a second: a wary walk
    float bobHeight = 0.06f;  // metres
    float stepsPerMetre = 1.4f;

    bool arrived() const { return next_ >= waypoints.size(); }

    void frame() override;

private:
    size_t next_ = 0;
    float walked_ = 0.0f;  // metres, for the bob
};

}  // namespace content
