// Ray casts, capsule sweeps and contacts, and terrain heights.
#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/bullet_world.h"

namespace kvx {

using namespace physics_detail;

namespace {

// Compared with the dot product of two unit vectors, so 0.01 means within about 0.6 degrees of
// parallel.
constexpr float kGrazing = 0.01f;  // hits this close to parallel do not oppose the motion

// Keeps the nearest hit and passes over `ignore` with everything under it in the object tree. A
// null `ignore` leaves nothing out beyond the group filter.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, const PhysicsWorld::Impl& impl,
                const Object* ignore)
        : ClosestRayResultCallback(from, to), impl_(impl), ignore_(ignore) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // The base tests groups and masks first, which spares filtered bodies the walk up their
        // parents.
        if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
        return !ignore_ ||
               !impl_.under(static_cast<const btCollisionObject*>(proxy->m_clientObject), ignore_);
    }
    const PhysicsWorld::Impl& impl_;
    const Object* ignore_;
};

// Keeps the nearest hit that opposes the motion. dir_ comes from normalising to - from, so the two
// ends must differ; sweep_capsule turns back moves that are too short before it builds this.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, const PhysicsWorld::Impl& impl,
                  const Object* ignore)
        : ClosestConvexResultCallback(from, to),
          impl_(impl),
          ignore_(ignore),
          dir_((to - from).normalized()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
        return !ignore_ ||
               !impl_.under(static_cast<const btCollisionObject*>(proxy->m_clientObject), ignore_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool in_world) override {
        // With in_world false the normal is in the hit body's own axes and has to be rotated
        // before it can be compared with dir_, a world direction.
        btVector3 n = in_world ? result.m_hitNormalLocal
                               : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                     result.m_hitNormalLocal;
        // A zero normal cannot be normalised. Returning the unchanged fraction drops this hit and
        // lets the sweep go on looking for others.
        if (n.fuzzyZero()) return m_closestHitFraction;
        n.normalize();
        if (n.dot(dir_) > 0) n = -n;  // triangles face either way
        // Sliding along a surface already touched is not a hit.
        if (n.dot(dir_) > -kGrazing) return m_closestHitFraction;
        // The normal is in world axes by now, so the base is told true; with false it would rotate
        // it a second time.
        result.m_hitNormalLocal = n;
        return ClosestConvexResultCallback::addSingleResult(result, true);
    }
    const PhysicsWorld::Impl& impl_;
    const Object* ignore_;
    btVector3 dir_;
};

// Collects the points nearer than the threshold instead of a single best one. out_ refers to the
// caller's vector, which must outlive the test.
struct ContactCallback : btCollisionWorld::ContactResultCallback {
    ContactCallback(const PhysicsWorld::Impl& impl, const btCollisionObject* probe,
                    const Object* ignore, float threshold, std::vector<PhysicsWorld::Contact>& out)
        : impl_(impl), probe_(probe), ignore_(ignore), threshold_(threshold), out_(out) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ContactResultCallback::needsCollision(proxy)) return false;
        return !ignore_ ||
               !impl_.under(static_cast<const btCollisionObject*>(proxy->m_clientObject), ignore_);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int,
                             int, const btCollisionObjectWrapper*, int, int) override {
        if (point.getDistance() >= threshold_) return 0;  // Bullet may pass on farther points
        // The normal points from the second body to the first.
        btVector3 n = point.m_normalWorldOnB;
        // The probe may come as either body of the pair. Turned this way, the normal points from
        // the solid to the probe, the direction that parts them.
        if (first->getCollisionObject() != probe_) n = -n;
        out_.push_back({to_vec(n), point.getDistance()});
        return 0;
    }
    const PhysicsWorld::Impl& impl_;
    const btCollisionObject* probe_;
    const Object* ignore_;
    float threshold_;
    std::vector<PhysicsWorld::Contact>& out_;
};

// The box around everything in a broadphase; false when it holds nothing.
bool bounds_of(btDbvtBroadphase& broadphase, btVector3& lo, btVector3& hi) {
    // On false, lo and hi keep the values the caller gave them.
    if (broadphase.m_sets[0].empty() && broadphase.m_sets[1].empty()) return false;
    broadphase.getBroadphaseAabb(lo, hi);
    return true;
}

