#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/character_rig.h"
#include "content/motion_terms.h"
#include "platform/core/asset_root.h"

namespace kvx {
class Log;
}  // namespace kvx

// A body plan's motions as its file in assets/looks/ gives them (assets/looks/README.md has the
// format): each clip its length and, in order, the moves, turns and stretches of its parts, so
// the motions are retuned without a rebuild.
namespace content::rig {

// What a plan's file may say: the clips the game asks it for, the parts they move, and the
// style numbers (a figure's own, from its look) the clips in `styled` may use.
struct MotionPlan {
    std::string_view name;  // "biped": its file is looks/biped.motion
    std::span<const std::string_view> parts;
    std::span<const std::string_view> clips;
    std::span<const std::string_view> styled;
    std::span<const std::string_view> style;
};

// A figure's style numbers, in its plan's `style` order.
using StyleNumbers = std::array<float, kMaxStyleNumbers>;

// The part of a clip a write is made in: from `from` to `to`, each bound taken in or not.
struct MotionWindow {
    bool has_from = false, has_to = false;
    bool from_in = false, to_in = false;
    float from = 0.0f, to = 0.0f;
    bool contains(float u) const {
        return (!has_from || (from_in ? from <= u : from < u)) &&
               (!has_to || (to_in ? u <= to : u < to));
    }
};

struct MotionWrite {
    enum class Kind : uint8_t { Move, Turn, Stretch };
    Kind kind = Kind::Move;
    bool windowed = false;  // made only while u is inside `window`
    MotionWindow window;
    std::string part;
    std::array<TermRange, 3> xyz;  // none: 0 (1 for a stretch)
};

struct MotionClip {
    std::string name;
    float length = 1.0f;
    TermCode code;
    std::vector<MotionWrite> writes;

    // The clip's offsets from the rest pose at phase u, in the order the file writes them.
    // `entries` gives each write's part as its place in the writer's rest pose (-1: by name).
    void pose(PoseWriter& w, float u, const StyleNumbers& style,
              std::span<const int> entries = {}) const;
};

struct MotionSet {
    std::vector<MotionClip> clips;  // in the plan's order
    const MotionClip* find(std::string_view name) const;
};

struct MotionRead {
    std::optional<MotionSet> motions;
    std::string error;  // one line, "FILE:LINE: problem"; empty when the file was read
    explicit operator bool() const { return motions.has_value(); }
};

// The one place a plan's file is found: <assets>/looks/<plan>.motion.
std::string motion_file_path(const kvx::AssetRoot& assets, const MotionPlan& plan);
// Reads the plan's file afresh.
MotionRead load_motions(const kvx::AssetRoot& assets, const MotionPlan& plan);
// Reads motions from their text; file_name only labels the error line.
MotionRead parse_motions(std::string_view text, std::string_view file_name,
                         const MotionPlan& plan);
// The plan's motions as figures share them: read once, and again only when the file changed
// since. A file that fails gives its line in `log` (each time it is asked for) and nothing.
std::shared_ptr<const MotionSet> shared_motions(const kvx::AssetRoot& assets,
                                                const MotionPlan& plan, kvx::Log& log);

// The built pose of the plan's parts under root, with the plan's motions (none when root is in no
// scene yet).
std::shared_ptr<const RestPose> plan_rest(kvx::Object& root, const MotionPlan& plan);
// The clip `motion` of the motions `rest` holds, posed from `rest`, under the animators' name for
// it. With no motions or no such clip, a clip that holds the rest pose for a second.
ClipPtr motion_clip(std::string_view motion, std::string name, kvx::WrapMode wrap,
                    std::shared_ptr<const RestPose> rest, const StyleNumbers& style = {});

}  // namespace content::rig
