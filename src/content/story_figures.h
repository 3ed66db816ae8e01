#pragma once

#include <string>

#include "platform/core/handle.h"

namespace kvx {
class ClipPlayer;
class Engine;
class Object;
}  // namespace kvx

// The story's people built from parts like the characters, with the clips their controllers
// play by name.
namespace content {

// The television reporter who tails the player: a trench coat, a microphone in his right hand,
// a press badge; his clip player holds "idle", "happy_idle", "idle2", "sad_idle", "running" and
// "jump", idle playing from the start.
kvx::Object& build_reporter(kvx::Engine& engine, kvx::Object* parent);

// Arthur's figure under `body` (camouflage, a beret); `clips` (on the object his run behaviour
// turns) gets his run "standRunNoAim" and his "idle". The rifle and dynamite he carries are the
// story's own objects.
void build_arthur_figure(kvx::Engine& engine, kvx::Object& body, kvx::ClipPlayer& clips);

// A soldier in olive with a helmet, a rifle in his right hand; the clip player on `root` holds
// "idleStand" (at ease, the rifle lowered, looking round once), "idleStandAiming" (the rifle at
// the shoulder, looping) and "walk" (the rifle held across the chest). Nothing plays until told.
struct SoldierFigure {
    static constexpr const char* kStand = "idleStand";
    static constexpr const char* kAiming = "idleStandAiming";
    static constexpr const char* kWalk = "walk";

    kvx::Ref<kvx::Object> rifle;  // its root carries the rifle's firing behaviour
    kvx::Ref<kvx::ClipPlayer> clips;
};
SoldierFigure build_soldier_figure(kvx::Engine& engine, kvx::Object& root,
                                   const std::string& rifle_name);

}  // namespace content
