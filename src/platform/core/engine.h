#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/asset_root.h"
#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/scenes.h"
#include "platform/core/sequence.h"
#include "platform/core/sequence_scheduler.h"
#include "platform/core/services.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

namespace kvx {

// Whether a message sent by name must find a receiver (else an error line in the developer log).
enum class Receiver { Required, Optional };

// The engine: the scene's objects, the frame loop, time, timed sequences, messages by name, scene
// loading, and the log, random source and services everything shares. One per running game.
class Engine {
public:
    using Factory = std::function<void(Engine&, Object&)>;

    Engine();  // reads the built-in asset tree
    explicit Engine(AssetRoot assets);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    // Destroys every object (with their `destroyed` hooks) while the services are still there.
    void shutdown();

    Log& log() { return log_; }
    Random& random() { return random_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Input& input() { return input_; }
    Services& services() { return services_; }
    SceneRegistry& scenes() { return scenes_; }
    // Where the scenes' files are read from; chosen once, when the engine is made.
    const AssetRoot& assets() const { return assets_; }
    // Service callbacks from any thread, delivered at the start of the next frame.
    MainThreadQueue& main_thread() { return main_thread_; }

    // --- Objects ---------------------------------------------------------------------------
    // A new object in the active scene. Its behaviours get `created` at the next activation pass:
    // at once through instantiate(), at the end of a scene build, or after the current frame step.
    Object& create_object(std::string name, Object* parent = nullptr);
    template <class T, class... Args>
    T& add_component(Object& object, Args&&... args);
    // Runs `created` then `enabled` for everything created since the last pass.
    void activate_pending();
    // Creates an object from a template at a position; its behaviours are created at once.
    Object& instantiate(const Factory& factory, const Vec3& position,
                        const Quat& rotation = Quat(1, 0, 0, 0));

    // Marks the object (and its children) for destruction at the end of the frame, or once
    // `delay` seconds of game time have passed.
    void destroy(Object& object, double delay = 0.0);
    void keep_across_loads(Object& object);

    Object* find_object(std::string_view name) const;  // first with the name, active or not
    Object* find_active_object(std::string_view name) const;
    Object* find_with_tag(std::string_view tag) const;  // first active object with the tag
    std::vector<Object*> find_all_with_tag(std::string_view tag) const;
    Behaviour* find_behaviour(std::string_view class_name) const;  // first live one
    template <class T>
    T* find_component() const {
        for (const auto& o : objects_)
            if (o->alive_)
                if (T* c = o->get<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }

    template <class T>
    Ref<T> ref(const T& target) const {
        return Ref<T>(this, target.handle());
    }
    void* resolve(Handle handle) const;

    // --- Messages by name -------------------------------------------------------------------
    // Calls the operation on every behaviour of the object that has it (broadcast: also on every
    // descendant). Inactive objects receive nothing. True when somebody received it.
    bool send_message(Object& object, std::string_view name, const OpArg& arg = {},
                      Receiver receiver = Receiver::Required);
    bool broadcast_message(Object& object, std::string_view name, const OpArg& arg = {},
                           Receiver receiver = Receiver::Required);
    // Interface events (click, press, release): only enabled behaviours of active objects.
    bool invoke_enabled(Object& object, std::string_view name, const OpArg& arg = {});

    // --- Timed sequences ----------------------------------------------------------------------
    SequenceId start_sequence(Behaviour& owner, Sequence sequence);
    void stop_sequence(SequenceId id);
    void stop_sequences_of(const Behaviour& owner);
    size_t live_sequences() const;
    bool sequence_running(SequenceId id) const;

    // --- The frame ------------------------------------------------------------------------------
    void frame(double unscaled_delta_time);
    // Called by the physics world after each step for every trigger contact that began or ended.
    void dispatch_trigger(Object& object, const TriggerContact& contact, bool enter);
    void application_pause(bool paused);
    void set_time_scale(float scale) { time_.time_scale = scale; }
    // While held, frames still run but no game time passes: delta time 0, no physics step, timed
    // waits stand (a full-screen advertisement in front of the game). The time scale is left as
    // the game set it.
    void hold_game_time(bool held) { game_time_held_ = held; }
    bool game_time_held() const { return game_time_held_; }

    // Plugged in by the physics layer: advances the world by one fixed step.
    std::function<void(float)> physics_world_step;
    // Objects whose transform changed since the physics world last took them (each once; see
    // Object::move_listed), kept while it tracks moves.
    bool track_moved_objects = false;
    std::vector<Handle> moved_objects;
    // Plugged in by the renderer: draws the frame (step 8, before the immediate-mode passes).
    std::function<void()> render;

    // --- Scenes -----------------------------------------------------------------------------
    // Starts loading a scene; it replaces the current one at a frame boundary a few frames later.
    // An index with no scene, or a scene that cannot be prepared, is an error line and gives no
    // operation: the current scene stays.
    std::shared_ptr<LoadOperation> load_async(int index);
    // Builds a scene at once (application start, tests).
    bool load_now(int index);
    int active_scene_index() const { return scene_index_; }
    const std::string& active_scene_name() const { return scene_name_; }
    bool loading() const { return static_cast<bool>(pending_load_); }
    int load_frames = 4;  // frames a load takes before it is applied

    // --- Application ------------------------------------------------------------------------
    void request_quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }
    int screen_width = 1280;
    int screen_height = 720;
    int quality_level = 3;
    float listener_volume = 1.0f;  // master volume of every engine audio source, 0 to 1
    // The device's interface language, a name of the platform's language list (see
    // system_language.h). English until the application hands over the device's own.
    std::string system_language = "English";

    // Used by objects and behaviours.
    void on_active_changed(Object& object, bool active);
    void on_enabled_changed(Behaviour& behaviour);
    void report_empty(const std::type_info& type) const;

private:
    enum ListId { PhysicsList, FrameList, AfterFrameList, GuiList, PauseList, ListCount };

    struct Slot {
        uint32_t generation = 1;
        void* target = nullptr;
    };
    Handle issue(void* target);
    void retire(Handle handle);
    void register_component(Object& object, Component& component, uint32_t hooks);
    void collect_receivers(Object& object, std::string_view name,
                           std::vector<Object::Receiver>& out) const;
    bool deliver(Object& object, std::string_view name, const OpArg& arg, bool enabled_only);
    void run_created(Object& object);
    void run_enabled(Object& object);
    void run_disabled(Object& object);
    void queue_first_frame(Behaviour& behaviour);
    void run_first_frames();
    void run_physics();
    void run_list(ListId list, void (Behaviour::*hook)());
    void resume_sequences();
    void destroy_marked();
    void destroy_objects(std::vector<Object*> doomed);
    void advance_load();
    bool prepare_scene(int index);
    void apply_load(int index);
    void collect_subtree(Object& object, std::vector<Object*>& out) const;

    AssetRoot assets_;
    Log log_;
    Random random_;
    Time time_;
    Input input_;
    Services services_;
    SceneRegistry scenes_;
    MainThreadQueue main_thread_;

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_slots_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Object*> pending_;
    std::vector<Handle> marked_;  // objects waiting for their destruction moment
    uint64_t next_order_ = 1;
    std::array<std::vector<Behaviour*>, ListCount> lists_;
    std::vector<Handle> first_frame_queue_;
    SequenceScheduler sequences_;

    int scene_index_ = -1;
    std::string scene_name_;
    std::shared_ptr<LoadOperation> pending_load_;
    bool quit_requested_ = false;
    bool game_time_held_ = false;
};

template <class T, class... Args>
T& Engine::add_component(Object& object, Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& component = *owned;
    object.components_.push_back(std::move(owned));
    uint32_t hooks = 0;
    if constexpr (std::is_base_of_v<Behaviour, T>) hooks = hooks_of<T>();
    register_component(object, component, hooks);
    return component;
}

template <class T, class... Args>
T& Object::add(Args&&... args) {
    return engine_->add_component<T>(*this, std::forward<Args>(args)...);
}

template <class T>
Ref<T> Object::get_ref() const {
    T* c = get<T>();
    return c ? Ref<T>(engine_, c->handle()) : Ref<T>();
}

}  // namespace kvx
