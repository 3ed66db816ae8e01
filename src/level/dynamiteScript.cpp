/*
 * Turns the stick until the player enters the trigger, then runs the pick-up once. trigger_enter
 * updates two records in the store, the counter directly and the name list through
 * destroyGoldbars, then swaps the stick for the graphic and schedules the object's removal. The
 * fade runs as a sequence during that delay.
 */
#include "level/dynamiteScript.h"

#include <string>

#include "level/destroyGoldbars.h"
#include "level/hazard_support.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/store/store.h"
#include "platform/ui/text.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"

void dynamiteScript::frame() {
    if (kvx::Object* stick = dynamiteObj.get())
        level::turn_about_world_up(*stick, kDegreesPerSecond * engine().time().delta_time);
}

void dynamiteScript::trigger_enter(const kvx::TriggerContact& other) {
    if (other.tag != "Player" || pickedUp_) return;
    pickedUp_ = true;
    level::send_unhandled(*this, musicSwitcherDyna, "DynamiteSound");
    level::stop_player(engine(), _CRCdyna, other);

    if (kvx::Store* store = engine().services().store) {
        dynamiteCount = progress::add_to_counter(*store, keys::Dynamite_Count, 1);
    } else {
        log().error("dynamiteScript: no store; the pick-up is not counted");
    }

    if (destroyGoldbars* list = KVX_REQUIRED(refs_, _DestroyDynamite)) {
        list->namesOfDestroyedObjects.push_back(object().name());
        // The name must be in the list by now, since UpdateArray saves the list as it stands.
        list->UpdateArray();
    }

    KVX_SET_ACTIVE(refs_, dynamiteObj, false);
    KVX_SET_ACTIVE(refs_, particleObj, false);
    KVX_SET_ACTIVE(refs_, infoGraf, true);
    if (kvx::Collider* volume = KVX_REQUIRED(refs_, boxColl)) volume->set_enabled(false);

    // The fade fits inside the removal delay: 0.5 s of waiting plus 1 / 0.9, about 1.1 s, from
    // alpha 1 ends near 1.6 s of the 2.5.
    if (object().name() != kTutorialName) start_sequence(Dyna_AlphaFadeOut(kFadeSpeed));
    engine().destroy(object(), kRemoveDelay);
}

void dynamiteScript::destroyed() {
    if (!pickedUp_ || object().name() != kTutorialName) return;
    if (kvx::Object* graphic = infoGraf.get()) graphic->set_active(false);
}

kvx::Sequence dynamiteScript::Dyna_AlphaFadeOut(float speed) {
    co_await kvx::wait(0.5);
    // Looked up again on each pass, because the group may be gone after a frame's wait.
    while (kvx::CanvasGroup* group = canvasDyna.get()) {
        if (group->alpha <= 0.0f) break;
        group->alpha -= speed * engine().time().delta_time;
        co_await kvx::next_frame();
    }
    if (!canvasDyna) KVX_REQUIRED(refs_, canvasDyna);
    if (kvx::Object* graphic = infoGraf.get()) graphic->set_active(false);
}
