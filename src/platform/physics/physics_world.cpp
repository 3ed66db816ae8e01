#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/bullet_world.h"

namespace kvx {

using namespace physics_detail;

namespace {

constexpr float kTouch = 1e-3f;  // closer than this counts as touching

bool finite(const ColliderPose& p) {
    auto ok = [](const Vec3& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    };
    return ok(p.position) && ok(p.scale) && std::isfinite(p.rotation.x) &&
           std::isfinite(p.rotation.y) && std::isfinite(p.rotation.z) &&
           std::isfinite(p.rotation.w);
}

// The same object, or one inside the other: such pairs never report.
bool related(const Object* a, const Object* b) {
    for (const Object* p = a; p; p = p->parent())
        if (p == b) return true;
    for (const Object* p = b->parent(); p; p = p->parent())
        if (p == a) return true;
    return false;
}

struct TouchTest : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    float depth = kInfinity;  // the shallowest of the points that go in
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (point.getDistance() <= kTouch) touching = true;
        depth = std::min(depth, std::max(-point.getDistance(), 0.0f));
        return 0;
    }
};

// Whether two bodies found `depth` into each other at the last test are still in: neither
// turned nor was rebuilt, and together they slid less than half that depth (the depth is the
// least move that parts them, so anything shorter cannot).
bool still_inside(const TriggerPair& last, const Entry& a, const Entry& b) {
    if (!(last.depth > 0.0f) || a.inserted != last.inserted_a || b.inserted != last.inserted_b ||
        !(a.pose.rotation == last.turn_a) || !(b.pose.rotation == last.turn_b))
        return false;
    const float slid =
        glm::length(a.pose.position - last.at_a) + glm::length(b.pose.position - last.at_b);
    return slid < 0.5f * last.depth - kTouch;
}

// Bodies whose boxes lie farther apart than touching distance: no contact test can find them
// touching (a shape lies inside its box).
bool apart(const btCollisionObject& a, const btCollisionObject& b) {
    const btBroadphaseProxy* pa = a.getBroadphaseHandle();
    const btBroadphaseProxy* pb = b.getBroadphaseHandle();
    for (int i = 0; i < 3; ++i)
        if (pa->m_aabbMin[i] > pb->m_aabbMax[i] + kTouch ||
            pb->m_aabbMin[i] > pa->m_aabbMax[i] + kTouch)
            return true;
    return false;
}

TriggerContact contact_about(const Collider& c) {
    return TriggerContact{c.object().ref(), c.handle(), c.object().tag()};
}

}  // namespace

// The engine's physics step as this world installs it; PhysicsWorld::of() recognises it.
struct PhysicsWorld::StepHook {
    PhysicsWorld* world;
    void operator()(float) const { world->step(); }
};

// --- Impl ----------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(PhysicsWorld& o)
    : owner(o),
      dispatcher(&config),
      world(&dispatcher, &broadphase, &config),
      volumes(&dispatcher, &volume_broadphase, &config) {
    // Bodies are refreshed one by one when they move.
    world.setForceUpdateAllAabbs(false);
    volumes.setForceUpdateAllAabbs(false);
    // Solids never pair with solids: their broadphase only keeps its tree up to date.
    broadphase.m_deferedcollide = true;
}

PhysicsWorld::Impl::~Impl() {
    for (size_t slot = 0; slot < entries.size(); ++slot)
        set_in_world(static_cast<int>(slot), false);
}

int PhysicsWorld::Impl::allocate() {
    ++live;
    if (!free_slots.empty()) {
        int slot = free_slots.back();
        free_slots.pop_back();
        return slot;
    }
    entries.emplace_back();
    return static_cast<int>(entries.size() - 1);
}

btCollisionWorld& PhysicsWorld::Impl::home_of(const Entry& e) {
    return (e.group & kTriggers) ? volumes : world;
}

void PhysicsWorld::Impl::note_changed(int slot) {
    Entry& e = entries[slot];
    e.changed_at = passes;
    if (e.listed_at == passes + 1) return;
    e.listed_at = passes + 1;
    changed.push_back(slot);
}

