/*
 * Helpers for story scripts that tolerate what may be missing: a store, a set reference, a player
 * in the scene. The two flag functions go to the engine's store on each call and cache nothing, so
 * a flag just written is seen by the next reader.
 */
#include "scripted/story_support.h"


#include "platform/core/engine.h"
#include "platform/store/store.h"
#include "player/CameraRelativeControl.h"
#include "player/UltimateController.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"

namespace story {

bool has_flag(kvx::Engine& engine, std::string_view key) {
    const kvx::Store* store = engine.services().store;
    return store && progress::is_set(*store, key);
}

void write_flag(kvx::Engine& engine, const keys::Flag& flag) {
    if (kvx::Store* store = engine.services().store) progress::set_flag(*store, flag);
}

void stop_player(kvx::Engine& engine, const kvx::Ref<CameraRelativeControl>& control,
                 const kvx::Ref<kvx::Object>& hint) {
    // The first way that applies ends the search. `hint` plays no part here; only the
    // UltimateController branch uses it.
    if (CameraRelativeControl* c = control.get()) {
        c->MoveStop();
        return;
    }
    kvx::Object* player = engine.find_with_tag("Player");
    if (!player) return;
    if (UltimateController* c = player->get<UltimateController>()) {
        c->HoldUntilStickReleased(hint);
        return;
    }
    // Optional, because a player without either controller may have nothing that answers.
    engine.send_message(*player, "MoveStop", {}, kvx::Receiver::Optional);
}

void set_active(const kvx::Ref<kvx::Object>& object, bool on) {
    if (kvx::Object* o = object.get()) o->set_active(on);
}

void send_optional(kvx::Engine& engine, const kvx::Ref<kvx::Object>& target,
                   std::string_view message) {
    if (kvx::Object* o = target.get())
        engine.send_message(*o, message, {}, kvx::Receiver::Optional);
}

}  // namespace story
