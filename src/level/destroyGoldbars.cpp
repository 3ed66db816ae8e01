#include "level/destroyGoldbars.h"

#include "platform/core/engine.h"
#include "progress/progress_keys.h"
#include "progress/string_list.h"

void destroyGoldbars::created() {
    // An absent key is the empty list; a corrupt one reads as empty too (with a log line), and
    // the next UpdateArray replaces it with the names picked up since.
    if (const kvx::Store* store = engine().services().store)
        GetdestroyedObjectsArray =
            progress::read_string_list(*store, keys::Destroyed_Goldbars, log());
    namesOfDestroyedObjects = GetdestroyedObjectsArray;
}

void destroyGoldbars::first_frame() {
    // Names from other levels find nothing here and are skipped.
    for (iG = 0; iG < static_cast<int32_t>(namesOfDestroyedObjects.size()); ++iG)
        if (kvx::Object* picked =
                engine().find_active_object(namesOfDestroyedObjects[static_cast<size_t>(iG)]))
            engine().destroy(*picked);
}

void destroyGoldbars::UpdateArray() {
    destroyedObjectsArray = namesOfDestroyedObjects;
    kvx::Store* store = engine().services().store;
    if (!store) return;
    // A list that cannot be encoded leaves the stored one as it was (and says so in the log).
    progress::write_string_list(*store, keys::Destroyed_Goldbars, destroyedObjectsArray, log());
}

const kvx::OperationTable* destroyGoldbars::operations() const {
    static const kvx::OperationTable table{KVX_OP(destroyGoldbars, UpdateArray)};
    return &table;
}
