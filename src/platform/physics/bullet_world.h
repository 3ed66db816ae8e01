#pragma once

// The Bullet side of the physics world; included only by the physics layer's own sources.

#include <btBulletCollisionCommon.h>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace kvx::physics_detail {

inline btVector3 to_bt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 to_vec(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion to_bt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}

// Broadphase groups. The masks let a pair through only when one side is a trigger and one side
// has moved, so pairs of still colliders cost nothing and report nothing. Solids and trigger
// volumes live in two worlds (see PhysicsWorld::Impl), so these masks matter only among the
// volumes and the stand-ins of the moved solids.
enum Group : int {
    TriggerMoved = 1 << 6,
    TriggerStill = 1 << 7,
    SolidMoved = 1 << 8,
    SolidStill = 1 << 9,
    QueryGroup = 1 << 10,  // ray casts and sweeps
};
inline constexpr int kSolids = SolidMoved | SolidStill;
inline constexpr int kTriggers = TriggerMoved | TriggerStill;

inline int group_of(bool trigger, bool moved) {
    if (trigger) return moved ? TriggerMoved : TriggerStill;
    return moved ? SolidMoved : SolidStill;
}

inline int mask_of(int group) {
    switch (group) {
        case TriggerMoved:
            return kTriggers | kSolids | QueryGroup;
        case TriggerStill:
            return TriggerMoved | SolidMoved | QueryGroup;
        case SolidMoved:
            return kTriggers | QueryGroup;
        default:
            return TriggerMoved | QueryGroup;  // SolidStill
    }
}

// What a collider's Bullet shape was built from; a change means a rebuild.
struct ShapeKey {
    ColliderShape shape = ColliderShape::Box;
    Vec3 half_extents{0.0f};
    float radius = 0.0f;
    float height = 0.0f;
    const void* mesh = nullptr;
    const void* grid = nullptr;
    Vec3 scale{1.0f};
    bool trigger = false;
    bool operator==(const ShapeKey&) const = default;
};
ShapeKey key_of(const Collider& collider, const Vec3& scale);

// A Bullet shape with the data it reads from (members in destruction order, shape first).
struct BuiltShape {
    std::shared_ptr<const TriangleMesh> mesh;
    std::shared_ptr<const HeightGrid> grid;
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::unique_ptr<btCollisionShape> shape;
    Vec3 offset{0.0f};  // from the collider's centre to the shape's origin, unscaled local units
};
// The shape for a collider at a scale; no shape, with the reason in `error`, for unusable data.
BuiltShape build_shape(const Collider& collider, const Vec3& scale, std::string& error);

btTransform body_transform(const ColliderPose& pose, const Vec3& offset);

// One collider taking part, by slot.
struct Entry {
    bool used = false;
    uint64_t serial = 0;  // order of joining; never reused
    Ref<Collider> collider;
    Ref<Object> object;
    ShapeKey key;
    bool has_key = false;
    BuiltShape shape;
    std::unique_ptr<btCollisionObject> body;
    // A moved solid's stand-in among the trigger volumes, on the same shape and place.
    std::unique_ptr<btCollisionObject> stand_in;
    bool in_world = false;
    uint64_t inserted = 0;     // order of (re)entering the broadphase; pairs are tested in it
    bool dirty = false;        // listed in Impl::dirty
    uint64_t changed_at = 0;   // Impl::passes when the body was last placed or (re)added
    uint64_t listed_at = 0;    // Impl::passes + 1 when listed in Impl::changed
    int next_on_object = -1;  // the slot of the object's next collider
    int group = 0;
    ColliderPose pose;  // where the body was last placed
};

