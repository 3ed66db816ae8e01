#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace kvx {
class Engine;
class Object;
}  // namespace kvx

// The exit's answer to the player: a burst of confetti, and the camera rising to look down on
// the character for a moment before the end panel comes up (the panel's own fade-in waits for
// it). Looks only: the finish itself is the exit's behaviour.
class ExitCelebration : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(ExitCelebration)

    static constexpr float kMoveSeconds = 0.8f;

    kvx::Ref<kvx::Object> burst;   // inactive until the player arrives
    kvx::Ref<kvx::Object> camera;  // the main camera

    bool celebrating() const { return elapsed_ >= 0.0f; }

    void trigger_enter(const kvx::TriggerContact& other) override;
    void after_frame() override;

private:
    float elapsed_ = -1.0f;
    kvx::Ref<kvx::Object> player_;
    kvx::Vec3 from_{0.0f};
    kvx::Vec3 to_{0.0f};
};

namespace content {
// Gives the level's exit its celebration (after the look and the interface are made).
void add_exit_celebration(kvx::Engine& engine);
}  // namespace content
