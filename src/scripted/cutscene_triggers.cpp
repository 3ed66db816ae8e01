/*
 * Runs the one-time story scenes of the levels as timed sequences started by the player's entry.
 * Each trigger checks its progress flag at load and again on entry, then a sequence switches
 * cameras, controls and Arthur on and off between waits and writes the flag on the way. Levels 1,
 * 3, 4 and 5 also depend on an outside call: TimeStartArthur(), ContArthur() or EndOfBossSpeech()
 * must arrive for the scene to finish and the controls to return. Level 2 runs through by itself.
 */
#include "scripted/cutscene_triggers.h"

#include "platform/core/engine.h"
#include "scripted/arthur.h"
#include "scripted/story_support.h"

namespace {

bool is_player(const kvx::TriggerContact& other) {
    return other.tag == "Player";
}

// A story scene plays once per installation: its trigger leaves at the level load after it was
// seen, and a player's entry starts it only while it is neither playing nor seen.
void remove_if_seen(kvx::Behaviour& trigger, const keys::Flag& seen) {
    // Called from first_frame() only, so writing the flag in the middle of a scene does not remove
    // the trigger that is playing it.
    if (story::has_flag(trigger.engine(), seen.key)) trigger.engine().destroy(trigger.object());
}

bool starts_now(kvx::Behaviour& trigger, const kvx::TriggerContact& other, bool& playing,
                const keys::Flag& seen) {
    if (playing || !is_player(other) || story::has_flag(trigger.engine(), seen.key)) return false;
    // This writes the caller's playing_ member, which nothing sets back, so a trigger object
    // starts at most one scene. It covers the time before the flag is written.
    playing = true;
    return true;
}

// Arthur's object: the one his run behaviour sits on, else the object the scene names.
void send_run(kvx::Engine& engine, const kvx::Ref<arthurRun>& run,
              const kvx::Ref<kvx::Object>& arthur) {
    kvx::Ref<kvx::Object> target = arthur;
    // The behaviour's own object wins, so the messages reach the component that handles them even
    // if the scene names another object.
    if (const arthurRun* r = run.get()) target = r->object_ref();
    story::send_optional(engine, target, arthurRun::kRunMessage);
    story::send_optional(engine, target, arthurRun::kRunSoundMessage);
}

void remove(kvx::Engine& engine, const kvx::Ref<kvx::Object>& object) {
    if (kvx::Object* o = object.get()) {
        // Destruction waits for the end of the frame; switching the object off first takes it out
        // of play at once.
        o->set_active(false);
        engine.destroy(*o);
    }
}

}  // namespace

// --- Level 1 ---------------------------------------------------------------------------------

void trigger_cutscenes::first_frame() {
    remove_if_seen(*this, keys::Start_Cutscene_lvl1);
}

void trigger_cutscenes::trigger_enter(const kvx::TriggerContact& other) {
    if (starts_now(*this, other, playing_, keys::Start_Cutscene_lvl1)) start_sequence(Cutscene());
}

// In game time: Arthur appears at 0 s, the panel and the freeze come at 3.3 s, he runs at 4.0 s,
// the controls return at 5.0 s and he is removed at 17.0 s. The freeze adds real time on top.
kvx::Sequence trigger_cutscenes::Cutscene() {
    kvx::Engine& e = engine();
    story::set_active(cutsceneCamPath, true);
    story::set_active(onscrGUI, false);
    story::set_active(arthurObj, true);
    // Written before the first wait, so a scene that is broken off still counts as seen.
    story::write_flag(e, keys::Start_Cutscene_lvl1);
    co_await kvx::wait(3.3);
    story::set_active(arthurInfo, true);
    e.set_time_scale(0.0f);
    // Game time stands still until TimeStartArthur.
    co_await kvx::wait(0.7);
    send_run(e, _arthurRun, arthurObj);
    co_await kvx::wait(1.0);
    story::set_active(onscrGUI, true);
    co_await kvx::wait(12.0);
    remove(e, arthurObj);
}

void trigger_cutscenes::TimeStartArthur() {
    // Lets the 0.7 s wait in Cutscene() run down; without this call the sequence stays stuck there
    // with the controls hidden.
    engine().set_time_scale(1.0f);
}

const kvx::OperationTable* trigger_cutscenes::operations() const {
    static const kvx::OperationTable table{KVX_OP(trigger_cutscenes, TimeStartArthur)};
    return &table;
}

// --- Level 2 ---------------------------------------------------------------------------------

void trigger_cutscenes_lvl2::first_frame() {
    remove_if_seen(*this, keys::Start_Cutscene_lvl2);
}

