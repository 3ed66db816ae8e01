#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace kvx {
class Engine;
class Object;
}  // namespace kvx
class AndroidNativeSound;

// Small pieces the level behaviours share: scene references that must be set, sounds, calls to
// collaborators found by class name, and 32-bit arithmetic that wraps instead of overflowing.
namespace level {

// Names a reference the scene left unset in the developer log, once per field, so a hook that
// runs every physics step does not flood the log.
class RequiredRefs {
public:
    template <class T>
    T* get(const kvx::Behaviour& owner, const kvx::Ref<T>& ref, std::string_view field) {
        T* p = ref.get();
        if (!p) report(owner, field);
        return p;
    }
    // Shows or hides the referenced object.
    void set_active(const kvx::Behaviour& owner, const kvx::Ref<kvx::Object>& ref, bool on,
                    std::string_view field);

private:
    void report(const kvx::Behaviour& owner, std::string_view field);
    std::vector<std::string> reported_;
};

// One of the sample pool's effects; silent while there is no sound object.
void play(void (AndroidNativeSound::*effect)());

// Sends a message to the object of the first live behaviour of that class, when there is one:
// for collaborators whose subsystem may not be in the scene (the music, the player controller).
void message_class(kvx::Engine& engine, std::string_view class_name, std::string_view message);

// Season 4 (ids 25 to 32) plays the cemetery variants; the unsigned test takes any id.
constexpr bool is_cemetery_season(int32_t level_id) {
    return static_cast<uint32_t>(level_id) - 25u < 8u;
}

// Two's-complement sums, as the counters have always behaved on the device.
constexpr int32_t wrapping_add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace level
