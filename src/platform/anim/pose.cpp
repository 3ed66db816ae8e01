/*
 * Holds poses by part name, mixes several into one and writes the result onto objects. PoseBlender
 * gathers weighted sums in layer_, folds each layer into total_ in next_layer(), and finish()
 * divides the totals out; layers must be closed from highest priority to lowest. Position,
 * rotation and scale are counted apart, so a pose that lacks a channel does not dilute it.
 * PartBinder then maps names to objects through a cache that serves one root until forget().
 */
#include "platform/anim/pose.h"

#include <algorithm>

#include "platform/core/object.h"

namespace kvx {

// --- Pose --------------------------------------------------------------------------------------

PartPose& Pose::part(std::string_view name) {
    // The reference returned is good until the next part is added or the pose is cleared.
    for (auto& p : parts_)
        if (p.part == name) return p;
    parts_.push_back(PartPose{std::string(name), {}, {}, {}});
    return parts_.back();
}

const PartPose* Pose::find(std::string_view name) const {
    for (const auto& p : parts_)
        if (p.part == name) return &p;
    return nullptr;
}

void Pose::set_euler(std::string_view part_name, const Vec3& degrees) {
    part(part_name).rotation = quat_from_euler(degrees);
}

// --- PoseBlender -------------------------------------------------------------------------------

PoseBlender::Part& PoseBlender::find_or_add(std::vector<Part>& parts, std::string_view name) {
    for (auto& p : parts)
        if (p.name == name) return p;
    parts.push_back(Part{std::string(name), {}, {}, {}});
    return parts.back();
}

namespace {

// Quaternions q and -q are the same turn; summing needs them on one side.
Quat aligned(const Quat& q, const Quat& reference) {
    // The first rotation meets an all-zero sum, whose dot product is 0, so it is taken unchanged.
    return glm::dot(q, reference) < 0.0f ? -q : q;
}

}  // namespace

void PoseBlender::add(const Pose& pose, float weight) {
    // The negated test turns away a NaN weight as well.
    if (!(weight > 0.0f)) return;
    for (const PartPose& pp : pose.parts()) {
        Part& p = find_or_add(layer_, pp.part);
        if (pp.position) {
            // Positions x = 2 at weight 1 and x = 6 at weight 3 give sum 20 and weight 4, a mean
            // of 5.
            p.position.sum += *pp.position * weight;
            p.position.weight += weight;
        }
        if (pp.rotation) {
            p.rotation.sum += aligned(*pp.rotation, p.rotation.sum) * weight;
            p.rotation.weight += weight;
        }
        if (pp.scale) {
            p.scale.sum += *pp.scale * weight;
            p.scale.weight += weight;
        }
    }
}

void PoseBlender::next_layer() {
    // The layer gets min(its weight, 1) of what is left on each channel.
    auto take = [](float layer_weight, float taken) {
        // With weight 0.25 above and 1 below, the upper layer takes 0.25 and the lower min(1, 1) *
        // 0.75 = 0.75.
        return std::min(layer_weight, 1.0f) * std::max(0.0f, 1.0f - taken);
    };
    for (const Part& lp : layer_) {
        Part& t = find_or_add(total_, lp.name);
        if (lp.position.weight > 0.0f) {
            const float share = take(lp.position.weight, t.position.weight);
            // The sum over its weight is the layer's mean, scaled here by its share, so layer
            // weights beyond 1 add no strength.
            t.position.sum += lp.position.sum * (share / lp.position.weight);
            t.position.weight += share;
        }
        if (lp.rotation.weight > 0.0f) {
            const float share = take(lp.rotation.weight, t.rotation.weight);
            t.rotation.sum +=
                aligned(lp.rotation.sum, t.rotation.sum) * (share / lp.rotation.weight);
            t.rotation.weight += share;
        }
        if (lp.scale.weight > 0.0f) {
            const float share = take(lp.scale.weight, t.scale.weight);
            t.scale.sum += lp.scale.sum * (share / lp.scale.weight);
            t.scale.weight += share;
        }
    }
    layer_.clear();
}

void PoseBlender::finish(Pose& out) {
    next_layer();
    out.clear();
    for (const Part& t : total_) {
        PartPose& pp = out.part(t.name);
        if (t.position.weight > 0.0f) pp.position = t.position.sum / t.position.weight;
        if (t.rotation.weight > 0.0f) {
            const float len = glm::length(t.rotation.sum);
            // A sum near zero has no direction; the channel then stays unset and the part keeps
            // its rotation.
            if (len > 1e-8f) pp.rotation = t.rotation.sum / len;
        }
        if (t.scale.weight > 0.0f) pp.scale = t.scale.sum / t.scale.weight;
    }
    total_.clear();
}

// --- PartBinder --------------------------------------------------------------------------------

Object* find_descendant(Object& root, std::string_view name) {
    for (Object* c : root.children()) {
        // A child is tested before its own descendants, and those before its next sibling; root
        // itself is not tested.
        if (c->name() == name) return c;
        if (Object* deeper = find_descendant(*c, name)) return deeper;
    }
    return nullptr;
}

Object* PartBinder::resolve(Object& root, std::string_view name) {
    if (name.empty()) return &root;
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.name == name; });
    if (it == entries_.end()) {
        entries_.push_back(Entry{std::string(name), {}, false});
        // push_back may move the entries, so the iterator is taken afresh.
        it = entries_.end() - 1;
    }
    if (Object* o = it->object.get()) return o;
    // Spares walking the whole tree again each frame for a part that is not there.
    if (it->missing) return nullptr;
    Object* found = find_descendant(root, name);
    if (found)
        it->object = found->ref();
    else
        it->missing = true;
    return found;
}

void PartBinder::apply(Object& root, const Pose& pose) {
    for (const PartPose& pp : pose.parts()) {
        Object* o = resolve(root, pp.part);
        if (!o) continue;
        if (pp.position) o->set_local_position(*pp.position);
        if (pp.rotation) o->set_local_rotation(*pp.rotation);
        if (pp.scale) o->set_local_scale(*pp.scale);
    }
}

}  // namespace kvx