void PhysicsWorld::Impl::set_in_world(int slot, bool in) {
    Entry& e = entries[slot];
    if (in == e.in_world || !e.body) return;
    note_changed(slot);
    if (in) {
        home_of(e).addCollisionObject(e.body.get(), e.group, mask_of(e.group));
        if (e.group == SolidMoved) {
            if (!e.stand_in) {
                e.stand_in = std::make_unique<btCollisionObject>();
                e.stand_in->setCollisionShape(e.shape.shape.get());
                e.stand_in->setUserIndex(slot);
            }
            e.stand_in->setWorldTransform(e.body->getWorldTransform());
            volumes.addCollisionObject(e.stand_in.get(), SolidMoved, mask_of(SolidMoved));
        }
        e.inserted = ++insertions;
    } else {
        home_of(e).removeCollisionObject(e.body.get());
        if (e.stand_in && e.stand_in->getBroadphaseHandle())
            volumes.removeCollisionObject(e.stand_in.get());
    }
    e.in_world = in;
}

void PhysicsWorld::Impl::rebuild(int slot, Collider& c, const ColliderPose& pose,
                                 const ShapeKey& key) {
    Entry& e = entries[slot];
    set_in_world(slot, false);
    e.stand_in.reset();
    e.body.reset();
    e.shape = {};
    e.key = key;
    e.has_key = true;
    std::string error;
    e.shape = build_shape(c, pose.scale, error);
    if (!e.shape.shape) {
        owner.engine_->log().error("Collider on \"" + c.object().name() + "\" ignored: " + error);
        return;
    }
    const auto terrain = std::find(terrains.begin(), terrains.end(), slot);
    if (c.shape != ColliderShape::Heightfield && terrain != terrains.end()) terrains.erase(terrain);
    if (c.shape == ColliderShape::Heightfield && terrain == terrains.end()) terrains.push_back(slot);
    e.body = std::make_unique<btCollisionObject>();
    e.body->setCollisionShape(e.shape.shape.get());
    e.body->setUserIndex(slot);
    e.body->setWorldTransform(body_transform(pose, e.shape.offset));
    e.pose = pose;
    e.group = group_of(c.is_trigger, c.moved_);
    if (finite(pose)) set_in_world(slot, true);
}

void PhysicsWorld::Impl::refresh(int slot, Collider& c) {
    const ColliderPose pose = c.pose();
    if (!c.moved_ && c.has_reference_ && !(pose == c.reference_)) c.moved_ = true;
    const ShapeKey key = key_of(c, pose.scale);
    Entry& e = entries[slot];
    if (!e.has_key || !(key == e.key)) {
        rebuild(slot, c, pose, key);
        return;
    }
    if (!e.body) return;  // unusable data, already reported
    if (!finite(pose)) {
        set_in_world(slot, false);
        e.pose = pose;
        return;
    }
    const int group = group_of(c.is_trigger, c.moved_);
    const bool placed = !(pose == e.pose);
    if (placed) {
        const btTransform at = body_transform(pose, e.shape.offset);
        e.body->setWorldTransform(at);
        if (e.stand_in) e.stand_in->setWorldTransform(at);
        e.pose = pose;
        note_changed(slot);
    }
    if (group != e.group || !e.in_world) {
        set_in_world(slot, false);  // the broadphase reads groups only when a body is added
        e.group = group;
        set_in_world(slot, true);
    } else if (placed) {
        home_of(e).updateSingleAabb(e.body.get());
        if (e.group == SolidMoved) volumes.updateSingleAabb(e.stand_in.get());
    }
}

void PhysicsWorld::Impl::drop(int slot) {
    Entry& e = entries[slot];
    if (!e.used) return;
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                               [slot](const TriggerPair& p) { return p.a == slot || p.b == slot; }),
                pairs.end());
    set_in_world(slot, false);
    if (Collider* c = e.collider.get())
        if (c->entry_ == slot) c->entry_ = -1;
    if (Object* o = e.object.get()) {
        // Out of the object's chain.
        if (o->physics_slot() == slot) {
            o->set_physics_slot(e.next_on_object);
        } else {
            for (int s = o->physics_slot(); s >= 0; s = entries[s].next_on_object)
                if (entries[s].next_on_object == slot) {
                    entries[s].next_on_object = e.next_on_object;
                    break;
                }
        }
    }
    terrains.erase(std::remove(terrains.begin(), terrains.end(), slot), terrains.end());
    e = Entry{};
    free_slots.push_back(slot);
    --live;
}

void PhysicsWorld::Impl::mark_dirty(int slot) {
    Entry& e = entries[slot];
    if (e.dirty) return;
    e.dirty = true;
    dirty.push_back(slot);
}

