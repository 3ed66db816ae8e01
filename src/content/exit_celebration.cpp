#include "content/exit_celebration.h"

#include <algorithm>

#include "content/level_figures.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/ui/ui_motion.h"

namespace {

constexpr float kAbove = 5.5f;  // metres over the character's middle
constexpr float kBack = 3.0f;   // metres back, on the camera's side
constexpr float kLookHeight = 0.9f;

float ease_in_out(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

void ExitCelebration::trigger_enter(const kvx::TriggerContact& other) {
    if (other.tag != "Player" || celebrating()) return;
    player_ = other.other;
    elapsed_ = 0.0f;
    if (kvx::Object* b = burst.get()) {
        b->set_active(false);
        b->set_active(true);
    }
    const kvx::Object* cam = camera.get();
    const kvx::Object* who = player_.get();
    if (!cam || !who) return;
    from_ = cam->position();
    // High over the character on the side the camera was, looking down into its corridor over
    // the walls, wherever the follow camera happened to be.
    const kvx::Vec3 target = who->position() + kvx::Vec3(0.0f, kLookHeight, 0.0f);
    kvx::Vec3 back = from_ - target;
    back.y = 0.0f;
    back = glm::length(back) > 0.01f ? glm::normalize(back) : kvx::Vec3(0.0f, 0.0f, -1.0f);
    to_ = target + back * kBack + kvx::Vec3(0.0f, kAbove, 0.0f);
}

// After every other move of the frame, so the follow camera does not pull it back; the last
// pose holds while the end panel is up.
void ExitCelebration::after_frame() {
    if (!celebrating()) return;
    elapsed_ += engine().time().unscaled_delta_time;
    kvx::Object* cam = camera.get();
    const kvx::Object* who = player_.get();
    if (!cam || !who) return;
    const float k = ease_in_out(elapsed_ / kMoveSeconds);
    const kvx::Vec3 at = from_ + (to_ - from_) * k;
    cam->set_position(at);
    const kvx::Vec3 target = who->position() + kvx::Vec3(0.0f, kLookHeight, 0.0f);
    if (glm::length(target - at) > 0.01f) cam->set_rotation(kvx::look_rotation(target - at));
}

namespace content {

void add_exit_celebration(kvx::Engine& e) {
    kvx::Object* exit = e.find_object("Exit");
    if (!exit) return;
    ExitCelebration& c = exit->add<ExitCelebration>();
    if (kvx::Object* cam = e.find_object("MainCamera")) c.camera = cam->ref();
    // The confetti has no season's look.
    LevelFigures figures(e, LevelTheme::Spring);
    kvx::Object& burst = e.create_object("Exit_burst", exit);
    burst.set_local_position(figures.origin("exit_burst"));
    burst.set_active(false);
    figures.dress(burst, "exit_burst");
    c.burst = burst.ref();
    // The end panel comes up once the camera has moved.
    if (kvx::Object* panel = e.find_object("Popup_EndLab"))
        if (auto* appear = panel->get<kvx::UiAppear>())
            appear->delay = ExitCelebration::kMoveSeconds;
}

}  // namespace content
