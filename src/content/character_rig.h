#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/model_part.h"
#include "platform/anim/clip.h"
#include "platform/core/math.h"

namespace kvx {
class Engine;
class Object;
}  // namespace kvx

// Building the characters' models from named parts, and their clips as motions of those parts
// around the pose the model was built in.
namespace content::rig {

using ClipPtr = std::shared_ptr<const kvx::AnimationClip>;

struct MotionSet;

// 0xRRGGBB (and an alpha) as a part colour.
kvx::Vec4 rgb(uint32_t hex, float alpha = 1.0f);

// Makes the parts of one model: named child objects, each with its solid.
class ModelKit {
public:
    explicit ModelKit(kvx::Engine& engine) : engine_(engine) {}

    // A joint with no solid of its own (a rig root, a shoulder).
    kvx::Object& joint(std::string name, kvx::Object& parent, const kvx::Vec3& position,
                       const kvx::Vec3& euler = kvx::Vec3(0.0f));
    // A joint with a solid; `offset` places the solid from the joint.
    kvx::Object& part(std::string name, kvx::Object& parent, const kvx::Vec3& position,
                      PartShape shape, const kvx::Vec3& size, const kvx::Vec4& colour,
                      const kvx::Vec3& offset = kvx::Vec3(0.0f),
                      const kvx::Vec3& shape_euler = kvx::Vec3(0.0f));
    // A pair mirrored across the model's middle: "<name>L" at -x, "<name>R" at +x. The shape's
    // turn is mirrored too (Y and Z angles change sign).
    void pair(const std::string& name, kvx::Object& parent, const kvx::Vec3& right_position,
              PartShape shape, const kvx::Vec3& size, const kvx::Vec4& colour,
              const kvx::Vec3& offset = kvx::Vec3(0.0f),
              const kvx::Vec3& shape_euler = kvx::Vec3(0.0f),
              const kvx::Vec3& right_euler = kvx::Vec3(0.0f));
    // Two eyes with pupils on the front of a head or body.
    void eyes(kvx::Object& parent, const kvx::Vec3& right_position, float size,
              const kvx::Vec4& white = rgb(0xffffff), const kvx::Vec4& pupil = rgb(0x141414));

    kvx::Engine& engine() const { return engine_; }

private:
    kvx::Engine& engine_;
};

// The local transforms of a model's animated parts as built: every clip writes each of them,
// so no part is left halfway when clips cross-fade.
struct RestPose {
    struct Entry {
        std::string part;
        kvx::Vec3 position{0.0f};
        kvx::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        kvx::Vec3 scale{1.0f};
    };
    std::vector<Entry> entries;
    // The body plan's motions from this pose; none: its clips hold the pose still.
    std::shared_ptr<const MotionSet> motions;

    // Parts are descendants of root by name; a name that is not there is left out.
    static std::shared_ptr<const RestPose> capture(kvx::Object& root,
                                                   std::initializer_list<std::string_view> parts);
    static std::shared_ptr<const RestPose> capture(kvx::Object& root,
                                                   std::span<const std::string_view> parts,
                                                   std::shared_ptr<const MotionSet> motions);
};

// Writes a pose as the rest pose plus offsets; offsets to one part add up.
class PoseWriter {
public:
    // A part of the rest pose by its place in RestPose::entries, found with no name compared.
    struct RestPart {
        size_t entry;
    };

    PoseWriter(kvx::Pose& pose, const RestPose& rest);

    void move(std::string_view part, const kvx::Vec3& delta);
    void turn(std::string_view part, const kvx::Vec3& degrees);  // after the rest rotation
    void stretch(std::string_view part, const kvx::Vec3& factors);
    void move(RestPart part, const kvx::Vec3& delta);
    void turn(RestPart part, const kvx::Vec3& degrees);
    void stretch(RestPart part, const kvx::Vec3& factors);

private:
    kvx::PartPose& part(RestPart part);

    kvx::Pose& pose_;
    const RestPose& rest_;
    bool in_order_ = false;  // the rest's entries are the pose's parts, in order
};

// A motion at clip phase u (0 at the start, 1 at the end of the clip).
using Motion = std::function<void(PoseWriter&, float u)>;

ClipPtr make_clip(std::string name, float length, kvx::WrapMode wrap,
                  std::shared_ptr<const RestPose> rest, Motion motion);

// Small helpers for motions.
inline constexpr float kTau = 6.28318530718f;
inline float wave(float u, float cycles = 1.0f, float phase = 0.0f) {
    return std::sin(kTau * (cycles * u + phase));
}
// 0 -> 1 eased at both ends, u clamped.
float ease(float u);

}  // namespace content::rig
