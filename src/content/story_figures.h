#pragma once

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

}  // namespace content
