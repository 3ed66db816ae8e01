#pragma once

#include <cstdint>
#include <string>

#include "level/level_support.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/sequence.h"

namespace kvx {
class Collider;
class Object;
class Text;
}  // namespace kvx

// The level's points countdown: the points start falling once the player crosses the start line,
// one every `pointSlowerNumber` physics steps; warnings at half the start points and at 20, and
// the zero-points panel when they run out. The exit reads what is left.
class timer : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(timer)

    static kvx::Ref<timer> Instance;    // the timer of the current level
    static std::string textTimePoints;  // the points last computed, as shown

    static void reset_statics();

    // --- Scene configuration --------------------------------------------------------------------
    kvx::Ref<kvx::Text> DisplayTimerPoints;  // configured with the start value as its text
    int32_t startPointsNumber = 0;
    int32_t pointSlowerNumber = 0;           // physics steps per point lost; 0 keeps the start
    kvx::Ref<kvx::Collider> boxCollStart;    // the start line's trigger volume
    kvx::Ref<kvx::Object> StartTexture;      // start-line marker, hidden once crossed
    kvx::Ref<kvx::Object> effectObj;         // shown when the line is crossed
    kvx::Ref<kvx::Object> arrowsDownEffect;  // falling-points indicator by the counter

    // --- State ----------------------------------------------------------------------------------
    bool timerStart = false;
    int32_t timePoints = 0;   // steps since the start line, counted downward
    int32_t timePoints2 = 1;  // the current points
    int32_t halfPoints = 0;
    bool halfPointsStop = false;
    bool endPointsStop = false;
    bool timerZero = false;
    int32_t lID = 0;  // build index of the level

    void created() override;
    void first_frame() override;
    void physics_step() override;
    void trigger_enter(const kvx::TriggerContact& other) override;
    void destroyed() override;

    // The steps of the count, in the order the physics step takes them.
    void TimePoints();
    void HalfPoints();
    void EndingPoints();
    void TimePoints_Zero();
    kvx::Sequence WaitBeforArrowsDown();

private:
    level::RequiredRefs refs_;
};
