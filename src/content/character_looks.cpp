/*
 * Builds a character's figure from a look, which is a body plan with sizes plus a list of extra
 * parts, and makes the clips a level plays on it. A model's enum value leads to a look id, the id
 * to a loaded look, and the look to objects under the given root. The resulting Figure carries the
 * plan, rest pose and style that level_clips needs to choose its motions, so building comes before
 * asking for clips.
 */
#include "content/character_looks.h"

#include <array>
#include <string>
#include <utility>

#include "platform/anim/pose.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace content::looks {

using kvx::Vec3;
using rig::ModelKit;
namespace biped = rig::biped;
namespace quadruped = rig::quadruped;

namespace {

// In CharacterModel order.
constexpr std::array<std::string_view, CharacterModelCount> kLookIds{
    "kivexr", "kivexy", "owl",   "mug",    "doge",   "fox",     "steve", "chicken",
    "sheep",  "fred",   "bruno", "rookie", "jumper", "puncher", "ghost"};

// The word "root" is reserved for the figure's own root; other names are searched for below it,
// and an unknown one gives null.
kvx::Object* parent_of(kvx::Object& root, const LookPart& p) {
    return p.parent == "root" ? &root : kvx::find_descendant(root, p.parent);
}

// Hands are handled first because they hang from the plan's arms and need no parent lookup. On a
// plan other than the biped the arms are null, so a Hands entry adds nothing.
void make_part(ModelKit& kit, kvx::Object& root, const LookFile& look, const biped::Parts& arms,
               const LookPart& p) {
    if (p.kind == LookPart::Kind::Hands) {
        biped::hands(kit, arms, look.biped, p.scale, p.colour, p.shape);
        return;
    }
    kvx::Object* parent = parent_of(root, p);
    if (!parent) return;  // the file's check names only parts made before
    switch (p.kind) {
        case LookPart::Kind::Joint:
            kit.joint(p.name, *parent, p.at, p.euler.value_or(Vec3(0.0f)));
            break;
        case LookPart::Kind::Part: {
            kvx::Object& o =
                kit.part(p.name, *parent, p.at, p.shape, p.size, p.colour, p.offset, p.turn);
            // The euler turns the joint and whatever hangs from it, while the turn passed above
            // goes to the kit along with the shape. Without an euler the joint keeps the rotation
            // the kit gave it.
            if (p.euler) o.set_local_euler(*p.euler);
            break;
        }
        case LookPart::Kind::Pair:
            kit.pair(p.name, *parent, p.at, p.shape, p.size, p.colour, p.offset, p.turn,
                     p.euler.value_or(Vec3(0.0f)));
            break;
        case LookPart::Kind::Eyes:
            kit.eyes(*parent, p.at, p.scale, p.colour, p.pupil);
            break;
        case LookPart::Kind::Hands:
            break;
    }
}

}  // namespace

// A value outside the table falls back to the first id, so callers always get a usable name.
std::string_view look_id(CharacterModel which) {
    const auto i = static_cast<size_t>(which);
    return i < kLookIds.size() ? kLookIds[i] : kLookIds[0];
}

// The order matters: the plan's body comes first so that listed parts can hang from it, and the
// rest pose comes last so that it sees the finished figure. Bird and ghost get all their parts
// from the list.
Figure build(ModelKit& kit, kvx::Object& root, const LookFile& look) {
    Figure f;
    f.plan = look.plan;
    biped::Parts arms;
    if (look.plan == Plan::Biped) arms = biped::build(kit, root, look.biped);
    if (look.plan == Plan::Quadruped) quadruped::build(kit, root, look.quadruped);
    for (const LookPart& p : look.parts) make_part(kit, root, look, arms, p);
    switch (look.plan) {
        case Plan::Biped:
            f.rest = biped::rest(root);
            f.biped = look.biped_style;
            break;
        case Plan::Quadruped:
            f.rest = quadruped::rest(root);
            f.quadruped = look.quadruped_style;
            break;
        case Plan::Bird:
            f.rest = rig::bird::rest(root);
            break;
        case Plan::Ghost:
            f.rest = rig::ghost::rest(root);
            break;
        case Plan::Parts:
            break;  // its owner knows which parts move
    }
    return f;
}

// A look that fails to load is logged and replaced by a default LookFile, so building goes on with
// default values instead of stopping.
LookFile look_or_plain(ModelKit& kit, std::string_view look) {
    LookRead read = load_look(kit.engine().assets(), look);
    if (read) return std::move(*read.look);
    kit.engine().log().error(read.error);
    return {};
}

Figure build(ModelKit& kit, kvx::Object& root, std::string_view look) {
    return build(kit, root, look_or_plain(kit, look));
}

Figure build(ModelKit& kit, kvx::Object& root, CharacterModel which) {
    return build(kit, root, look_id(which));
}

// The clip set decides what the clips are called and the plan decides which motion each one plays,
// so a bird's "run" name is given to its fly motion. Bird and ghost get no jump clip, and a figure
// of plan Parts gets an empty list.
std::vector<rig::ClipPtr> level_clips(const Figure& figure, const CharacterClipSet& clips) {
    using kvx::WrapMode;
    const std::string idle(clips.idle);
    const std::string run(clips.run);
    const std::string jump(clips.jump);
    std::vector<rig::ClipPtr> out;
    switch (figure.plan) {
        case Plan::Biped:
            out.push_back(biped::idle(idle, WrapMode::Loop, figure.rest));
            out.push_back(biped::run(run, WrapMode::Loop, figure.rest, figure.biped));
            // An empty jump name means the character has no jump clip.
            if (!jump.empty())
                out.push_back(biped::jump(jump, WrapMode::ClampForever, figure.rest));
            break;
        case Plan::Quadruped:
            out.push_back(quadruped::idle(idle, WrapMode::Loop, figure.rest));
            out.push_back(quadruped::run(run, WrapMode::Loop, figure.rest, figure.quadruped));
            // Form B splits the jump in two: the rise plays once and the fall then holds its last
            // pose. In the other form the rise itself holds its last pose, since no fall clip
            // follows.
            if (clips.jump_form == JumpForm::B) {
                out.push_back(quadruped::jump_up(jump, WrapMode::Once, figure.rest));
                out.push_back(quadruped::fall_down(std::string(clips.fall), WrapMode::ClampForever,
                                                   figure.rest));
            } else if (!jump.empty()) {
                out.push_back(quadruped::jump_up(jump, WrapMode::ClampForever, figure.rest));
            }
            break;
        case Plan::Bird:
            out.push_back(rig::bird::hover(idle, WrapMode::Loop, figure.rest));
            out.push_back(rig::bird::fly(run, WrapMode::Loop, figure.rest));
            break;
        case Plan::Ghost:
            out.push_back(rig::ghost::idle(idle, WrapMode::Loop, figure.rest));
            out.push_back(rig::ghost::fly_forward(run, WrapMode::Loop, figure.rest));
            break;
        case Plan::Parts:
            break;
    }
    return out;
}

// The elephant has no entry in kLookIds, so its look is asked for directly by id.
Figure build_elephant(ModelKit& kit, kvx::Object& root) {
    return build(kit, root, std::string_view("elephant"));
}

}  // namespace content::looks
