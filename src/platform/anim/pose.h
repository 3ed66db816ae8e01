#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace kvx {

class Object;

// Local transform values for one part of a model. A channel left empty is not animated, so the
// part keeps whatever value it had.
struct PartPose {
    std::string part;  // name of a descendant of the animated object; empty: the object itself
    std::optional<Vec3> position;
    std::optional<Quat> rotation;
    std::optional<Vec3> scale;
};

// What a clip gives at one moment: the parts it animates and their local transform values.
class Pose {
public:
    PartPose& part(std::string_view name);  // found, or added with no channel set
    const PartPose* find(std::string_view name) const;

    void set_position(std::string_view part_name, const Vec3& p) { part(part_name).position = p; }
    void set_rotation(std::string_view part_name, const Quat& q) { part(part_name).rotation = q; }
    void set_euler(std::string_view part_name, const Vec3& degrees);
    void set_scale(std::string_view part_name, const Vec3& s) { part(part_name).scale = s; }

    const std::vector<PartPose>& parts() const { return parts_; }
    PartPose& part_at(size_t index) { return parts_[index]; }  // index < parts().size()
    bool empty() const { return parts_.empty(); }
    void clear() { parts_.clear(); }

private:
    std::vector<PartPose> parts_;
};

// Mixes poses by weight. Each part channel ends as the weighted mean of the poses that animate
// it, so weights need not add up to 1. Poses come in layers, highest priority first: a layer
// takes its own total weight (at most 1) of what the layers above it left, and lower layers
// share the rest. A layer whose weights reach 1 hides every layer below it.
class PoseBlender {
public:
    void add(const Pose& pose, float weight);  // into the current layer; weight <= 0 is ignored
    void next_layer();                         // closes the current layer; the next ranks lower
    // Closes the last layer and writes the mix; the blender is empty afterwards.
    void finish(Pose& out);

private:
    struct Channel3 {
        Vec3 sum{0.0f};
        float weight = 0.0f;
    };
    struct ChannelQ {
        Quat sum{0.0f, 0.0f, 0.0f, 0.0f};
        float weight = 0.0f;
    };
    struct Part {
        std::string name;
        Channel3 position;
        ChannelQ rotation;
        Channel3 scale;
    };
    static Part& find_or_add(std::vector<Part>& parts, std::string_view name);

    std::vector<Part> layer_;
    std::vector<Part> total_;
};

// Finds the parts of a model (descendants of its root by name, depth first, active or not) and
// writes poses onto them. Each name is looked up once and kept as a handle; a part that is not
// there is not searched for again until forget(), a destroyed one is searched for once more.
class PartBinder {
public:
    void apply(Object& root, const Pose& pose);
    void forget() { entries_.clear(); }

private:
    struct Entry {
        std::string name;
        Ref<Object> object;
        bool missing = false;
    };
    Object* resolve(Object& root, std::string_view name);

    std::vector<Entry> entries_;
};

// The first descendant of root with the name (depth first), or nullptr.
Object* find_descendant(Object& root, std::string_view name);

}  // namespace kvx
