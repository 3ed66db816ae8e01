/*
 * Reacts to the player entering a level's special place by looking up the object's name in a fixed
 * table, messaging the game services and storing a flag. The stored flag is what keeps later
 * entries from sending again.
 */
#include "services/achievementsTrigger.h"

#include <array>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/store/store.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"

namespace {

struct SpecialPlace {
    std::string_view object_name;
    keys::Flag reached;
    std::string_view message;
};

const std::array<SpecialPlace, 5> kPlaces{{
    {"achievementTrig_love", keys::Ach_Love_Dyna, "Achievement_Love_Dynamites"},
    {"achievementTrig_mechanic", keys::Ach_Mechanic, "Achievement_Mechanic"},
    {"achievementTrig_mines", keys::Ach_Mines, "Achievement_Mines"},
    {"achievementTrig_gotTime", keys::Ach_GotTime, "Achievement_GotTime"},
    {"achievementTrig_secret2", keys::Ach_Secret2, "Achievement_Secret2"},
}};

}  // namespace

void achievementsTrigger::trigger_enter(const kvx::TriggerContact& contact) {
    if (contact.tag != "Player") return;
    kvx::Store* store = engine().services().store;
    if (!store) return;
    for (const SpecialPlace& place : kPlaces) {
        // The name must match a table entry exactly; an object with another name does nothing.
        if (place.object_name != object().name() || store->has_key(place.reached)) continue;
        // The game services have no operation of these names yet; the message stays optional.
        if (kvx::Object* services = _GPautentication_ach.get())
            engine().send_message(*services, place.message, {}, kvx::Receiver::Optional);
        // Stored even when no services object is set, so the message is not sent on a later visit.
        progress::set_flag(*store, place.reached);
    }
}
