#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/required_refs.h"

// Clouds drifting leftwards over a scene: six at a time, each created at x = 15 and replaced by a
// fresh one once it has passed x = -15.

// On the object named "Env": makes the six clouds, and a new one whenever a cloud leaves.
class EnvironmentScript : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(EnvironmentScript)

    static constexpr int kCloudCount = 6;
    static constexpr float kStartX = 15.0f;
    static constexpr float kLowest = 2.0f;
    static constexpr float kHighest = 4.0f;

    // Cloud templates; each should give its cloud a CloudScript and a kvx::KinematicBody.
    std::vector<kvx::Engine::Factory> clouds;

    void first_frame() override;

    // A copy of a random template at (15, 2..4, 0), unturned.
    void CreateClouds();

    const kvx::OperationTable* operations() const override;

private:
    kvx::RequiredRefs refs_;
};

// One cloud: drifts at a random speed of up to 3 m/s to the left and hands over to a new cloud
// past x = -15.
class CloudScript : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(CloudScript)

    static constexpr float kLeaveX = -15.0f;

    float velocityValue = 0.0f;

    void first_frame() override;
    void physics_step() override;

private:
    // Several physics steps can run before the end of the frame removes the cloud; it asks for
    // its replacement only once.
    bool leaving_ = false;
};
