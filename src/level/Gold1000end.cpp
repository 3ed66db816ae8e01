/*
 * On the first frame, shows the popup when the store holds the grant key without the collected
 * one, then sets the latter.
 */
#include "level/Gold1000end.h"

#include "platform/core/engine.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"

void Gold1000end::first_frame() {
    kvx::Store* store = engine().services().store;
    if (!store || !store->has_key(keys::_1000GoldEndGame) ||
        store->has_key(keys::_1000GoldEndGame_Collected))
        return;
    KVX_SET_ACTIVE(refs_, popup_1000gold, true);
    progress::set_flag(*store, keys::_1000GoldEndGame_Collected);
}
