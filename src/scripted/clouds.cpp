/*
 * Keeps a sky of drifting clouds going by replacement. The environment object makes the first set;
 * after that each cloud watches its own position and, on leaving, calls CreateClouds() on the
 * object named "Env" before destroying itself.
 */
#include "scripted/clouds.h"

#include <string>

#include "platform/physics/kinematic_body.h"

// --- EnvironmentScript -------------------------------------------------------------------------

void EnvironmentScript::first_frame() {
    for (int i = 0; i < kCloudCount; ++i) CreateClouds();
}

void EnvironmentScript::CreateClouds() {
    kvx::Engine& e = engine();
    // The index is drawn over the six slots whatever is in them, so that a seed gives the same
    // sky; an empty slot makes no cloud (and says so).
    const int index = e.random().range_int(kCloudCount);
    // Drawn before the slot is checked, so an empty slot uses up as many random values as a filled
    // one.
    const float height = e.random().range_float(kLowest, kHighest);
    const size_t slot = static_cast<size_t>(index);
    // Also covers a short list: with four templates, draws of 4 and 5 end here.
    if (slot >= clouds.size() || !clouds[slot]) {
        refs_.report(*this, "clouds[" + std::to_string(index) + "]");
        return;
    }
    e.instantiate(clouds[slot], kvx::Vec3(kStartX, height, 0.0f));
}

const kvx::OperationTable* EnvironmentScript::operations() const {
    static const kvx::OperationTable table{KVX_OP(EnvironmentScript, CreateClouds)};
    return &table;
}

// --- CloudScript -------------------------------------------------------------------------------

void CloudScript::first_frame() {
    // At -3 the 30 units from start to exit take 10 s, at -1.5 they take 20 s, and a draw near 0
    // barely moves.
    velocityValue = engine().random().range_float(-3.0f, 0.0f);
}

void CloudScript::physics_step() {
    if (leaving_) return;
    if (kvx::KinematicBody* body = object().get<kvx::KinematicBody>())
        body->velocity = kvx::Vec3(velocityValue, 0.0f, 0.0f);
    // The local position is tested, so a parent's offset does not count towards the limit.
    if (object().local_position().x > kLeaveX) return;
    leaving_ = true;
    if (kvx::KinematicBody* body = object().get<kvx::KinematicBody>())
        body->velocity = kvx::Vec3(0.0f);
    kvx::Object* env = engine().find_object("Env");
    if (auto* script = env ? env->get<EnvironmentScript>() : nullptr)
        script->CreateClouds();
    else
        log().error("CloudScript: no \"Env\" object with an EnvironmentScript; no new cloud");
    // Reached without an "Env" object too, so the cloud goes even when nothing replaces it.
    engine().destroy(object());
}