// half_height runs from the centre to the tip, cap included, while Bullet wants the distance
// between the cap centres: radius 0.5 and half_height 0.9 give 2 * (0.9 - 0.5) = 0.8. A
// half_height below the radius is raised to it, which makes a ball.
btCapsuleShape capsule_shape(const PhysicsWorld::Capsule& c) {
    const float r = std::max(c.radius, 1e-4f);
    const float half = std::max(c.half_height, r);
    return btCapsuleShape(r, 2.0f * (half - r));
}

}  // namespace

std::optional<RayHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction,
                                            float max_distance, TriggerQuery triggers) {
    // Takes in moves made since the last sync. cast_solid_ray is const and does not do this, so it
    // finds bodies where the last sync left them.
    sync();
    const int mask = kSolids | (triggers == TriggerQuery::Hit ? kTriggers : 0);
    return cast_ray(origin, direction, max_distance, mask, nullptr);
}

std::optional<RayHit> PhysicsWorld::cast_solid_ray(const Vec3& origin, const Vec3& direction,
                                                   float max_distance, const Object* ignore) const {
    return cast_ray(origin, direction, max_distance, kSolids, ignore);
}

std::optional<RayHit> PhysicsWorld::cast_ray(const Vec3& origin, const Vec3& direction,
                                             float max_distance, int mask,
                                             const Object* ignore) const {
    if (!engine_ || impl_->live == 0) return std::nullopt;
    const float len = glm::length(direction);
    // The negated comparisons turn away NaN as well as zero and negative values.
    if (!(len > 1e-8f) || !(max_distance > 0.0f) || !std::isfinite(len)) return std::nullopt;
    const Vec3 dir = direction / len;
    // An unlimited ray ends just past everything there is (Bullet needs an end point).
    const bool volumes = (mask & kTriggers) != 0;
    btVector3 lo(0, 0, 0), hi(0, 0, 0);
    if (!bounds_of(impl_->broadphase, lo, hi)) bounds_of(impl_->volume_broadphase, lo, hi);
    btVector3 vlo, vhi;
    if (volumes && bounds_of(impl_->volume_broadphase, vlo, vhi)) {
        lo.setMin(vlo);
        hi.setMax(vhi);
    }
    const Vec3 centre = to_vec((lo + hi) * 0.5f);
    const float reach = glm::length(origin - centre) + 0.5f * to_vec(hi - lo).length() + 1.0f;
    const float length = std::min(max_distance, reach);
    const btVector3 from = to_bt(origin);
    const btVector3 to = to_bt(origin + dir * length);
    // Solids and trigger volumes are in two worlds; the nearer hit of the two.
    RayCallback cb(from, to, *impl_, ignore);
    // Bullet checks filters both ways, so a body is tested only if its own mask admits QueryGroup
    // too.
    cb.m_collisionFilterGroup = QueryGroup;
    cb.m_collisionFilterMask = mask & kSolids;
    if (mask & kSolids) impl_->world.rayTest(from, to, cb);
    RayCallback volume_cb(from, to, *impl_, ignore);
    volume_cb.m_collisionFilterGroup = QueryGroup;
    volume_cb.m_collisionFilterMask = mask & kTriggers;
    if (volumes) impl_->volumes.rayTest(from, to, volume_cb);
    // Both casts share the same end points, so their fractions compare directly: a volume at 0.25
    // beats a solid at 0.4. On a tie the solid wins.
    const RayCallback& best =
        volume_cb.hasHit() &&
                (!cb.hasHit() || volume_cb.m_closestHitFraction < cb.m_closestHitFraction)
            ? volume_cb
            : cb;
    if (!best.hasHit()) return std::nullopt;
    // The user index is the body's slot in entries, set when the body was built.
    const Entry& e = impl_->entries[best.m_collisionObject->getUserIndex()];
    RayHit hit;
    hit.object = e.object;
    hit.collider = e.collider;
    // dir has unit length, so this is in world units whatever the length of `direction`: fraction
    // 0.25 of a 20 unit ray is 5.
    hit.distance = best.m_closestHitFraction * length;
    hit.point = origin + dir * hit.distance;
    Vec3 n = to_vec(best.m_hitNormalWorld);
    const float nl = glm::length(n);
    // A zero normal is replaced by the way back along the ray. The next line turns the normal to
    // face the ray's origin, whichever way the surface was wound.
    n = nl > 0.0f ? n / nl : -dir;
    hit.normal = glm::dot(n, dir) > 0.0f ? -n : n;
    return hit;
}

