/*
 * Small scene behaviours acting on references wired into them: a light swinging with game time,
 * two vault clips started on the first frame, two volumes that switch an object when something
 * tagged "Player" enters, and an operation that clicks another button. They share no state and
 * need no order among themselves; vaulttest only borrows its clip name from animDoorVault.
 */
#include "scripted/scenery_switches.h"

#include "platform/anim/animator.h"
#include "platform/anim/clip_player.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/physics/collider.h"
#include "platform/render/light.h"
#include "platform/ui/button.h"

// --- alarmLight --------------------------------------------------------------------------------

void alarmLight::frame() {
    kvx::Object* spot = KVX_REQUIRED(refs_, spotAlarm);
    kvx::Light* light = spot ? spot->get<kvx::Light>() : nullptr;
    if (!light) return;
    // Derived from total time, so nothing is kept between frames. With `valueAlarm` 3, t is 6
    // after 2 s (full brightness) and 12 after 4 s (dark again).
    const float t = static_cast<float>(engine().time().time) * valueAlarm;
    light->intensity = kvx::ping_pong(t, kBrightest);
}

// --- animDoorVault -----------------------------------------------------------------------------

void animDoorVault::first_frame() {
    if (kvx::ClipPlayer* door = KVX_REQUIRED(refs_, vaultDoor))
        door->play(kClip, kvx::PlayMode::StopAll);
    if (kvx::Collider* box = KVX_REQUIRED(refs_, boxCollDoor)) {
        box->is_trigger = true;
        // Comes after the flag is written, so that the notice covers the new value.
        box->shape_changed();
    }
}

// --- vaulttest ---------------------------------------------------------------------------------

void vaulttest::first_frame() {
    animVault = object().get_ref<kvx::Animator>();
    if (kvx::Animator* a = animVault.get())
        a->play(animDoorVault::kClip, -1, 0.0f);
    else
        log().error("vaulttest: its object has no animator");
}

// --- turnOffGodRay / turnOnParticle ------------------------------------------------------------

void turnOffGodRay::trigger_enter(const kvx::TriggerContact& other) {
    if (other.tag == "Player") KVX_SET_ACTIVE(refs_, godsRays, false);
}

void turnOnParticle::trigger_enter(const kvx::TriggerContact& other) {
    if (other.tag == "Player") KVX_SET_ACTIVE(refs_, particleObject, true);
}

// --- colorChangeUItext -------------------------------------------------------------------------

void colorChangeUItext::ClickButton_ColorPressed() {
    if (kvx::Button* button = KVX_REQUIRED(refs_, currentButton)) button->click();
}

const kvx::OperationTable* colorChangeUItext::operations() const {
    static const kvx::OperationTable table{KVX_OP(colorChangeUItext, ClickButton_ColorPressed)};
    return &table;
}
