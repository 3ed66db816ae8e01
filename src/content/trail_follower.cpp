#include "content/trail_follower.h"

#include <optional>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "player/UltimateController.h"
#include "scripted/armed_figures.h"

namespace content {
namespace {

constexpr float kStride = 0.15f;    // metres between two remembered points
constexpr float kKeepExtra = 3.0f;  // metres of trail kept beyond the gap

float flat_distance(const kvx::Vec3& a, const kvx::Vec3& b) {
    return glm::length(kvx::Vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

void TrailFollower::after_frame() {
    UltimateController* active = UltimateController::Instance.get();
    if (!active) return;
    if (leader_.get() != active) {
        // Not yet following, or the spawner swapped the character: only a near player counts.
        if (!leader_ &&
            flat_distance(active->object().position(), object().position()) > wakeDistance)
            return;
        start(*active);
    }
    walk(active->object().position());
}

void TrailFollower::start(UltimateController& leader) {
    leader_ = engine().ref(leader);
    object().set_parent(&leader.object(), true);
    if (auto* clips = object().get<reporterAnimations>()) clips->CRC = leader_;
    standing_ = object().position();
    if (trail_.empty()) trail_.push_back(standing_);
}

void TrailFollower::walk(const kvx::Vec3& leader) {
    if (flat_distance(trail_.back(), leader) >= kStride) trail_.push_back(leader);
    // From the player back along the trail to the point `gap` behind it.
    float behind = flat_distance(leader, trail_.back());
    kvx::Vec3 from = leader;  // the walked point just ahead of where the figure goes
    std::optional<kvx::Vec3> at;
    size_t i = trail_.size();
    while (i > 0) {
        const kvx::Vec3& point = trail_[i - 1];
        const float step = flat_distance(from, point);
        if (behind + step >= gap && step > 0.0f) {
            at = from + (point - from) * ((gap - behind) / step);
            break;
        }
        behind += step;
        from = point;
        --i;
    }
    kvx::Object& o = object();
    if (!at) {
        o.set_position(standing_);  // the player has not gone far enough yet: stand
        return;
    }
    // Forget what lies well behind.
    float kept = 0.0f;
    for (size_t k = i; k > 1; --k) kept += flat_distance(trail_[k - 1], trail_[k - 2]);
    while (kept > kKeepExtra && trail_.size() > 2 && i > 1) {
        kept -= flat_distance(trail_[0], trail_[1]);
        trail_.pop_front();
        --i;
    }
    kvx::Vec3 heading = from - *at;
    heading.y = 0.0f;
    if (glm::length(heading) > 0.01f && flat_distance(standing_, *at) > 1e-4f)
        o.set_rotation(kvx::look_rotation(glm::normalize(heading)));
    standing_ = *at;
    o.set_position(standing_);
}

}  // namespace content