void trigger_cutscenes_lvl2::trigger_enter(const kvx::TriggerContact& other) {
    if (starts_now(*this, other, playing_, keys::Start_Cutscene_lvl2)) start_sequence(Cutscene());
}

// Has no freeze and needs no button: Arthur runs at 7.0 s, and at 15.6 s the controls return in
// the same step that removes him and the gold.
kvx::Sequence trigger_cutscenes_lvl2::Cutscene() {
    kvx::Engine& e = engine();
    story::set_active(cutsceneCamPath, true);
    story::set_active(cutsceneGold, true);
    story::set_active(arthurObj, true);
    story::set_active(onscrGUI, false);
    story::write_flag(e, keys::Start_Cutscene_lvl2);
    co_await kvx::wait(7.0);
    send_run(e, _arthurRun, arthurObj);
    co_await kvx::wait(8.6);
    story::set_active(onscrGUI, true);
    remove(e, arthurObj);
    if (kvx::Object* gold = cutsceneGold.get()) e.destroy(*gold);
}

// --- Levels 3 and 4 --------------------------------------------------------------------------

const keys::Flag& trigger_cutscenes_lvl3::key() const {
    // The flag check at load, the check on entry and the write in Cutscene() all go through this
    // virtual, which is how level 4 shares the code with a flag of its own.
    return keys::Start_Cutscene_lvl3;
}

const keys::Flag& trigger_cutscenes_lvl4::key() const {
    return keys::Start_Cutscene_lvl4;
}

void trigger_cutscenes_lvl3::first_frame() {
    remove_if_seen(*this, key());
}

void trigger_cutscenes_lvl3::trigger_enter(const kvx::TriggerContact& other) {
    if (starts_now(*this, other, playing_, key())) start_sequence(Cutscene());
}

kvx::Sequence trigger_cutscenes_lvl3::Cutscene() {
    story::set_active(arthurObj, true);
    story::set_active(onscrGUI, false);
    co_await kvx::wait(2.0);
    story::set_active(arthurInfo, true);
    // Written only once the panel is up, so leaving the level in the first 2 s lets the scene play
    // again.
    story::write_flag(engine(), key());
}

// Second half of the scene, as a sequence of its own: Cutscene() has ended by the time the panel
// can call this.
void trigger_cutscenes_lvl3::ContArthur() {
    start_sequence(ContinueArthurLvl3());
}

kvx::Sequence trigger_cutscenes_lvl3::ContinueArthurLvl3() {
    kvx::Engine& e = engine();
    story::set_active(onscrGUI, true);
    send_run(e, _arthurRun, arthurObj);
    // Virtual, so Arthur is removed after 8.6 s on level 3 and after 1.5 s on level 4.
    co_await kvx::wait(run_seconds());
    remove(e, arthurObj);
}

const kvx::OperationTable* trigger_cutscenes_lvl3::operations() const {
    static const kvx::OperationTable table{KVX_OP(trigger_cutscenes_lvl3, ContArthur)};
    return &table;
}

// --- Level 5 ---------------------------------------------------------------------------------

void trigger_cutscenes_lvl5::first_frame() {
    if (!story::has_flag(engine(), keys::Start_Cutscene_lvl5)) return;
    // EndOfBossSpeech() normally brings the caption up; with the scene already seen it will not
    // run, so the caption is shown here before the trigger goes.
    story::set_active(typewriteLocation, true);
    engine().destroy(object());
}

void trigger_cutscenes_lvl5::trigger_enter(const kvx::TriggerContact& other) {
    if (starts_now(*this, other, playing_, keys::Start_Cutscene_lvl5)) start_sequence(Cutscene());
}

// Leaves the cutscene camera on and the controls hidden when it ends; EndOfBossSpeech() puts both
// back.
kvx::Sequence trigger_cutscenes_lvl5::Cutscene() {
    story::set_active(onscrGUI, false);
    story::set_active(cameraStart, true);
    story::set_active(cameraPlayer, false);
    co_await kvx::wait(2.0);
    story::set_active(lvl5_infospeech, true);
    story::write_flag(engine(), keys::Start_Cutscene_lvl5);
}

void trigger_cutscenes_lvl5::EndOfBossSpeech() {
    story::set_active(onscrGUI, true);
    story::set_active(cameraStart, false);
    story::set_active(cameraPlayer, true);
    story::set_active(pathCamera, true);
    story::set_active(typewriteLocation, true);
    // The flag was written in the same step that showed the speech, so the trigger is no longer
    // needed once the speech ends.
    engine().destroy(object());
}

const kvx::OperationTable* trigger_cutscenes_lvl5::operations() const {
    static const kvx::OperationTable table{KVX_OP(trigger_cutscenes_lvl5, EndOfBossSpeech)};
    return &table;
}
