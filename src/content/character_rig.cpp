/*
 * Makes models from named objects and animates them by offsets from the pose they were built in.
 * ModelKit creates the parts; RestPose::capture then records their local transforms, so it must
 * run after the model is built and before anything moves it. A clip from make_clip keeps that rest
 * pose, and at each evaluation a PoseWriter first writes it out whole and then lets the motion add
 * its moves, turns and stretches, so offsets do not pile up from one evaluation to the next.
 */
#include "content/character_rig.h"

#include "platform/anim/pose.h"
#include "platform/core/engine.h"

namespace content::rig {

kvx::Vec4 rgb(uint32_t hex, float alpha) {
    // Takes one byte and scales it to 0 to 1: for 0xff8000 the shifts 16, 8 and 0 give 255, 128
    // and 0, so red 1, green about 0.5 and blue 0.
    const auto channel = [hex](int shift) {
        return static_cast<float>((hex >> shift) & 0xffu) / 255.0f;
    };
    return {channel(16), channel(8), channel(0), alpha};
}

kvx::Object& ModelKit::joint(std::string name, kvx::Object& parent, const kvx::Vec3& position,
                             const kvx::Vec3& euler) {
    kvx::Object& o = engine_.create_object(std::move(name), &parent);
    o.set_local_position(position);
    o.set_local_euler(euler);
    return o;
}

kvx::Object& ModelKit::part(std::string name, kvx::Object& parent, const kvx::Vec3& position,
                            PartShape shape, const kvx::Vec3& size, const kvx::Vec4& colour,
                            const kvx::Vec3& offset, const kvx::Vec3& shape_euler) {
    kvx::Object& o = joint(std::move(name), parent, position);
    ModelPart& p = o.add<ModelPart>();
    p.shape = shape;
    p.size = size;
    p.colour = colour;
    p.offset = offset;
    p.rotation = kvx::quat_from_euler(shape_euler);
    return o;
}

void ModelKit::pair(const std::string& name, kvx::Object& parent, const kvx::Vec3& right_position,
                    PartShape shape, const kvx::Vec3& size, const kvx::Vec4& colour,
                    const kvx::Vec3& offset, const kvx::Vec3& shape_euler,
                    const kvx::Vec3& right_euler) {
    const auto mirror = [](const kvx::Vec3& v) { return kvx::Vec3(-v.x, v.y, v.z); };
    // A mirror across the plane x = 0 keeps a turn about X and reverses those about Y and Z: a
    // right part turned (10, 20, 30) has a left twin turned (10, -20, -30).
    const auto mirror_turn = [](const kvx::Vec3& e) { return kvx::Vec3(e.x, -e.y, -e.z); };
    kvx::Object& left = part(name + "L", parent, mirror(right_position), shape, size, colour,
                             mirror(offset), mirror_turn(shape_euler));
    left.set_local_euler(mirror_turn(right_euler));
    kvx::Object& right =
        part(name + "R", parent, right_position, shape, size, colour, offset, shape_euler);
    right.set_local_euler(right_euler);
}

void ModelKit::eyes(kvx::Object& parent, const kvx::Vec3& right_position, float size,
                    const kvx::Vec4& white, const kvx::Vec4& pupil) {
    pair("Eye", parent, right_position, PartShape::Sphere, kvx::Vec3(size, size, size * 0.6f),
         white);
    // The pupils sit on the front of each eye, slightly inward.
    for (const char* side : {"EyeL", "EyeR"}) {
        // Found again by name because pair() returns nothing; the pupils become children of the
        // eyes and so follow them.
        kvx::Object* eye = kvx::find_descendant(parent, side);
        if (!eye) continue;
        part(std::string(side) + "Pupil", *eye, kvx::Vec3(0.0f, 0.0f, size * 0.28f),
             PartShape::Sphere, kvx::Vec3(size * 0.5f, size * 0.5f, size * 0.2f), pupil);
    }
}

std::shared_ptr<const RestPose> RestPose::capture(kvx::Object& root,
                                                  std::initializer_list<std::string_view> parts) {
    return capture(root, std::span<const std::string_view>(parts.begin(), parts.size()), nullptr);
}

std::shared_ptr<const RestPose> RestPose::capture(kvx::Object& root,
                                                  std::span<const std::string_view> parts,
                                                  std::shared_ptr<const MotionSet> motions) {
    auto rest = std::make_shared<RestPose>();
    rest->motions = std::move(motions);
    for (std::string_view name : parts) {
        kvx::Object* o = kvx::find_descendant(root, name);
        if (!o) continue;
        // A missing part leaves no gap, so a RestPart index counts the entries kept here, not the
        // names passed in.
        rest->entries.push_back(
            {std::string(name), o->local_position(), o->local_rotation(), o->local_scale()});
    }
    return rest;
}

namespace {

void add_move(kvx::PartPose& p, const kvx::Vec3& delta) {
    p.position = p.position.value_or(kvx::Vec3(0.0f)) + delta;
}

void add_turn(kvx::PartPose& p, const kvx::Vec3& degrees) {
    // The new turn is multiplied on the right, so it acts about the part's axes as already turned,
    // and the order of several turns matters.
    p.rotation =
        p.rotation.value_or(kvx::Quat(1.0f, 0.0f, 0.0f, 0.0f)) * kvx::quat_from_euler(degrees);
}

void add_stretch(kvx::PartPose& p, const kvx::Vec3& factors) {
    p.scale = p.scale.value_or(kvx::Vec3(1.0f)) * factors;
}

}  // namespace

PoseWriter::PoseWriter(kvx::Pose& pose, const RestPose& rest) : pose_(pose), rest_(rest) {
    // Must be read before the loop below adds parts. Only a pose that began empty and gained one
    // part per entry is known to match the entries' order, which lets part() go by index instead
    // of by name.
    const bool fresh = pose_.empty();
    for (const RestPose::Entry& e : rest.entries) {
        kvx::PartPose& p = pose_.part(e.part);
        p.position = e.position;
        p.rotation = e.rotation;
        p.scale = e.scale;
    }
    in_order_ = fresh && pose_.parts().size() == rest.entries.size();
}

kvx::PartPose& PoseWriter::part(RestPart part) {
    return in_order_ ? pose_.part_at(part.entry) : pose_.part(rest_.entries[part.entry].part);
}

void PoseWriter::move(std::string_view part, const kvx::Vec3& delta) {
    add_move(pose_.part(part), delta);
}

void PoseWriter::turn(std::string_view part, const kvx::Vec3& degrees) {
    add_turn(pose_.part(part), degrees);
}

void PoseWriter::stretch(std::string_view part, const kvx::Vec3& factors) {
    add_stretch(pose_.part(part), factors);
}

void PoseWriter::move(RestPart p, const kvx::Vec3& delta) {
    add_move(part(p), delta);
}

void PoseWriter::turn(RestPart p, const kvx::Vec3& degrees) {
    add_turn(part(p), degrees);
}

void PoseWriter::stretch(RestPart p, const kvx::Vec3& factors) {
    add_stretch(part(p), factors);
}

ClipPtr make_clip(std::string name, float length, kvx::WrapMode wrap,
                  std::shared_ptr<const RestPose> rest, Motion motion) {
    kvx::AnimationClip clip;
    clip.name = std::move(name);
    clip.length = length;
    clip.wrap = wrap;
    // The closure shares ownership of the rest pose, which must not be null, so it lives as long
    // as the clip. Phase is time over length, 0.5 s of a 2 s clip being 0.25, and a clip of no
    // length stays at phase 0.
    clip.procedural = [rest = std::move(rest), motion = std::move(motion), length](kvx::Pose& pose,
                                                                                   float t) {
        PoseWriter writer(pose, *rest);
        motion(writer, length > 0.0f ? t / length : 0.0f);
    };
    return std::make_shared<const kvx::AnimationClip>(std::move(clip));
}

// Smoothstep: 0.25 gives 0.0625 * 2.5 = 0.156, 0.5 gives 0.5, and the slope is zero at both ends.
float ease(float u) {
    const float x = kvx::clamp01(u);
    return x * x * (3.0f - 2.0f * x);
}

}  // namespace content::rig