// A trigger overlap, by the serials of its colliders (first < second) and their slots.
struct TriggerPair {
    uint64_t first = 0;
    uint64_t second = 0;
    int a = -1;
    int b = -1;
    bool touching = false;  // as tested (kept for pairs tested but not overlapping)
    // At the last contact test: how far the bodies went into each other (0 when they did not),
    // where they stood and which broadphase entries they were. Bodies that only slid by less
    // than half of it since, without turning, still overlap.
    float depth = 0.0f;
    Vec3 at_a{0.0f}, at_b{0.0f};
    Quat turn_a{1.0f, 0.0f, 0.0f, 0.0f}, turn_b{1.0f, 0.0f, 0.0f, 0.0f};
    uint64_t inserted_a = 0, inserted_b = 0;
    bool operator<(const TriggerPair& o) const {
        return first != o.first ? first < o.first : second < o.second;
    }
};

// A moved trigger volume and a still solid near it, by slot and serial.
struct VolumeOnSolid {
    int volume = -1;
    int solid = -1;
    uint64_t volume_serial = 0;
    uint64_t solid_serial = 0;
};

}  // namespace kvx::physics_detail

namespace kvx {

// Two collision worlds. `world` holds the solids alone and answers the queries (ray casts,
// sweeps, contacts), so the mover and the rays that leave volumes out never walk past one; it
// looks for no pairs. `volumes` holds the trigger volumes and a stand-in for every solid that
// has moved: its broadphase finds the pairs of a volume with a moved body. A moved volume finds
// the still solids it comes near in `world` itself (Impl::find_still_solid_pairs), so the pair
// search of a moving body never walks past the still solids.
struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    // Slots and bodies.
    int allocate();
    void refresh(int slot, Collider& collider);
    void rebuild(int slot, Collider& collider, const ColliderPose& pose,
                 const physics_detail::ShapeKey& key);
    void set_in_world(int slot, bool in);
    void note_changed(int slot);
    btCollisionWorld& home_of(const physics_detail::Entry& entry);
    void drop(int slot);
    void mark_dirty(int slot);
    // Lists the colliders of the objects moved since the last sync, then refreshes what is
    // listed. Costs nothing when nothing moved.
    void sync();
    void take_moved();
    void take_moved_under(Object& object);

    void tidy_solids();
    void balance_trees();

    // Triggers.
    void find_overlaps(std::vector<physics_detail::TriggerPair>& out);
    void find_still_solid_pairs();
    void dispatch(const std::vector<physics_detail::TriggerPair>& exits,
                  const std::vector<physics_detail::TriggerPair>& enters);

    // The object a body belongs to, and whether it is `ancestor` or lies under it.
    Object* object_of(const btCollisionObject* body) const;
    bool under(const btCollisionObject* body, const Object* ancestor) const;

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;  // solids
    btCollisionWorld world;
    btDbvtBroadphase volume_broadphase;  // trigger volumes and moved solids' stand-ins
    btCollisionWorld volumes;
    std::vector<physics_detail::Entry> entries;
    std::vector<int> free_slots;
    size_t live = 0;
    uint64_t next_serial = 1;
    std::vector<physics_detail::TriggerPair> pairs;  // overlaps in progress, sorted
    std::vector<int> dirty;                          // slots to refresh at the next sync
    std::vector<Handle> moved;                       // scratch for the engine's moved objects
    std::vector<int> terrains;                       // slots of heightfields
    int still_balanced = 0;                          // still volumes at the last rebalance
    int solids_balanced = 0;                         // still solids at the last rebalance
    uint64_t insertions = 0;                         // bodies (re)entered so far
    std::vector<int> changed;  // slots placed or (re)added since the last pass
    // Pairs of a moved volume and a still solid whose boxes overlap, kept while neither changes
    // (what the broadphase's pair cache does for the pairs in `volumes`).
    std::vector<physics_detail::VolumeOnSolid> still_solid_pairs;
    size_t candidate_pairs = 0;                      // at the last step
    uint64_t passes = 0;                             // overlap passes done
    std::vector<physics_detail::TriggerPair> tested, tested_before;  // this pass's, the last's
};

}  // namespace kvx