void PhysicsWorld::Impl::sync() {
    take_moved();
    // Refreshing neither lists nor drops anything but the slot at hand.
    for (int slot : dirty) {
        Entry& e = entries[slot];
        if (!e.dirty) continue;  // dropped since it was listed
        e.dirty = false;
        Collider* c = e.collider.get();
        if (!c || !c->is_active_and_enabled()) {
            drop(slot);
            continue;
        }
        refresh(slot, *c);
    }
    dirty.clear();
}

void PhysicsWorld::Impl::take_moved() {
    Engine& engine = *owner.engine_;
    if (engine.moved_objects.empty()) return;
    moved.swap(engine.moved_objects);
    for (Handle h : moved)
        if (Object* o = Ref<Object>(&engine, h).get()) take_moved_under(*o);
    for (Handle h : moved)
        if (Object* o = Ref<Object>(&engine, h).get()) o->clear_moved();
    moved.clear();
}

// The object's colliders and those of everything under it, but for objects listed themselves.
void PhysicsWorld::Impl::take_moved_under(Object& o) {
    for (int slot = o.physics_slot(); slot >= 0; slot = entries[slot].next_on_object)
        mark_dirty(slot);
    for (Object* child : o.children())
        if (!child->move_listed()) take_moved_under(*child);
}

Object* PhysicsWorld::Impl::object_of(const btCollisionObject* body) const {
    const int slot = body->getUserIndex();
    if (slot < 0 || static_cast<size_t>(slot) >= entries.size()) return nullptr;
    return entries[slot].object.get();
}

bool PhysicsWorld::Impl::under(const btCollisionObject* body, const Object* ancestor) const {
    for (const Object* p = object_of(body); p; p = p->parent())
        if (p == ancestor) return true;
    return false;
}

namespace {

// Below this many leaves a rebuild pairs them bottom up, which costs the cube of their number.
constexpr int kBottomUpLeaves = 16;

// Bodies join a tree one by one. Many of them in one place (coins stacked on a cell) grow it
// into a lopsided chain that every query nearby walks down, so it is rebuilt whenever it has
// doubled since the last time.
void balance(btDbvt& tree, int& balanced) {
    if (tree.m_leaves < balanced / 2) balanced = tree.m_leaves;
    if (tree.m_leaves <= 2 * balanced + 16) return;
    tree.optimizeTopDown(kBottomUpLeaves);
    balanced = tree.m_leaves;
}

struct ProxyList : btBroadphaseAabbCallback {
    std::vector<const btBroadphaseProxy*> found;
    bool process(const btBroadphaseProxy* proxy) override {
        found.push_back(proxy);
        return true;
    }
};

// The proxies of `broadphase` whose boxes overlap the box of `body` as its own broadphase has it.
const std::vector<const btBroadphaseProxy*>& near_proxies(btDbvtBroadphase& broadphase,
                                                          const btCollisionObject& body,
                                                          ProxyList& list) {
    list.found.clear();
    const btBroadphaseProxy* own = body.getBroadphaseHandle();
    broadphase.aabbTest(own->m_aabbMin, own->m_aabbMax, list);
    return list.found;
}

}  // namespace

void PhysicsWorld::Impl::tidy_solids() {
    // Bullet's step of a broadphase moves the bodies that have come to rest into its tree of
    // still bodies and tidies both trees; without deferred collision it looks for no pairs there.
    broadphase.m_deferedcollide = false;
    broadphase.calculateOverlappingPairs(&dispatcher);
    broadphase.m_deferedcollide = true;
}

void PhysicsWorld::Impl::balance_trees() {
    balance(volume_broadphase.m_sets[1], still_balanced);
    balance(broadphase.m_sets[1], solids_balanced);
}

