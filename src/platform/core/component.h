#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/handle.h"
#include "platform/core/operations.h"
#include "platform/core/sequence.h"

namespace kvx {

class Engine;
class Object;
class Log;

// The other side of a trigger contact: the object whose collider entered or left, and its tag.
struct TriggerContact {
    Ref<Object> other;
    Handle other_collider;
    std::string tag;
};

// Something attached to a scene object: data (text, image, camera...) or a behaviour.
class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // The inert stand-in that an empty reference lands on has no engine or object.
    bool attached() const { return engine_ != nullptr; }
    Engine& engine() const { return *engine_; }
    Object& object() const { return *object_; }
    Ref<Object> object_ref() const;
    Handle handle() const { return self_; }
    bool alive() const { return alive_; }

private:
    friend class Engine;
    Engine* engine_ = nullptr;
    Object* object_ = nullptr;
    Handle self_{};
    bool alive_ = true;
};

// Hook bits; only the hooks a class overrides are dispatched.
namespace hook {
inline constexpr uint32_t Created = 1u << 0;
inline constexpr uint32_t Enabled = 1u << 1;
inline constexpr uint32_t Disabled = 1u << 2;
inline constexpr uint32_t FirstFrame = 1u << 3;
inline constexpr uint32_t PhysicsStep = 1u << 4;
inline constexpr uint32_t Frame = 1u << 5;
inline constexpr uint32_t AfterFrame = 1u << 6;
inline constexpr uint32_t Gui = 1u << 7;
inline constexpr uint32_t TriggerEnter = 1u << 8;
inline constexpr uint32_t TriggerExit = 1u << 9;
inline constexpr uint32_t ApplicationPause = 1u << 10;
inline constexpr uint32_t Destroyed = 1u << 11;
}  // namespace hook

// A component with an enabled flag and optional hooks, reachable by named operations.
class Behaviour : public Component {
public:
    // Hooks (override what the class needs; the rest cost nothing per frame).
    virtual void created() {}
    virtual void enabled() {}
    virtual void disabled() {}
    virtual void first_frame() {}
    virtual void physics_step() {}
    virtual void frame() {}
    virtual void after_frame() {}
    virtual void gui() {}
    virtual void trigger_enter(const TriggerContact&) {}
    virtual void trigger_exit(const TriggerContact&) {}
    virtual void application_pause(bool) {}
    virtual void destroyed() {}

    // The class's operation table (buttons, messages, the scenario runner); none by default.
    virtual const OperationTable* operations() const { return nullptr; }
    virtual std::string_view class_name() const = 0;

    bool is_enabled() const { return enabled_; }
    void set_enabled(bool on);
    // Enabled, on an active object, and alive.
    bool is_active_and_enabled() const;

    // Timed sequences owned by this behaviour: they end with its object.
    SequenceId start_sequence(Sequence sequence);
    void stop_sequence(SequenceId id);
    void stop_all_sequences();

    Log& log() const;

private:
    friend class Engine;
    uint32_t hooks_ = 0;
    bool enabled_ = true;
    bool created_done_ = false;
    bool first_frame_queued_ = false;
    bool first_frame_done_ = false;
    bool enabled_hook_done_ = false;  // enabled() has run and disabled() has not since
};

template <class T>
constexpr uint32_t hooks_of() {
    uint32_t m = 0;
#define KVX_HOOK_BIT(fn, bit) \
    if constexpr (!std::is_same_v<decltype(&T::fn), decltype(&Behaviour::fn)>) m |= bit;
    KVX_HOOK_BIT(created, hook::Created)
    KVX_HOOK_BIT(enabled, hook::Enabled)
    KVX_HOOK_BIT(disabled, hook::Disabled)
    KVX_HOOK_BIT(first_frame, hook::FirstFrame)
    KVX_HOOK_BIT(physics_step, hook::PhysicsStep)
    KVX_HOOK_BIT(frame, hook::Frame)
    KVX_HOOK_BIT(after_frame, hook::AfterFrame)
    KVX_HOOK_BIT(gui, hook::Gui)
    KVX_HOOK_BIT(trigger_enter, hook::TriggerEnter)
    KVX_HOOK_BIT(trigger_exit, hook::TriggerExit)
    KVX_HOOK_BIT(application_pause, hook::ApplicationPause)
    KVX_HOOK_BIT(destroyed, hook::Destroyed)
#undef KVX_HOOK_BIT
    return m;
}

// Declares the class name a behaviour reports (used by `call ClassName ...` and the log).
#define KVX_BEHAVIOUR(Class)                       \
    std::string_view class_name() const override { \
        return #Class;                             \
    }

}  // namespace kvx
