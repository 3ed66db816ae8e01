/*
 * Tracks whether a button is held and reacts to presses on two objects known by name. The
 * Tutorial_Move flag links the steps: on a season's first level first_frame shows the hint if the
 * flag is missing, and the first joystick press writes it, hides the hint and disables the
 * listener.
 */
#include "scripted/PointerListener.h"

#include "platform/core/engine.h"
#include "progress/progress_keys.h"
#include "scripted/story_support.h"

bool PointerListener::first_of_season(int level_id) {
    return level_id == 1 || level_id == 9 || level_id == 17 || level_id == 25;
}

void PointerListener::first_frame() {
    levelId = engine().active_scene_index();
    // On other levels the listener stays enabled and the hint is left as it is.
    if (!first_of_season(levelId)) return;
    if (!story::has_flag(engine(), keys::Tutorial_Move))
        story::set_active(tutorialMove, true);
    else
        set_enabled(false);
}

void PointerListener::OnPointerDown() {
    _pressed = true;
    kvx::Engine& e = engine();
    if (object().name() == kHelperCloseName) {
        // The reference may be empty; the flag is written either way.
        if (kvx::Object* helper = helperToDestroy.get()) e.destroy(*helper);
        story::write_flag(e, keys::Helper_Characters_Slide);
    }
    if (object().name() == kJoystickName && !story::has_flag(e, keys::Tutorial_Move)) {
        story::write_flag(e, keys::Tutorial_Move);
        story::set_active(tutorialMove, false);
        set_enabled(false);
    }
}

void PointerListener::OnPointerUp() {
    _pressed = false;
}

void PointerListener::StopUnexpectedPressed() {
    _pressed = false;
}

const kvx::OperationTable* PointerListener::operations() const {
    static const kvx::OperationTable table{KVX_OP(PointerListener, OnPointerDown),
                                           KVX_OP(PointerListener, OnPointerUp),
                                           KVX_OP(PointerListener, StopUnexpectedPressed)};
    return &table;
}