void PhysicsWorld::Impl::find_still_solid_pairs() {
    // Pairs kept from the last pass while neither side changed.
    still_solid_pairs.erase(
        std::remove_if(still_solid_pairs.begin(), still_solid_pairs.end(),
                       [this](const VolumeOnSolid& p) {
                           const Entry& v = entries[p.volume];
                           const Entry& s = entries[p.solid];
                           return v.serial != p.volume_serial || s.serial != p.solid_serial ||
                                  !v.in_world || !s.in_world || v.group != TriggerMoved ||
                                  s.group != SolidStill ||
                                  std::max(v.changed_at, s.changed_at) >= passes;
                       }),
        still_solid_pairs.end());
    // New ones around what changed: a moved volume looks among the solids, a still solid that
    // joined among the volumes (unless the volume changed too, and so looked itself).
    ProxyList list;
    for (int slot : changed) {
        Entry& e = entries[slot];
        if (!e.used || e.listed_at != passes + 1) continue;  // dropped, or listed twice
        e.listed_at = 0;
        if (!e.in_world) continue;
        if (e.group == TriggerMoved) {
            for (const btBroadphaseProxy* p : near_proxies(broadphase, *e.body, list))
                if (p->m_collisionFilterGroup == SolidStill) {
                    const int solid =
                        static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex();
                    still_solid_pairs.push_back({slot, solid, e.serial, entries[solid].serial});
                }
        } else if (e.group == SolidStill) {
            for (const btBroadphaseProxy* p : near_proxies(volume_broadphase, *e.body, list)) {
                if (p->m_collisionFilterGroup != TriggerMoved) continue;
                const int volume =
                    static_cast<const btCollisionObject*>(p->m_clientObject)->getUserIndex();
                if (entries[volume].changed_at >= passes) continue;
                still_solid_pairs.push_back({volume, slot, entries[volume].serial, e.serial});
            }
        }
    }
    changed.clear();
}

void PhysicsWorld::Impl::find_overlaps(std::vector<TriggerPair>& out) {
    volumes.computeOverlappingPairs();
    tidy_solids();
    find_still_solid_pairs();
    balance_trees();
    btBroadphasePairArray& candidates = volumes.getPairCache()->getOverlappingPairArray();
    candidate_pairs = static_cast<size_t>(candidates.size()) + still_solid_pairs.size();
    tested.clear();
    auto consider = [&](int slot_a, int slot_b) {
        // Tested in the order the bodies entered the broadphase, as Bullet orders its pairs.
        if (entries[slot_a].inserted > entries[slot_b].inserted) std::swap(slot_a, slot_b);
        btCollisionObject* a = entries[slot_a].body.get();
        btCollisionObject* b = entries[slot_b].body.get();
        const Object* oa = object_of(a);
        const Object* ob = object_of(b);
        if (!oa || !ob || related(oa, ob)) return;
        TriggerPair p;
        p.a = slot_a;
        p.b = slot_b;
        if (entries[p.a].serial > entries[p.b].serial) std::swap(p.a, p.b);
        p.first = entries[p.a].serial;
        p.second = entries[p.b].serial;
        // A pair where neither body changed since the last pass touches as it did then (a moved
        // volume come to rest by a wall is not tested again at every step), and so does one that
        // went deep in and has only slid a little since (a character walking in a large volume).
        const Entry& ea = entries[p.a];
        const Entry& eb = entries[p.b];
        bool touching = false;
        const auto before = std::lower_bound(tested_before.begin(), tested_before.end(), p);
        const bool known = before != tested_before.end() && !(p < *before);
        if (known &&
            (std::max(ea.changed_at, eb.changed_at) < passes || still_inside(*before, ea, eb))) {
            p = *before;
            touching = p.touching;
        } else if (apart(*a, *b)) {
            touching = false;
        } else {
            TouchTest test;
            test.m_closestDistanceThreshold = kTouch;
            volumes.contactPairTest(a, b, test);
            touching = test.touching;
            if (touching && test.depth < kInfinity) {
                p.depth = test.depth;
                p.at_a = ea.pose.position;
                p.at_b = eb.pose.position;
                p.turn_a = ea.pose.rotation;
                p.turn_b = eb.pose.rotation;
                p.inserted_a = ea.inserted;
                p.inserted_b = eb.inserted;
            }
        }
        p.touching = touching;
        tested.push_back(p);
        if (touching) out.push_back(p);
    };
    for (int k = 0; k < candidates.size(); ++k)
        consider(static_cast<btCollisionObject*>(candidates[k].m_pProxy0->m_clientObject)
                     ->getUserIndex(),
                 static_cast<btCollisionObject*>(candidates[k].m_pProxy1->m_clientObject)
                     ->getUserIndex());
    for (const VolumeOnSolid& p : still_solid_pairs) consider(p.volume, p.solid);
    std::sort(tested.begin(), tested.end());
    tested.swap(tested_before);
    ++passes;
    std::sort(out.begin(), out.end());
}

