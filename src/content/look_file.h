#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/character_bodies.h"
#include "platform/core/asset_root.h"

// A figure's look as its file in assets/looks/ gives it (assets/looks/README.md has the format):
// the body plan and its sizes and colours, how it moves, and the extra parts in the order they
// are made, so a character is retuned without a rebuild.
namespace content::looks {

// Parts: a model made of its file's parts alone, with no motions of its own (a weapon).
enum class Plan { Biped, Quadruped, Bird, Ghost, Parts };

// One line of parts, made in file order under the figure's root.
struct LookPart {
    enum class Kind { Joint, Part, Pair, Eyes, Hands };
    Kind kind = Kind::Part;
    std::string name;    // joint, part, pair
    std::string parent;  // a part's name, or "root"; hands go on both arms
    kvx::Vec3 at{0.0f};  // a pair's right-hand one
    PartShape shape = PartShape::Sphere;
    kvx::Vec3 size{0.0f};
    float scale = 0.0f;  // eyes and hands: one size
    kvx::Vec4 colour{1.0f};
    kvx::Vec4 pupil{0.0f};
    kvx::Vec3 offset{0.0f};
    kvx::Vec3 turn{0.0f};            // of the solid within its joint
    std::optional<kvx::Vec3> euler;  // of the joint
};

// A weapon's flash: where it comes out, from its rig, and the burst of fire each shot makes.
struct LookMuzzle {
    kvx::Vec3 at{0.0f};
    int burst = 10;          // particles a shot
    float duration = 0.08f;  // seconds of emitting
    float lifetime = 0.1f;   // seconds a particle lives
    float speed = 1.5f;      // metres a second
    float spread = 25.0f;    // degrees around the barrel
    float size = 0.08f;      // metres
};

struct LookFile {
    Plan plan = Plan::Biped;
    rig::biped::Look biped;
    rig::biped::Style biped_style;
    rig::quadruped::Look quadruped;
    rig::quadruped::Style quadruped_style;
    std::vector<LookPart> parts;
    std::optional<LookMuzzle> muzzle;  // a weapon's
};

struct LookRead {
    std::optional<LookFile> look;
    std::string error;  // one line, "FILE:LINE: problem"; empty when the file was read
    explicit operator bool() const { return look.has_value(); }
};

// The one place a look's file is found: <assets>/looks/<name>.look ("kivexr", "mug", ...).
std::string look_file_path(const kvx::AssetRoot& assets, std::string_view name);
// Reads the look's file afresh, so an edited file shows on the next figure built.
LookRead load_look(const kvx::AssetRoot& assets, std::string_view name);
// Reads a look from its text; file_name only labels the error line.
LookRead parse_look(std::string_view text, std::string_view file_name);

}  // namespace content::looks
