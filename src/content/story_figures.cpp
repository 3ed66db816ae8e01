/*
 * Builds the bodies of the soldier, the reporter and Arthur and fills a clip player for each. A
 * builder dresses its figure through looks first, then takes one rest pose from the figure and
 * shares it among the clips it adds, so the parts have to exist before any clip is made. The clip
 * makers at the top pair a length and a wrap mode with a function that poses named parts for a
 * phase u. The soldier and the reporter get a new clip player on their own root, while Arthur's
 * clips go into a player the caller already owns.
 */
#include "content/story_figures.h"

#include <cmath>
#include <string>

#include "content/character_bodies.h"
#include "content/character_looks.h"
#include "content/character_rig.h"
#include "content/weapon_models.h"
#include "platform/anim/clip_player.h"
#include "platform/anim/pose.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "scripted/armed_figures.h"
#include "scripted/arthur.h"

namespace content {
namespace {

using kvx::Vec3;
using kvx::WrapMode;
using rig::ModelKit;

// Hands on the hips, looking left and right down the corridor.
rig::ClipPtr looking_round(std::string name, std::shared_ptr<const rig::RestPose> rest) {
    return rig::make_clip(std::move(name), 3.0f, WrapMode::Loop, std::move(rest),
                          [](rig::PoseWriter& w, float u) {
                              // Head and body share one wave, so the body follows the gaze by a
                              // smaller amount: when the wave is 1 the head is at 35 and the body
                              // at 8. The arms get constants and stay on the hips throughout.
                              w.turn("Head", Vec3(0.0f, 35.0f * rig::wave(u), 0.0f));
                              w.turn("Body", Vec3(0.0f, 8.0f * rig::wave(u), 0.0f));
                              w.turn("ArmL", Vec3(0.0f, 0.0f, -35.0f));
                              w.turn("ArmR", Vec3(0.0f, 0.0f, 35.0f));
                          });
}

// Shoulders down, head hung, a slow sigh.
rig::ClipPtr downcast(std::string name, std::shared_ptr<const rig::RestPose> rest) {
    return rig::make_clip(std::move(name), 3.2f, WrapMode::Loop, std::move(rest),
                          [](rig::PoseWriter& w, float u) {
                              // Moves the wave from -1..1 to 0..1, so the sigh can only deepen the
                              // slump. At wave -1 the head is at 28 and the body at 8; at wave 1
                              // they reach 34 and 11 and the whole rig sinks by 0.02.
                              const float sigh = 0.5f + 0.5f * rig::wave(u);
                              w.turn("Head", Vec3(28.0f + 6.0f * sigh, 0.0f, 0.0f));
                              w.turn("Body", Vec3(8.0f + 3.0f * sigh, 0.0f, 0.0f));
                              w.move("Rig", Vec3(0.0f, -0.02f * sigh, 0.0f));
                              w.turn("ArmL", Vec3(4.0f, 0.0f, -2.0f));
                              w.turn("ArmR", Vec3(4.0f, 0.0f, 2.0f));
                          });
}

// At ease with the rifle lowered, looking round once; the aiming pose takes over from its end.
rig::ClipPtr stand_clip(std::shared_ptr<const rig::RestPose> rest) {
    return rig::make_clip(SoldierFigure::kStand, 1.6f, WrapMode::Once, std::move(rest),
                          [](rig::PoseWriter& w, float u) {
                              // One full sine turn: 0 at the start, 1 at u = 0.25, -1 at 0.75 and
                              // 0 again at the end. The head is therefore centred when this clip,
                              // which plays once, hands over to the next pose.
                              const float look = std::sin(rig::kTau * u);
                              w.turn("Head", Vec3(0.0f, 25.0f * look, 0.0f));
                              w.turn("ArmR", Vec3(-30.0f, 0.0f, 0.0f));
                              w.turn("ArmL", Vec3(-40.0f, 0.0f, 25.0f));
                              w.stretch("Body", Vec3(1.0f, 1.0f + 0.02f * rig::wave(u), 1.0f));
                          });
}

// The rifle raised to the shoulder, the other hand under the barrel, breathing.
rig::ClipPtr aiming_clip(std::shared_ptr<const rig::RestPose> rest) {
    return rig::make_clip(SoldierFigure::kAiming, 2.4f, WrapMode::Loop, std::move(rest),
                          [](rig::PoseWriter& w, float u) {
                              const float b = rig::wave(u);
                              // The same b moves both arms by the same 1.5, so the supporting hand
                              // keeps its place by the rifle: at b = 1 the arms are at -84.5 and
                              // -76.5, still 8 apart as at b = 0.
                              w.turn("Body", Vec3(2.0f, -8.0f + 1.5f * b, 0.0f));
                              w.turn("Head", Vec3(6.0f, 4.0f, 0.0f));
                              w.turn("ArmR", Vec3(-86.0f + 1.5f * b, 0.0f, 0.0f));
                              w.turn("ArmL", Vec3(-78.0f + 1.5f * b, 0.0f, 38.0f));
                          });
}

// On the move, the rifle held across the chest.
rig::ClipPtr walk_clip(std::shared_ptr<const rig::RestPose> rest) {
    return rig::make_clip(SoldierFigure::kWalk, 0.9f, WrapMode::Loop, std::move(rest),
                          [](rig::PoseWriter& w, float u) {
                              const float s = rig::wave(u);
                              // The absolute value lifts the rig at both extremes of the stride,
                              // twice a cycle. At s = 1 and at s = -1 the legs are spread 28 each
                              // way and the rig is up by 0.03.
                              w.move("Rig", Vec3(0.0f, 0.03f * std::abs(s), 0.0f));
                              w.turn("LegL", Vec3(28.0f * s, 0.0f, 0.0f));
                              w.turn("LegR", Vec3(-28.0f * s, 0.0f, 0.0f));
                              w.turn("ArmR", Vec3(-55.0f, 0.0f, -10.0f));
                              w.turn("ArmL", Vec3(-60.0f, 0.0f, 30.0f));
                              w.turn("Body", Vec3(4.0f, 4.0f * s, 0.0f));
                          });
}

}  // namespace

// Adds the body under `root`, which the caller has already created and placed, and returns
// references to the rifle and the clip player. No default clip is chosen here; Builder::soldiers()
// picks the aiming one.
SoldierFigure build_soldier_figure(kvx::Engine& engine, kvx::Object& root,
                                   const std::string& rifle_name) {
    ModelKit kit(engine);
    const looks::LookFile look = looks::look_or_plain(kit, "soldier");
    looks::build(kit, root, look);
    // The rifle hangs from the right arm, so the body has to be built before this search for
    // "ArmR". It then follows the arm in each clip without being named in any of them.
    kvx::Object& rifle =
        build_weapon(engine, kvx::find_descendant(root, "ArmR"), Weapon::Rifle, rifle_name);
    // The grip in the hand, the muzzle along the arm: lowered at rest, level when aiming.
    rifle.set_local_position(Vec3(0.0f, -look.biped.arm_length * 0.85f, 0.02f));
    // This turn adds to the arm's own: aiming holds the arm near -86, and -86 + 90 leaves the
    // rifle about 4 from level, while the standing clip's -30 leaves it at 60, pointing down.
    rifle.set_local_euler(Vec3(90.0f, 0.0f, 0.0f));

    const auto rest = rig::biped::rest(root);
    kvx::ClipPlayer& clips = root.add<kvx::ClipPlayer>();
    clips.add_clip(stand_clip(rest));
    clips.add_clip(aiming_clip(rest));
    clips.add_clip(walk_clip(rest));
    return {rifle.ref(), engine.ref(clips)};
}

kvx::Object& build_reporter(kvx::Engine& engine, kvx::Object* parent) {
    kvx::Object& root = engine.create_object("reporter", parent);
    ModelKit kit(engine);
    const rig::biped::Style style = looks::build(kit, root, "reporter").biped;

    const auto rest = rig::biped::rest(root);
    kvx::ClipPlayer& clips = root.add<kvx::ClipPlayer>();
    clips.add_clip(rig::biped::idle("idle", WrapMode::Loop, rest));
    clips.add_clip(rig::biped::happy_idle("happy_idle", WrapMode::Loop, rest));
    clips.add_clip(looking_round("idle2", rest));
    clips.add_clip(downcast("sad_idle", rest));
    // Run and jump take their names from reporterAnimations, so the behaviour that plays them and
    // the clips stored here cannot drift apart.
    clips.add_clip(rig::biped::run(reporterAnimations::kRun, WrapMode::Loop, rest, style));
    // ClampForever holds the jump's last pose until another clip is played, instead of starting
    // the jump again.
    clips.add_clip(rig::biped::jump(reporterAnimations::kJump, WrapMode::ClampForever, rest));
    clips.default_clip = "idle";
    clips.play_automatically = true;
    return root;
}

void build_arthur_figure(kvx::Engine& engine, kvx::Object& body, kvx::ClipPlayer& clips) {
    ModelKit kit(engine);
    const rig::biped::Style style = looks::build(kit, body, "arthur").biped;

    // The rest pose comes from the object that owns the player, not from `body`, so `body` has to
    // be that object or hang below it for the clips to find the new parts.
    kvx::Object& root = clips.object();
    const auto rest = rig::biped::rest(root);
    // He runs leaning into it, arms pumping: no aiming while he runs.
    clips.add_clip(rig::biped::run(arthurRun::kRunClip, WrapMode::Loop, rest, style));
    clips.add_clip(rig::biped::idle("idle", WrapMode::Loop, rest));
    clips.default_clip = "idle";
    clips.play_automatically = true;
}

}  // namespace content
