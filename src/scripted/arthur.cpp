/*
 * Moves Arthur along his story runs and brings him into a level. A run starts with a message that
 * sets a flag, and frame() then steps him towards the matching target until trigger_enter()
 * changes the flags. The marker tagged "arthur" swaps the first run for the one to the truck, and
 * "arthurtruck" ends both. The spawner works from outside: it switches his object on, waits
 * briefly, sends the same run message and destroys itself.
 */
#include "scripted/arthur.h"

#include <glm/geometric.hpp>

#include "platform/anim/clip_player.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "scripted/story_support.h"

// --- arthurRun -------------------------------------------------------------------------------

void arthurRun::first_frame() {
    // A reference that is already set is kept; the object's own component only fills an empty one.
    if (!animArthur) animArthur = object().get_ref<kvx::ClipPlayer>();
    if (!audioSourceArt) audioSourceArt = object().get_ref<kvx::AudioSource>();
}

void arthurRun::Run_Arthur() {
    if (kvx::ClipPlayer* anim = animArthur.get())
        anim->cross_fade(kRunClip, kRunFade, kvx::PlayMode::StopAll);
    startRunArthur = true;
}

void arthurRun::Run_Sound_Arthur() {
    if (kvx::AudioSource* source = audioSourceArt.get()) source->play_once(runSoundArthur);
}

void arthurRun::frame() {
    if (startRunArthur)
        if (kvx::Object* target = ArthurTarget.get()) run_towards(*target);
    if (startRunArthurTruck)
        if (kvx::Object* truck = ArthurTargetTruck.get()) run_towards(*truck);
}

void arthurRun::run_towards(kvx::Object& target) {
    const kvx::Vec3 goal = target.position();
    const kvx::Vec3 look = goal - object().position();
    // A zero-length direction gives no facing, so within 0.0001 units of the goal (1e-8 squared)
    // he keeps his last rotation.
    if (glm::dot(look, look) > 1e-8f) object().set_rotation(kvx::look_rotation(look));
    // Scaled by frame time: 4 units a second over a 0.02 s frame is a step of 0.08.
    stepTowards = speedTowardsTarget * static_cast<float>(engine().time().delta_time);
    // ArthurPos, where set, is the object that gets moved, while the turn above is applied to this
    // object.
    kvx::Object& root = ArthurPos ? *ArthurPos.get() : object();
    kvx::Vec3 at = kvx::move_towards(root.position(), goal, stepTowards);
    // On the ground where there is a terrain; the mazes' flat floors keep his height.
    if (const kvx::PhysicsWorld* world = kvx::PhysicsWorld::of(engine()))
        if (const auto height = world->terrain_height(at.x, at.z)) at.y = *height;
    root.set_position(at);
}

void arthurRun::trigger_enter(const kvx::TriggerContact& other) {
    if (other.tag == "arthur") {
        story::set_active(ArthurDynamitesLvl5, true);
        story::set_active(ArthurDynamitesHandLvl5, false);
        story::set_active(ArthurRifleHandLvl5, true);
        // Clearing one flag while setting the other makes the next frame() head for the truck
        // instead of the first target.
        startRunArthur = false;
        startRunArthurTruck = true;
    } else if (other.tag == "arthurtruck") {
        story::set_active(ArthurObjectLvl5, false);
        story::set_active(ArthurRifleHandLvl5, false);
        startRunArthur = false;
        startRunArthurTruck = false;
    }
}

const kvx::OperationTable* arthurRun::operations() const {
    static const kvx::OperationTable table{KVX_OP(arthurRun, Run_Arthur),
                                           KVX_OP(arthurRun, Run_Sound_Arthur)};
    return &table;
}

// --- spawnArthurlvl5 -------------------------------------------------------------------------

void spawnArthurlvl5::trigger_enter(const kvx::TriggerContact& other) {
    // The flag is never cleared, so another entry during the 0.1 s wait starts no second sequence.
    if (spawning_ || other.tag != "Player") return;
    spawning_ = true;
    story::set_active(arthurToSpawn, true);
    start_sequence(Spawn());
}

kvx::Sequence spawnArthurlvl5::Spawn() {
    co_await kvx::wait(0.1);
    const arthurRun* run = _arthurRun.get();
    // The object carrying the run behaviour is preferred; arthurToSpawn is the fallback when that
    // reference is empty.
    story::send_optional(engine(), run ? run->object_ref() : arthurToSpawn, arthurRun::kRunMessage);
    engine().destroy(object());
}
