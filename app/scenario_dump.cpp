/*
 * Describes the running game as text for a scenario's output, either as one JSON object or as a
 * short line for a reader. Both forms read the engine and a fresh hub snapshot at the time of the
 * call, and take the recorded events, sounds and log lines from the Observed they are given.
 * Nothing here clears those records; that is left to the caller. The object variants accept a null
 * object and report it as missing.
 */
#include "scenario_dump.h"

#include <map>

#include "hub_view.h"
#include "json_writer.h"
#include "platform/core/engine.h"
#include "platform/store/store.h"
#include "platform/ui/text.h"

namespace kvx3 {

namespace {

// Flags are paired with their names by index, so kHubFlagNames and hub.flags must keep the same
// order.
void write_hub(JsonWriter& w, const HubSnapshot& hub) {
    w.begin_object().key("flags").begin_object();
    for (size_t i = 0; i < kHubFlagNames.size(); ++i) w.key(kHubFlagNames[i]).value(hub.flags[i]);
    w.end_object();
    w.key("score").value(hub.score);
    w.key("scoreFlowers").value(hub.scoreFlowers);
    w.key("scoreMushrooms").value(hub.scoreMushrooms);
    w.key("myRewardIs").value(hub.myRewardIs);
    w.end_object();
}

void write_store(JsonWriter& w, const kvx::Store* store) {
    w.begin_object();
    if (store) {
        for (const auto& k : store->keys()) {
            w.key(k);
            // The type is asked first because a key holds either a string or an integer, and each
            // has its own getter.
            if (store->is_string(k))
                w.value(store->get_string(k));
            else
                w.value(store->get_int(k));
        }
    }
    w.end_object();
}

// "Menu_Plop x3, Item_Pickup" in order of first play.
std::string counted(const std::vector<std::string>& names) {
    // The map alone would give the names sorted; this list keeps the order of first appearance.
    // For a, b, a the result is "a x2, b".
    std::vector<std::string> order;
    std::map<std::string, int> count;
    for (const auto& n : names)
        if (count[n]++ == 0) order.push_back(n);
    std::string out;
    for (const auto& n : order) {
        if (!out.empty()) out += ", ";
        out += n;
        if (count[n] > 1) out += " x" + std::to_string(count[n]);
    }
    return out;
}

}  // namespace

// The keys are written in a fixed order. The hub and store helpers open and close their own
// objects, so each must follow its key directly.
std::string dump_line(const kvx::Engine& engine, const kvx::Store* store, const Observed& seen) {
    const kvx::Time& t = engine.time();
    JsonWriter w;
    w.begin_object();
    w.key("frame").value(t.frame_count);
    w.key("time").raw(json_time(t.time));
    w.key("timeScale").number(t.time_scale);
    w.key("scene").begin_object();
    w.key("index").value(engine.active_scene_index());
    w.key("name").value(engine.active_scene_name());
    w.end_object();
    w.key("hub");
    write_hub(w, read_hub());
    w.key("store");
    write_store(w, store);
    w.key("events").strings(seen.events);
    w.key("sounds").strings(seen.sounds);
    w.key("log").strings(seen.log);
    w.end_object();
    return w.str();
}

std::string dump_object_line(std::string_view name, const kvx::Object* object) {
    JsonWriter w;
    w.begin_object();
    // An object that exists is shown under its own name, a missing one under the name the script
    // asked for.
    w.key("name").value(object ? std::string_view(object->name()) : name);
    w.key("exists").value(object != nullptr);
    if (object) {
        w.key("active").value(object->active_self());
        w.key("activeInHierarchy").value(object->active_in_hierarchy());
        kvx::Vec3 p = object->position();
        w.key("position").begin_array().number(p.x).number(p.y).number(p.z).end_array();
        // The text and color keys appear only when the object has that component, so a reader must
        // allow for their absence.
        if (const auto* text = object->get<kvx::Text>()) w.key("text").value(text->text);
        if (const auto* image = object->get<kvx::Image>()) {
            const kvx::Vec4& c = image->color;
            w.key("color").begin_array().number(c.x).number(c.y).number(c.z).number(c.w);
            w.end_array();
        }
    }
    w.end_object();
    return w.str();
}

std::string summary_line(const kvx::Engine& engine, const Observed& seen) {
    const HubSnapshot hub = read_hub();
    std::string state;
    // Set flags are joined with "+" in the order of kHubFlagNames. When none is set, the line
    // tells a hub without a state from no hub at all.
    for (size_t i = 0; i < kHubFlagNames.size(); ++i)
        if (hub.flags[i]) state += (state.empty() ? "" : "+") + std::string(kHubFlagNames[i]);
    if (state.empty()) state = hub.present ? "no state yet" : "no hub";

    std::string line = "[frame " + std::to_string(engine.time().frame_count) + ", " +
                       json_time(engine.time().time) + " s] ";
    // A negative index means no scene is active, so no name is asked for.
    line += engine.active_scene_index() < 0
                ? std::string("no scene")
                : "scene " + std::to_string(engine.active_scene_index()) + " (" +
                      engine.active_scene_name() + ")";
    line += ", " + state;
    // The normal speed is left out. The exact comparison works because 1.0 has an exact float
    // value.
    if (engine.time().time_scale != 1.0f)
        line += ", time scale " + json_float(engine.time().time_scale);
    line += "; coins " + std::to_string(hub.score) + ", flowers " +
            std::to_string(hub.scoreFlowers) + ", mushrooms " + std::to_string(hub.scoreMushrooms);
    if (!seen.events.empty()) line += "; events: " + counted(seen.events);
    if (!seen.sounds.empty()) line += "; sounds: " + counted(seen.sounds);
    if (!seen.log.empty())
        line +=
            "; " + std::to_string(seen.log.size()) + " log line" + (seen.log.size() > 1 ? "s" : "");
    return line;
}

// Returns early for a null object, before anything but its name is needed. "shown" follows the
// whole hierarchy, so an active object under an inactive parent reads as hidden.
std::string summary_object_line(std::string_view name, const kvx::Object* object) {
    std::string line(object ? std::string_view(object->name()) : name);
    if (!object) return line + ": does not exist";
    line += object->active_in_hierarchy() ? ": shown" : ": hidden";
    if (const auto* text = object->get<kvx::Text>()) {
        line += ", text ";
        append_json_string(line, text->text);
    }
    return line;
}

}  // namespace kvx3
