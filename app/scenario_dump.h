#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvx {
class Engine;
class Object;
class Store;
}  // namespace kvx

namespace kvx3 {

// What happened since the last checkpoint (`dump`, `summary` or `mark`): analytics events, sound
// effects by operation name, developer-log lines. Filled from the services' journals after every
// command.
struct Observed {
    std::vector<std::string> events;
    std::vector<std::string> sounds;
    std::vector<std::string> log;
    void clear() {
        events.clear();
        sounds.clear();
        log.clear();
    }
};

// The `dump` line (no newline): frame, time, time scale, scene, hub, store, and the observations.
// `store` may be null (prints an empty store).
std::string dump_line(const kvx::Engine& engine, const kvx::Store* store, const Observed& seen);

// The `dump @object` line for `object` (null: it does not exist; `name` is what the script asked).
std::string dump_object_line(std::string_view name, const kvx::Object* object);

// A one-line readable summary of the same state (`summary`, the demo).
std::string summary_line(const kvx::Engine& engine, const Observed& seen);
// The same for one object (`summary @object`): shown or hidden, and its text.
std::string summary_object_line(std::string_view name, const kvx::Object* object);

}  // namespace kvx3