// Sweeps an upright capsule's centre from `from` to `to` against solids only. It does not sync, so
// a caller that needs current positions must do so first, as sphere_cast does.
std::optional<PhysicsWorld::SweepHit> PhysicsWorld::sweep_capsule(const Capsule& capsule,
                                                                  const Vec3& from,
                                                                  const Vec3& to) const {
    if (!engine_) return std::nullopt;
    const float length = glm::length(to - from);
    // Without a usable length there is no direction to judge normals by, so a capsule that stays
    // put reports no hit, even when it touches something.
    if (!(length > 1e-7f)) return std::nullopt;
    btCapsuleShape shape = capsule_shape(capsule);
    const btTransform start(btQuaternion::getIdentity(), to_bt(from));
    const btTransform end(btQuaternion::getIdentity(), to_bt(to));
    SweepCallback cb(start.getOrigin(), end.getOrigin(), *impl_, capsule.ignore);
    cb.m_collisionFilterGroup = QueryGroup;
    cb.m_collisionFilterMask = kSolids;
    impl_->world.convexSweepTest(&shape, start, end, cb);
    if (!cb.hasHit()) return std::nullopt;
    SweepHit hit;
    hit.point = to_vec(cb.m_hitPointWorld);
    hit.normal = to_vec(cb.m_hitNormalWorld);
    // How far the centre travels before contact: fraction 0.25 of a 2 unit move is 0.5.
    hit.distance = cb.m_closestHitFraction * length;
    return hit;
}

// Tests the capsule where it stands, without a sync. A contact's distance is negative where the
// capsule is inside a solid and positive where there is still a gap.
std::vector<PhysicsWorld::Contact> PhysicsWorld::capsule_contacts(const Capsule& capsule,
                                                                  const Vec3& centre,
                                                                  float threshold) const {
    std::vector<Contact> out;
    if (!engine_) return out;
    btCapsuleShape shape = capsule_shape(capsule);
    // The probe is never added to the world, so it needs no removal and other queries cannot find
    // it.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(centre)));
    ContactCallback cb(*impl_, &probe, capsule.ignore, threshold, out);
    cb.m_collisionFilterGroup = QueryGroup;
    cb.m_collisionFilterMask = kSolids;
    // Makes Bullet look for points across a gap of up to this size; the callback then cuts off at
    // the same value.
    cb.m_closestDistanceThreshold = threshold;
    impl_->world.contactTest(&probe, cb);
    return out;
}

// Gives the highest terrain surface at (x, z), or nothing when no terrain covers the point.
std::optional<float> PhysicsWorld::terrain_height(float x, float z) const {
    std::optional<float> best;
    for (int slot : impl_->terrains) {
        const Entry& e = impl_->entries[slot];
        // A terrain whose rebuild failed can still be listed, but has no body and no usable shape.
        if (!e.used || !e.body) continue;
        const Collider* c = e.collider.get();
        // The collider may have been disabled or given another shape since the last sync, so its
        // present state is checked as well.
        if (!c || c->shape != ColliderShape::Heightfield || !c->is_active_and_enabled()) continue;
        const HeightGrid& grid = *e.shape.grid;
        const Object& o = c->object();
        // Grid coordinates start at sample (0, 0), so the collider's centre offset is taken off
        // here and added back before the return to world space.
        const Vec3 local = o.inverse_transform_point(Vec3(x, 0.0f, z)) - c->center;
        if (!grid.contains(local.x, local.z)) continue;
        const float h = grid.height_at(local.x, local.z);
        // Going back through the object's transform applies its scale and position: with no offset
        // or rotation, h = 2 under a Y scale of 3 at height 10 gives 16.
        const float world_y = o.transform_point(Vec3(local.x, h, local.z) + c->center).y;
        if (!best || world_y > *best) best = world_y;
    }
    return best;
}

}  // namespace kvx
