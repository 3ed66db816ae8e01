#include "platform/physics/character_mover.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"

namespace kvx {

namespace {

constexpr float kEps = 1e-4f;
constexpr float kTiny = 1e-6f;
constexpr int kSlideIterations = 4;
constexpr int kRecoverIterations = 4;
constexpr float kLedgeReach = 0.02f;  // how far past a corner the ledge probe looks
constexpr float kLedgeRise = 0.05f;   // ... and from how high above it
const Vec3 kUp(0.0f, 1.0f, 0.0f);

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// One move worked out against the world: an optional lift for stepping, the slide along the
// ground plane, then the way down.
class MoveSolver {
public:
    struct Outcome {
        Vec3 centre{0.0f};
        int contacts = 0;
        bool valid = true;
    };

    MoveSolver(const PhysicsWorld& world, const PhysicsWorld::Capsule& capsule, float skin,
               float slope_limit, float step_offset)
        : world_(world),
          capsule_(capsule),
          skin_(std::max(skin, kEps)),
          walk_cos_(std::cos(glm::radians(std::clamp(slope_limit, 0.0f, 90.0f)))),
          step_(std::max(step_offset, 0.0f)) {}

    // Out of anything the capsule has been pushed or teleported into, back to a skin's gap.
    Vec3 recover(Vec3 c) const {
        for (int i = 0; i < kRecoverIterations; ++i) {
            const float reach = 0.5f * skin_;
            const auto contacts = world_.capsule_contacts(capsule_, c, reach);
            const PhysicsWorld::Contact* deepest = nullptr;
            for (const auto& k : contacts)
                if (!deepest || k.distance < deepest->distance) deepest = &k;
            if (!deepest) break;
            c += deepest->normal * (skin_ - deepest->distance);
        }
        return c;
    }

    // With `lift`, the capsule first rises by the step offset so that it passes over low
    // ledges; the attempt is invalid when the way down then lands on anything but ground no
    // higher than a step.
    Outcome attempt(Vec3 c, const Vec3& d, bool lift) const {
        Outcome out;
        const float foot = c.y - capsule_.half_height;
        float lifted = 0.0f;
        if (lift) {
            lifted = rise(c, step_, nullptr);
        } else if (d.y > 0.0f) {
            rise(c, d.y, &out.contacts);
        }
        slide(c, Vec3(d.x, 0.0f, d.z), out.contacts);
        if (lift || d.y <= 0.0f) {
            if (descend(c, lifted + std::max(-d.y, 0.0f), lift, foot, out.contacts) ==
                Descent::Rejected) {
                out.valid = false;
                return out;
            }
        }
        out.centre = c;
        return out;
    }

private:
    enum class Descent { Free, Grounded, Rejected };

    bool walkable(const Vec3& n) const { return n.y >= walk_cos_ - kEps; }

    // Travel toward a hit that leaves a skin's gap along its normal, within [0, limit].
    float advance(const PhysicsWorld::SweepHit& hit, const Vec3& dir, float limit) const {
        const float approach = std::max(-glm::dot(dir, hit.normal), kEps);
        return std::clamp(hit.distance - skin_ / approach, 0.0f, std::min(limit, hit.distance));
    }

    float rise(Vec3& c, float distance, int* contacts) const {
        float t = distance;
        if (auto hit = world_.sweep_capsule(capsule_, c, c + kUp * distance)) {
            t = advance(*hit, kUp, distance);
            if (contacts) *contacts |= move_contact::Above;
        }
        c.y += t;
        return t;
    }

    // Collide and slide: walls (and slopes too steep) take away the motion into them, gentle
    // slopes turn it along themselves.
    void slide(Vec3& c, const Vec3& motion, int& contacts) const {
        Vec3 remaining = motion;
        Vec3 last_plane(0.0f);
        bool have_plane = false;
        for (int i = 0; i < kSlideIterations; ++i) {
            const float len = glm::length(remaining);
            if (len < kTiny) break;
            const Vec3 dir = remaining / len;
            const auto hit = world_.sweep_capsule(capsule_, c, c + remaining);
            if (!hit) {
                c += remaining;
                break;
            }
            const float t = advance(*hit, dir, len);
            c += dir * t;
            Vec3 plane = hit->normal;
            if (!walkable(plane)) {
                contacts |= plane.y < -kEps ? move_contact::Above : move_contact::Sides;
                const Vec3 flat(plane.x, 0.0f, plane.z);
                const float fl = glm::length(flat);
                if (fl > kEps) plane = flat / fl;
            }
            Vec3 leftover = dir * (len - t);
            leftover -= plane * glm::dot(leftover, plane);
            if (have_plane && glm::dot(leftover, last_plane) < 0.0f) {
                // Into the previous wall again: follow the crease between the two.
                Vec3 crease = glm::cross(last_plane, plane);
                const float cl = glm::length(crease);
                leftover = cl > kEps ? (crease / cl) * glm::dot(leftover, crease / cl) : Vec3(0.0f);
            }
            if (glm::dot(leftover, motion) <= 0.0f) break;  // never turn back
            last_plane = plane;
            have_plane = true;
            remaining = leftover;
        }
    }

