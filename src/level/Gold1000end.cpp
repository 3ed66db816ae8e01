#include "level/Gold1000end.h"

#include "platform/core/engine.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"

void Gold1000end::first_frame() {
    kvx::Store* store = engine().services().store;
    if (!store || !store->has_key(keys::_1000GoldEndGame) ||
        store->has_key(keys::_1000GoldEndGame_Collected))
        return;
    if (kvx::Object* popup = popup_1000gold.get())
        popup->set_active(true);
    else
        log().error("Gold1000end: popup_1000gold is not set");
    progress::set_flag(*store, keys::_1000GoldEndGame_Collected);
}
