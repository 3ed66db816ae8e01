/*
 * Owns the scene's objects and drives their behaviours' hooks frame by frame. New objects and
 * components wait in pending_ until activate_pending() runs their created and enabled hooks, which
 * frame() does between its stages. Handles from a slot table stand for objects and components and
 * stop resolving once retired. destroy() only marks an object; the memory goes in
 * destroy_objects(), reached from the end of a frame, a scene switch or shutdown. Scene loads pass
 * prepare_scene() first and then replace every tree whose root is not kept.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace kvx {

namespace {
constexpr double kTimeEpsilon = 1e-9;  // absorbs rounding when frame lengths add up to a step
// Delayed destructions, like waits, are often given as single-precision settings.
constexpr double kWaitEpsilon = SequenceScheduler::kWaitEpsilon;
}

void* engine_resolve(const Engine* engine, Handle handle) {
    return engine->resolve(handle);
}

void engine_report_empty(const Engine* engine, const std::type_info& type) {
    if (engine) {
        engine->report_empty(type);
    } else {
        std::fprintf(stderr, "[error] empty reference to %s used\n", type.name());
    }
}

Engine::Engine() : Engine(AssetRoot()) {}

Engine::Engine(AssetRoot assets) : assets_(std::move(assets)) {
    // Keeping index 0 out of use lets resolve() and retire() refuse slot 0 outright.
    slots_.push_back({});  // slot 0 is never issued
}

Engine::~Engine() {
    shutdown();
}

void Engine::shutdown() {
    std::vector<Object*> all;
    // Only live roots start a walk; children come in through collect_subtree(), so no object is
    // listed twice.
    for (auto& o : objects_)
        if (o->alive_ && !o->parent_) collect_subtree(*o, all);
    destroy_objects(std::move(all));
    sequences_.clear();
}

void Engine::report_empty(const std::type_info& type) const {
    const_cast<Log&>(log_).error(std::string("Empty reference used: ") + type.name());
}

// --- Slots -------------------------------------------------------------------------------------

Handle Engine::issue(void* target) {
    uint32_t index;
    // A reused slot carries the generation retire() moved on. After {5, 2} is retired, the next
    // handle for slot 5 is {5, 3}, and {5, 2} resolves to null.
    if (!free_slots_.empty()) {
        index = free_slots_.back();
        free_slots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[index].target = target;
    return {index, slots_[index].generation};
}

void Engine::retire(Handle handle) {
    if (handle.slot == 0 || handle.slot >= slots_.size()) return;
    Slot& s = slots_[handle.slot];
    // A handle that was already retired stops here. Otherwise its slot would enter free_slots_
    // twice and be issued to two targets.
    if (s.generation != handle.generation) return;
    s.target = nullptr;
    // A counter that wraps round to 0 moves on to 1, so no retired slot is left at generation 0.
    if (++s.generation == 0) s.generation = 1;
    free_slots_.push_back(handle.slot);
}

void* Engine::resolve(Handle handle) const {
    if (handle.slot == 0 || handle.slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[handle.slot];
    return s.generation == handle.generation ? s.target : nullptr;
}

// --- Objects -----------------------------------------------------------------------------------

Object& Engine::create_object(std::string name, Object* parent) {
    auto owned = std::make_unique<Object>();
    Object& o = *owned;
    o.engine_ = this;
    o.name_ = std::move(name);
    o.scene_ = scene_index_;
    o.order_ = next_order_++;
    o.self_ = issue(&o);
    objects_.push_back(std::move(owned));
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
        // Taken from the parent before any hook can run, so a child made under an inactive parent
        // is passed over by activate_pending().
        o.active_in_hierarchy_ = parent->active_in_hierarchy_;
    }
    pending_.push_back(&o);
    return o;
}

void Engine::register_component(Object& object, Component& component, uint32_t hooks) {
    component.engine_ = this;
    component.object_ = &object;
    // The slot holds the address as a Component*, so code resolving the handle must cast back to
    // Component* before going on to a derived class, as run_first_frames() does.
    component.self_ = issue(static_cast<void*>(&component));
    // deliver() caches receivers by message name, including empty results; a stale entry would
    // hide the new component from messages.
    object.receivers_.clear();
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        b->hooks_ = hooks;
        // These hooks are dispatched from lists, so a behaviour whose mask lacks a bit costs
        // nothing in that stage. Created, enabled and trigger hooks are found by walking the
        // object's components instead.
        if (hooks & hook::PhysicsStep) lists_[PhysicsList].push_back(b);
        if (hooks & hook::Frame) lists_[FrameList].push_back(b);
        if (hooks & hook::AfterFrame) lists_[AfterFrameList].push_back(b);
        if (hooks & hook::Gui) lists_[GuiList].push_back(b);
        if (hooks & hook::ApplicationPause) lists_[PauseList].push_back(b);
        // The flag keeps the object from being queued again for each further behaviour added
        // before the next activation pass.
        if (!object.awaiting_activation_) {
            object.awaiting_activation_ = true;
            pending_.push_back(&object);
        }
    }
}

void Engine::activate_pending() {
    // Hooks may create more objects. Those land in the emptied pending_ and form the next batch,
    // so on return nothing is left waiting.
    while (!pending_.empty()) {
        std::vector<Object*> batch;
        batch.swap(pending_);
        // Cleared before any hook runs, so a component added by a hook can queue its object again.
        for (Object* o : batch) o->awaiting_activation_ = false;
        // The whole batch is created before any of it is enabled.
        for (Object* o : batch)
            if (o->alive_ && o->active_in_hierarchy_) run_created(*o);
        for (Object* o : batch)
            if (o->alive_ && o->active_in_hierarchy_) run_enabled(*o);
    }
}

// The position and rotation are set before the factory and the hooks run, so both see the final
// placement. The activation pass drains the whole queue, so other objects waiting there get their
// hooks as well.
Object& Engine::instantiate(const Factory& factory, const Vec3& position, const Quat& rotation) {
    Object& o = create_object("");
    o.local_position_ = position;
    o.local_rotation_ = rotation;
    factory(*this, o);
    activate_pending();
    return o;
}

void Engine::run_created(Object& object) {
    // Components added by a created hook land behind the index and are handled in this loop.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(object.components_[i].get());
        if (!b || !b->alive_ || b->created_done_) continue;
        // Set before the call so that a nested activation of the same object cannot run created()
        // twice.
        b->created_done_ = true;
        if (b->hooks_ & hook::Created) b->created();
        // A hook may switch its own object off. The components not reached keep created_done_
        // false and get their turn at the next activation.
        if (!object.alive_ || !object.active_in_hierarchy_) return;
    }
}

void Engine::run_enabled(Object& object) {
    for (size_t i = 0; i < object.components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(object.components_[i].get());
        // enabled_hook_done_ pairs the two hooks: enabled() runs only when it is false, disabled()
        // only when it is true, however often the object or the flag is switched.
        if (!b || !b->alive_ || !b->created_done_ || !b->enabled_ || b->enabled_hook_done_)
            continue;
        b->enabled_hook_done_ = true;
        if (b->hooks_ & hook::Enabled) b->enabled();
        queue_first_frame(*b);
        if (!object.alive_ || !object.active_in_hierarchy_) return;
    }
}

// Goes by enabled_hook_done_ and leaves enabled_ alone, so the same behaviours are enabled again
// when the object is reactivated.
void Engine::run_disabled(Object& object) {
    for (size_t i = 0; i < object.components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(object.components_[i].get());
        if (!b || !b->enabled_hook_done_) continue;
        b->enabled_hook_done_ = false;
        if (b->hooks_ & hook::Disabled) b->disabled();
    }
}

// Behaviours without a first_frame hook are queued too, because run_list() holds back anything
// whose first_frame_done_ is false. The queue keeps handles, so one destroyed while waiting simply
// no longer resolves.
void Engine::queue_first_frame(Behaviour& b) {
    if (b.first_frame_done_ || b.first_frame_queued_) return;
    b.first_frame_queued_ = true;
    first_frame_queue_.push_back(b.handle());
}

void Engine::on_active_changed(Object& object, bool active) {
    auto stop_sequences = [&] {
        for (const auto& c : object.components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) stop_sequences_of(*b);
    };
    if (object.awaiting_activation_) {  // the activation pass will see it
        if (!active) stop_sequences();
        return;
    }
    if (active) {
        run_created(object);
        // Tested again because a created hook may have deactivated the object.
        if (object.active_in_hierarchy_) run_enabled(object);
    } else {
        run_disabled(object);
        stop_sequences();
    }
}

// An early return loses nothing: enabled_ is already stored, and run_enabled() reads it when the
// object is next activated. Comparing with enabled_hook_done_ drops a switch that was undone
// before any hook ran.
void Engine::on_enabled_changed(Behaviour& b) {
    Object& o = b.object();
    if (o.awaiting_activation_ || !o.active_in_hierarchy_ || !b.created_done_) return;
    if (b.enabled_ && !b.enabled_hook_done_) {
        b.enabled_hook_done_ = true;
        if (b.hooks_ & hook::Enabled) b.enabled();
        queue_first_frame(b);
    } else if (!b.enabled_ && b.enabled_hook_done_) {
        b.enabled_hook_done_ = false;
        if (b.hooks_ & hook::Disabled) b.disabled();
    }
}

// The earliest request wins. At time 10, a delay of 5 sets 15, a later call with 2 brings it to
// 12, and one with 20 changes nothing. A negative delay counts as 0. The clock is game time, so a
// hold or a zero time scale also holds the countdown.
void Engine::destroy(Object& object, double delay) {
    if (!object.alive_) return;
    double at = time_.time + std::max(0.0, delay);
    // A negative destroy_at_ means not yet marked, which keeps each object in marked_ once.
    if (object.destroy_at_ < 0.0) marked_.push_back(object.self_);
    if (object.destroy_at_ < 0.0 || at < object.destroy_at_) object.destroy_at_ = at;
}

void Engine::keep_across_loads(Object& object) {
    Object* root = &object;
    while (root->parent_) root = root->parent_;
    // apply_load() looks at the flag on roots only, so keeping a child keeps its whole tree.
    root->kept_ = true;
}

// Inactive objects count here, unlike in find_active_object() and the tag searches. With duplicate
// names, the first in objects_ is returned.
Object* Engine::find_object(std::string_view name) const {
    for (const auto& o : objects_)
        if (o->alive_ && o->name_ == name) return o.get();
    return nullptr;
}

Object* Engine::find_active_object(std::string_view name) const {
    for (const auto& o : objects_)
        if (o->alive_ && o->active_in_hierarchy_ && o->name_ == name) return o.get();
    return nullptr;
}

Object* Engine::find_with_tag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (o->alive_ && o->active_in_hierarchy_ && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<Object*> Engine::find_all_with_tag(std::string_view tag) const {
    std::vector<Object*> out;
    for (const auto& o : objects_)
        if (o->alive_ && o->active_in_hierarchy_ && o->tag_ == tag) out.push_back(o.get());
    return out;
}

// Disabled behaviours and those on inactive objects are found too.
Behaviour* Engine::find_behaviour(std::string_view class_name) const {
    for (const auto& o : objects_) {
        if (!o->alive_) continue;
        for (const auto& c : o->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()))
                if (b->alive_ && b->class_name() == class_name) return b;
    }
    return nullptr;
}

void Engine::collect_subtree(Object& object, std::vector<Object*>& out) const {
    // A parent is listed before its children, and destroy_objects() runs its hooks in that order.
    out.push_back(&object);
    for (Object* c : object.children_) collect_subtree(*c, out);
}

void Engine::destroy_objects(std::vector<Object*> doomed) {
    if (doomed.empty()) return;
    // Every doomed object is marked before the first hook runs, so no hook can find or message
    // another object of the same group. Their memory stays valid until the erase at the end.
    for (Object* o : doomed) o->alive_ = false;
    for (Object* o : doomed) {
        for (const auto& c : o->components_) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (!b) continue;
            stop_sequences_of(*b);
            if (b->enabled_hook_done_) {
                b->enabled_hook_done_ = false;
                if (b->hooks_ & hook::Disabled) b->disabled();
            }
            // A behaviour that never had its created pass gets no destroyed() either.
            if (b->created_done_ && (b->hooks_ & hook::Destroyed)) b->destroyed();
        }
    }
    for (Object* o : doomed) {
        for (const auto& c : o->components_) {
            c->alive_ = false;
            // The hooks above may have started new sequences, since a behaviour's own alive_ is
            // still true while they run. With alive_ now false, start_sequence() refuses any more.
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) stop_sequences_of(*b);
            retire(c->self_);
        }
        retire(o->self_);
        // Only a surviving parent needs its child list mended; a doomed parent goes together with
        // its list.
        if (o->parent_ && o->parent_->alive_) {
            auto& siblings = o->parent_->children_;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), o), siblings.end());
        }
    }
    // The lists and pending_ hold raw pointers, and these filters read through them, so they must
    // be cleared before objects_ frees the targets.
    for (auto& list : lists_)
        list.erase(
            std::remove_if(list.begin(), list.end(), [](Behaviour* b) { return !b->alive_; }),
            list.end());
    pending_.erase(
        std::remove_if(pending_.begin(), pending_.end(), [](Object* o) { return !o->alive_; }),
        pending_.end());
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [](const std::unique_ptr<Object>& o) { return !o->alive_; }),
                   objects_.end());
}

void Engine::destroy_marked() {
    if (marked_.empty()) return;
    const double now = time_.time + kWaitEpsilon;
    auto due = [now](const Object* o) { return o->destroy_at_ >= 0.0 && o->destroy_at_ <= now; };
    std::vector<Object*> doomed;
    std::vector<Handle> waiting;
    for (Handle h : marked_) {
        auto* o = static_cast<Object*>(resolve(h));
        if (!o || !o->alive_) continue;
        if (!due(o)) {
            waiting.push_back(h);
            continue;
        }
        // Children go with the marked object; skip ones taken with a due ancestor.
        bool under_due = false;
        // Without this walk, a due child of a due parent would be collected twice, once by itself
        // and once in the parent's subtree.
        for (Object* p = o->parent_; p && !under_due; p = p->parent_) under_due = due(p);
        if (!under_due) collect_subtree(*o, doomed);
    }
    // Swapped in before the teardown, so that a destroy() called from a hook there adds to the
    // list that stays.
    marked_.swap(waiting);
    destroy_objects(std::move(doomed));
}

// --- Messages ----------------------------------------------------------------------------------

void Engine::collect_receivers(Object& object, std::string_view name,
                               std::vector<Object::Receiver>& out) const {
    // Disabled behaviours are collected as well; deliver() checks enabled_ at each call, so the
    // cached list stays right when the flag changes.
    for (const auto& c : object.components_) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b || !b->alive_) continue;
        if (const OperationTable* t = b->operations())
            if (const Operation* op = t->find(name)) out.push_back({b, op});
    }
}

bool Engine::deliver(Object& object, std::string_view name, const OpArg& arg, bool enabled_only) {
    if (!object.alive_ || !object.active_in_hierarchy_) return false;
    auto it = object.receivers_.find(name);
    // An empty result is cached too, so a message nobody takes is searched for once and afterwards
    // costs only the lookup.
    if (it == object.receivers_.end()) {
        std::vector<Object::Receiver> found;
        collect_receivers(object, name, found);
        it = object.receivers_.emplace(std::string(name), std::move(found)).first;
    }
    if (it->second.empty()) return false;
    // A receiver may add or destroy components; work from a copy of the list.
    constexpr size_t kInline = 8;
    std::array<Object::Receiver, kInline> local;
    std::vector<Object::Receiver> spill;
    const Object::Receiver* begin;
    size_t n = it->second.size();
    // Up to eight receivers are copied to the stack, which spares the usual message a heap
    // allocation; a ninth sends the whole list to the vector.
    if (n <= kInline) {
        std::copy(it->second.begin(), it->second.end(), local.begin());
        begin = local.data();
    } else {
        spill = it->second;
        begin = spill.data();
    }
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = begin[i].behaviour;
        if (!b->alive_) continue;
        if (enabled_only && !b->enabled_) continue;
        begin[i].operation->invoke(*b, arg);
        any = true;
    }
    return any;
}

// Disabled behaviours receive the message too. Receiver::Required only adds the log entry; the
// return value is the same either way.
bool Engine::send_message(Object& object, std::string_view name, const OpArg& arg,
                          Receiver receiver) {
    bool any = deliver(object, name, arg, false);
    if (!any && receiver == Receiver::Required)
        log_.error("Message \"" + std::string(name) + "\" sent to \"" + object.name_ +
                   "\" has no receiver");
    return any;
}

bool Engine::broadcast_message(Object& object, std::string_view name, const OpArg& arg,
                               Receiver receiver) {
    std::vector<Object*> all;
    collect_subtree(object, all);
    // References rather than pointers, since a receiver may cause later objects in the list to go;
    // those are then skipped.
    std::vector<Ref<Object>> refs;
    for (Object* o : all) refs.push_back(o->ref());
    bool any = false;
    // deliver() stands to the left of ||, so it still runs for every remaining object once one has
    // taken the message.
    for (auto& r : refs)
        if (Object* o = r.get()) any = deliver(*o, name, arg, false) || any;
    if (!any && receiver == Receiver::Required)
        log_.error("Message \"" + std::string(name) + "\" broadcast from \"" + object.name_ +
                   "\" has no receiver");
    return any;
}

// Skips disabled behaviours and, unlike send_message(), logs nothing when nobody takes the call.
bool Engine::invoke_enabled(Object& object, std::string_view name, const OpArg& arg) {
    return deliver(object, name, arg, true);
}

// --- Sequences ---------------------------------------------------------------------------------

SequenceId Engine::start_sequence(Behaviour& owner, Sequence sequence) {
    // An empty or already finished sequence is no error and gives back an empty id without a
    // warning.
    if (!sequence.valid() || sequence.done()) return {};
    if (!owner.alive_ || !owner.object_->active_in_hierarchy_) {
        log_.warning("Sequence not started: its object is inactive or gone");
        return {};
    }
    return sequences_.start(sequence.release(), &owner, time_.frame_count, time_.time);
}

void Engine::stop_sequence(SequenceId id) {
    sequences_.stop(id);
}

void Engine::stop_sequences_of(const Behaviour& owner) {
    sequences_.stop_owned_by(&owner);
}

bool Engine::sequence_running(SequenceId id) const {
    return sequences_.running(id);
}

size_t Engine::live_sequences() const {
    return sequences_.live();
}

void Engine::resume_sequences() {
    // A wake reads nothing of the owner: deactivation and destruction end an object's sequences
    // at once (on_active_changed, destroy_objects).
    sequences_.resume(time_.frame_count, time_.time);
}

// --- The frame ---------------------------------------------------------------------------------

void Engine::run_first_frames() {
    // Behaviours queued while these run wait for the next frame's pass.
    std::vector<Handle> queue;
    // The swap is what puts later arrivals off: they go into the emptied member queue, not the one
    // being walked.
    queue.swap(first_frame_queue_);
    for (Handle h : queue) {
        auto* b = static_cast<Behaviour*>(static_cast<Component*>(resolve(h)));
        if (!b) continue;
        // Cleared before the checks below, so a behaviour skipped as disabled or inactive can be
        // queued again when it is enabled.
        b->first_frame_queued_ = false;
        if (b->first_frame_done_) continue;
        if (!b->enabled_ || !b->object_->active_in_hierarchy_) continue;  // re-queued on enable
        // Set even when there is no first_frame hook, as run_list() waits for it.
        b->first_frame_done_ = true;
        if (b->hooks_ & hook::FirstFrame) b->first_frame();
    }
}

void Engine::run_list(ListId list, void (Behaviour::*hook_fn)()) {
    auto& v = lists_[list];
    const size_t count = v.size();  // behaviours added meanwhile start next frame
    for (size_t i = 0; i < count; ++i) {
        // Read by index each time, because a hook that adds a behaviour can make the vector
        // reallocate.
        Behaviour* b = v[i];
        if (b->alive_ && b->enabled_hook_done_ && b->first_frame_done_) (b->*hook_fn)();
    }
}

void Engine::run_physics() {
    if (time_.time_scale <= 0.0f || game_time_held_) return;
    time_.physics_accumulator += std::min<double>(time_.delta_time, time_.max_physics_per_frame);
    const double step = time_.fixed_delta_time;
    while (time_.physics_accumulator + kTimeEpsilon >= step) {
        time_.physics_accumulator -= step;
        time_.in_physics_step = true;
        // Behaviours go before the physics world, so what they set in a step is in place when the
        // world advances by it.
        run_list(PhysicsList, &Behaviour::physics_step);
        if (physics_world_step) physics_world_step(time_.fixed_delta_time);
        time_.in_physics_step = false;
        ++time_.physics_steps;
        // Objects made in this step are created and enabled before the next step, though their own
        // physics_step() still waits for their first frame.
        activate_pending();
    }
}

void Engine::frame(double unscaled_dt) {
    time_.unscaled_delta_time = static_cast<float>(unscaled_dt);
    time_.unscaled_time += unscaled_dt;
    // A hold freezes game time only: delta_time is 0 while unscaled time and frame_count go on and
    // the hooks still run. With a scale of 0.5, a frame of 0.02 moves time by 0.01 and
    // unscaled_time by 0.02.
    const double scale = game_time_held_ ? 0.0 : time_.time_scale;
    time_.delta_time = static_cast<float>(unscaled_dt * scale);
    time_.time += unscaled_dt * scale;
    ++time_.frame_count;

    input_.begin_frame();  // 1
    main_thread_.drain();  // service callbacks queued since the last frame
    // Comes before the first-frame pass, so behaviours of a scene switched in here get
    // first_frame() and frame() in this same frame.
    advance_load();        // 2
    activate_pending();
    run_first_frames();  // 3
    activate_pending();
    run_physics();                           // 4
    run_list(FrameList, &Behaviour::frame);  // 5
    activate_pending();
    resume_sequences();  // 6
    activate_pending();
    run_list(AfterFrameList, &Behaviour::after_frame);  // 7
    activate_pending();
    if (render) render();  // 8
    run_list(GuiList, &Behaviour::gui);
    activate_pending();
    // Last, so an object marked earlier in the frame is still there for the remaining stages and
    // for render().
    destroy_marked();  // 9
}

void Engine::dispatch_trigger(Object& object, const TriggerContact& contact, bool enter) {
    if (!object.alive_) return;
    const uint32_t bit = enter ? hook::TriggerEnter : hook::TriggerExit;
    for (size_t i = 0; i < object.components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(object.components_[i].get());
        // Needs no check for an active object: enabled_hook_done_ is cleared when the object is
        // deactivated. Unlike run_list(), it does not wait for the first frame.
        if (!b || !(b->hooks_ & bit) || !b->alive_ || !b->enabled_hook_done_) continue;
        if (enter)
            b->trigger_enter(contact);
        else
            b->trigger_exit(contact);
        if (!object.alive_) return;
    }
}

// Reaches enabled behaviours even before their first frame, which run_list() would hold back.
void Engine::application_pause(bool paused) {
    auto& v = lists_[PauseList];
    const size_t count = v.size();
    for (size_t i = 0; i < count; ++i)
        if (v[i]->alive_ && v[i]->enabled_hook_done_) v[i]->application_pause(paused);
}

// --- Scenes ------------------------------------------------------------------------------------

bool Engine::prepare_scene(int index) {
    // Called before anything is torn down, so an unknown index or a refusing prepare leaves the
    // current scene as it was. For load_async() this happens at the request, not at the switch.
    const SceneRegistry::Entry* entry = scenes_.find(index);
    if (!entry) {
        log_.error("Scene with build index " + std::to_string(index) + " does not exist");
        return false;
    }
    if (entry->prepare && !entry->prepare(*this)) {
        log_.error("Scene " + entry->name + " cannot be entered; staying in " + scene_name_);
        return false;
    }
    return true;
}

std::shared_ptr<LoadOperation> Engine::load_async(int index) {
    if (!prepare_scene(index)) return nullptr;
    if (pending_load_)
        log_.warning("Scene load of " + std::to_string(pending_load_->index) + " replaced by " +
                     std::to_string(index));
    // A replaced operation gets no further updates, so its done flag is not set by the load that
    // takes its place.
    pending_load_ = std::make_shared<LoadOperation>();
    pending_load_->index = index;
    return pending_load_;
}

void Engine::advance_load() {
    if (!pending_load_) return;
    // This copy keeps the operation alive past the reset below, for the final progress and done.
    auto op = pending_load_;
    ++op->frames;
    if (op->frames < load_frames) {
        // Loading runs up to 0.9; the rest is the switch itself.
        float p = 0.9f * static_cast<float>(op->frames) / static_cast<float>(load_frames);
        // With load_frames at 3, progress is 0.3, then 0.6, and the third frame switches scenes
        // and sets 1.0. The max keeps it from falling if load_frames is raised during a load.
        op->progress = std::max(op->progress, p);
        return;
    }
    // Cleared before the switch, so a load requested while the new scene is being built stays
    // pending instead of being wiped.
    pending_load_.reset();
    apply_load(op->index);
    op->progress = 1.0f;
    op->done = true;
}

bool Engine::load_now(int index) {
    if (!prepare_scene(index)) return false;
    // An immediate load cancels a waiting one, which would otherwise replace the new scene some
    // frames later. A failed prepare leaves the waiting load in place.
    pending_load_.reset();
    apply_load(index);
    return true;
}

// The index must have passed prepare_scene(), as the entry is used here without a check.
void Engine::apply_load(int index) {
    const SceneRegistry::Entry* entry = scenes_.find(index);
    // Active objects still waiting get their created hooks first, so that destroyed() can follow
    // for them in the teardown.
    activate_pending();
    std::vector<Object*> doomed;
    for (const auto& o : objects_)
        if (o->alive_ && !o->parent_ && !o->kept_) collect_subtree(*o, doomed);
    destroy_objects(std::move(doomed));
    // Changed between teardown and build: hooks of the outgoing objects still see the old index,
    // and create_object() stamps new ones with the new.
    scene_index_ = index;
    scene_name_ = entry->name;
    // Only kept trees and objects made during the teardown are left at this point; they now count
    // as part of the new scene.
    for (const auto& o : objects_) o->scene_ = index;
    entry->build(*this);
    activate_pending();
}

}  // namespace kvx