void PhysicsWorld::Impl::dispatch(const std::vector<TriggerPair>& exits,
                                  const std::vector<TriggerPair>& enters) {
    struct Event {
        Ref<Collider> a, b;
        bool enter;
    };
    // Handlers may add and drop colliders; keep handles, not slots.
    std::vector<Event> events;
    events.reserve(exits.size() + enters.size());
    for (const TriggerPair& p : exits)
        events.push_back({entries[p.a].collider, entries[p.b].collider, false});
    for (const TriggerPair& p : enters)
        events.push_back({entries[p.a].collider, entries[p.b].collider, true});
    auto live_pair = [](const Event& ev, Collider*& a, Collider*& b) {
        a = ev.a.get();
        b = ev.b.get();
        return a && b && a->entry_ >= 0 && b->entry_ >= 0 && a->is_active_and_enabled() &&
               b->is_active_and_enabled();
    };
    Engine& engine = *owner.engine_;
    for (const Event& ev : events) {
        Collider* a;
        Collider* b;
        if (!live_pair(ev, a, b)) continue;
        engine.dispatch_trigger(a->object(), contact_about(*b), ev.enter);
        if (!live_pair(ev, a, b)) continue;
        engine.dispatch_trigger(b->object(), contact_about(*a), ev.enter);
    }
}

// --- PhysicsWorld ----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() {
    detach();
}

void PhysicsWorld::attach(Engine& engine) {
    if (engine_ == &engine) return;
    detach();
    if (PhysicsWorld* previous = of(engine)) previous->detach();
    engine_ = &engine;
    engine.physics_world_step = StepHook{this};
    engine.track_moved_objects = true;
    // Colliders enabled before the world was there.
    for (const auto& o : engine.objects())
        if (o->alive())
            for (Collider* c : o->get_all<Collider>())
                if (c->is_active_and_enabled()) add(*c);
}

void PhysicsWorld::detach() {
    if (!engine_) return;
    for (size_t i = 0; i < impl_->entries.size(); ++i) impl_->drop(static_cast<int>(i));
    impl_->pairs.clear();
    impl_->dirty.clear();
    impl_->changed.clear();
    impl_->still_solid_pairs.clear();
    if (of(*engine_) == this) {
        engine_->physics_world_step = nullptr;
        // Objects listed but never taken would not be listed again.
        for (Handle h : engine_->moved_objects)
            if (Object* o = Ref<Object>(engine_, h).get()) o->clear_moved();
        engine_->moved_objects.clear();
        engine_->track_moved_objects = false;
    }
    engine_ = nullptr;
}

PhysicsWorld* PhysicsWorld::of(const Engine& engine) {
    const StepHook* hook = engine.physics_world_step.target<StepHook>();
    return hook ? hook->world : nullptr;
}

void PhysicsWorld::add(Collider& c) {
    if (!engine_ || c.entry_ >= 0 || !c.attached() || &c.engine() != engine_) return;
    if (!c.is_active_and_enabled()) return;
    const int slot = impl_->allocate();
    Entry& e = impl_->entries[slot];
    e.used = true;
    e.serial = impl_->next_serial++;
    e.collider = engine_->ref(c);
    e.object = c.object().ref();
    e.next_on_object = c.object().physics_slot();
    c.object().set_physics_slot(slot);
    c.entry_ = slot;
    if (!c.has_reference_) {
        c.reference_ = c.pose();
        c.has_reference_ = true;
    }
    impl_->refresh(slot, c);
}

void PhysicsWorld::remove(Collider& c) {
    if (!engine_ || c.entry_ < 0) return;
    impl_->drop(c.entry_);
}

void PhysicsWorld::changed(Collider& c) {
    if (engine_ && c.entry_ >= 0) impl_->mark_dirty(c.entry_);
}

void PhysicsWorld::sync() {
    if (engine_) impl_->sync();
}

void PhysicsWorld::step() {
    if (!engine_) return;
    impl_->sync();
    std::vector<TriggerPair> now;
    impl_->find_overlaps(now);
    std::vector<TriggerPair> exits, enters;
    std::set_difference(impl_->pairs.begin(), impl_->pairs.end(), now.begin(), now.end(),
                        std::back_inserter(exits));
    std::set_difference(now.begin(), now.end(), impl_->pairs.begin(), impl_->pairs.end(),
                        std::back_inserter(enters));
    impl_->pairs = std::move(now);
    if (!exits.empty() || !enters.empty()) impl_->dispatch(exits, enters);
}

size_t PhysicsWorld::collider_count() const {
    return impl_->live;
}

size_t PhysicsWorld::overlap_count() const {
    return impl_->pairs.size();
}

size_t PhysicsWorld::candidate_pairs() const {
    return impl_->candidate_pairs;
}

}  // namespace kvx
