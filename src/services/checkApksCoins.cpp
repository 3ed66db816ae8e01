/*
 * Hides the four reward buttons on the first frame and, when Destroy_Buttons is called, destroys
 * the pairs whose reward is marked as claimed in the store. References that yield no object are
 * skipped.
 */
#include "services/checkApksCoins.h"

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/operations.h"
#include "platform/store/store.h"
#include "progress/progress_keys.h"

namespace {

void Hide(const kvx::Ref<kvx::Object>& ref) {
    if (kvx::Object* o = ref.get()) o->set_active(false);
}

void Destroy(kvx::Engine& engine, const kvx::Ref<kvx::Object>& ref) {
    if (kvx::Object* o = ref.get()) engine.destroy(*o);
}

}  // namespace

void checkApksCoins::first_frame() {
    // Nothing shows them again; only the scene could.
    Hide(Button_KVX1);
    Hide(Button_KVX1_Get);
    Hide(Button_KVX2);
    Hide(Button_KVX2_Get);
}

// Only the presence of a claimed key counts, not its value. The two games are checked
// independently, so claiming one leaves the other's pair in place.
void checkApksCoins::Destroy_Buttons() {
    const kvx::Store* store = engine().services().store;
    if (!store) return;
    if (store->has_key(keys::Kivex1_installed_Claimed.key)) {
        Destroy(engine(), Button_KVX1);
        Destroy(engine(), Button_KVX1_Get);
    }
    if (store->has_key(keys::Kivex2_installed_Claimed.key)) {
        Destroy(engine(), Button_KVX2);
        Destroy(engine(), Button_KVX2_Get);
    }
}

const kvx::OperationTable* checkApksCoins::operations() const {
    static const kvx::OperationTable table{
        KVX_OP(checkApksCoins, Destroy_Buttons),
    };
    return &table;
}