    // A corner the capsule rests on counts as ground when just past it lies a walkable top at
    // the corner's height (the edge of a ledge, not a steep face).
    bool ledge(const PhysicsWorld::SweepHit& hit, const Vec3& c) const {
        Vec3 out(hit.point.x - c.x, 0.0f, hit.point.z - c.z);
        const float l = glm::length(out);
        if (l < kEps) return false;
        out /= l;
        const Vec3 origin = hit.point + out * kLedgeReach + kUp * kLedgeRise;
        const auto top = world_.cast_solid_ray(origin, -kUp, 2.0f * kLedgeRise, capsule_.ignore);
        return top && walkable(top->normal) &&
               std::abs(top->point.y - hit.point.y) <= 0.6f * kLedgeRise;
    }

    // Down by `distance`, probing a little further so that ground within a skin is found;
    // steep faces are slid down.
    Descent descend(Vec3& c, float distance, bool lifted, float foot, int& contacts) const {
        const float probe = 2.0f * skin_ + 10.0f * kEps;
        Vec3 remaining = -kUp * distance;
        bool first = true;
        for (int i = 0; i < kSlideIterations; ++i) {
            const float len = glm::length(remaining);
            if (len < kTiny && !first) break;
            const Vec3 dir = len >= kTiny ? remaining / len : -kUp;
            const auto hit = world_.sweep_capsule(capsule_, c, c + dir * (len + probe));
            if (!hit) {
                c += dir * len;
                return Descent::Free;
            }
            const float approach = std::max(-glm::dot(dir, hit->normal), kEps);
            const float t = std::clamp(hit->distance - skin_ / approach, 0.0f, len);
            if ((hit->distance - t) * approach > 1.5f * skin_ + kEps) {  // not touching
                c += dir * len;
                return Descent::Free;
            }
            c += dir * t;
            const bool ground = walkable(hit->normal) || ledge(*hit, c);
            if (lifted && first && (!ground || hit->point.y > foot + step_ + 0.01f))
                return Descent::Rejected;
            if (ground) {
                contacts |= move_contact::Below;
                return Descent::Grounded;
            }
            contacts |= move_contact::Sides;
            Vec3 leftover = dir * (len - t);
            leftover -= hit->normal * glm::dot(leftover, hit->normal);
            if (leftover.y > -kTiny) return Descent::Free;
            remaining = leftover;
            first = false;
        }
        return Descent::Free;
    }

    const PhysicsWorld& world_;
    PhysicsWorld::Capsule capsule_;
    float skin_;
    float walk_cos_;
    float step_;
};

}  // namespace

CharacterMover::CharacterMover() {
    shape = ColliderShape::Capsule;
    upright_ = true;
}

int CharacterMover::move(const Vec3& displacement) {
    if (!is_active_and_enabled()) return 0;
    Engine& e = engine();
    Object& o = object();
    if (!finite(displacement)) {
        e.log().error("CharacterMover on \"" + o.name() + "\": displacement is not finite");
        return contacts_;
    }
    const Time& time = e.time();
    const float dt = time.in_physics_step ? time.fixed_delta_time : time.delta_time;
    const Vec3 start = o.position();
    Vec3 moved_by = displacement;
    PhysicsWorld* world = PhysicsWorld::of(e);
    if (!world) {
        contacts_ = 0;
    } else {
        world->sync();
        const ColliderPose p = pose();
        PhysicsWorld::Capsule capsule;
        capsule.radius = std::max(std::abs(radius) * std::max(p.scale.x, p.scale.z), 1e-3f);
        capsule.half_height = std::max(0.5f * std::abs(height) * p.scale.y, capsule.radius);
        capsule.ignore = &o;
        const MoveSolver solver(*world, capsule, skin_width, slope_limit, step_offset);
        const Vec3 c = solver.recover(p.position);
        const bool step = step_offset > 0.0f && displacement.y <= 0.0f &&
                          glm::length(Vec3(displacement.x, 0.0f, displacement.z)) > kTiny;
        MoveSolver::Outcome r = solver.attempt(c, displacement, step);
        if (!r.valid) r = solver.attempt(c, displacement, false);
        contacts_ = r.contacts;
        moved_by = r.centre - p.position;
    }
    o.set_position(start + moved_by);
    velocity_ = dt > 0.0f ? moved_by / dt : Vec3(0.0f);
    return contacts_;
}

}  // namespace kvx
