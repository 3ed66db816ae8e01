// Any text read as each plan's motion file (the figures' and the weapons'): never crashes, a
// refusal is one line naming the file, and every clip that reads can be posed at any phase.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "content/character_bodies.h"
#include "content/motion_file.h"
#include "content/weapon_models.h"
#include "platform/anim/pose.h"

namespace {

void read_as(const std::string& text, const content::rig::MotionPlan& plan) {
    const content::rig::StyleNumbers style{0.05f, 35.0f, 30.0f, 10.0f};
    // Inside the first clip, the others after it, so the fuzzer reaches the sums quickly.
    const std::string first = "clip " + std::string(plan.clips[0]) + " length=1\n";
    const std::string write = "turn " + std::string(plan.parts[0]);
    std::string others = "\n";
    for (std::string_view name : plan.clips.subspan(1))
        others += "clip " + std::string(name) + " length=0.5\n";
    for (const std::string& input :
         {text, first + text + others, first + write + " x=" + text + others,
          first + write + " x=u when=" + text + others}) {
        const content::rig::MotionRead read =
            content::rig::parse_motions(input, "fuzz.motion", plan);
        if (!read) {
            if (read.error.rfind("fuzz.motion", 0) != 0) std::abort();
            if (read.error.find('\n') != std::string::npos) std::abort();
            continue;
        }
        if (read.motions->clips.size() != plan.clips.size()) std::abort();
        content::rig::RestPose rest;
        for (const content::rig::MotionClip& c : read.motions->clips) {
            if (!(c.length > 0.0f)) std::abort();
            for (float u : {-1.0f, 0.0f, 0.37f, 1.0f, 3.0f}) {
                kvx::Pose pose;
                content::rig::PoseWriter writer(pose, rest);
                c.pose(writer, u, style);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const auto& plans : {content::rig::motion_plans(), content::weapon_motion_plans()})
        for (const content::rig::MotionPlan& plan : plans) read_as(text, plan);
    return 0;
}
