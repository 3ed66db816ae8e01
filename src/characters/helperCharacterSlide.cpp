#include "characters/helperCharacterSlide.h"

#include "platform/core/engine.h"
#include "platform/store/store.h"
#include "progress/progress_keys.h"

void helperCharacterSlide::first_frame() {
    // The hint's close button writes the key; with no store the hint simply shows.
    const kvx::Store* store = engine().services().store;
    if (store && store->has_key(keys::Helper_Characters_Slide)) return;
    KVX_SET_ACTIVE(refs_, helperFingerCharacterSlide, true);
}
