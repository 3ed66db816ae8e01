// Scene glue: the level's buttons and follow camera act on the active character's controller.
#include "content/active_player_relay.h"

#include "player/SmoothFollowK3.h"
#include "player/UltimateController.h"

namespace content {

void ActivePlayerRelay::MoveJump() {
    if (UltimateController* c = UltimateController::Instance.get()) c->MoveJump();
}

void ActivePlayerRelay::Turn180degreeButtonIE() {
    if (UltimateController* c = UltimateController::Instance.get()) c->Turn180degreeButtonIE();
}

void ActivePlayerRelay::MapEnableBool() {
    if (UltimateController* c = UltimateController::Instance.get()) c->MapEnableBool();
}

void ActivePlayerRelay::after_frame() {
    const kvx::Ref<UltimateController>& active = UltimateController::Instance;
    if (active == followed_) return;
    UltimateController* controller = active.get();
    // Until a character is active (and after it is gone) the camera keeps what it follows.
    if (!controller) return;
    followed_ = active;
    if (SmoothFollowK3* follow = camera.get()) follow->target = controller->cameraDummyObj;
}

const kvx::OperationTable* ActivePlayerRelay::operations() const {
    using R = ActivePlayerRelay;
    static const kvx::OperationTable table{
        KVX_OP(R, MoveJump),
        KVX_OP(R, Turn180degreeButtonIE),
        KVX_OP(R, MapEnableBool),
    };
    return &table;
}

}  // namespace content
