/*
 * Runs the tutorial level's hints: zones and operations that show a panel, stop the player through
 * story::stop_player and in several cases record a flag. The flags link the behaviours:
 * tutorial_trigger writes Tutorial_Done, which tutorial_trigger2 waits for and tutorial_switcher
 * reads on its first frame to set up regular play. Where a hint removes or hides its own object,
 * that is the last step, after the panel and the flag. The gold zone and the information after a
 * kill also run timed sequences, which need their object to stay alive.
 */
#include "scripted/tutorial.h"

#include "platform/core/engine.h"
#include "progress/progress_keys.h"
#include "scripted/story_support.h"

namespace {

bool is_player(const kvx::TriggerContact& other) {
    return other.tag == "Player";
}

}  // namespace

// --- tutorial_switcher -----------------------------------------------------------------------

void tutorial_switcher::first_frame() {
    kvx::Engine& e = engine();
    if (story::has_flag(e, keys::Tutorial_Done)) apply_regular_play();
    if (story::has_flag(e, keys::Congrats_HiddenGold))
        story::set_active(trigger_congrats_info, false);
    if (story::has_flag(e, keys::Enemy_Zoom)) story::set_active(enemy_zoom_cam, false);
    // Nothing writes "Gold_Movie", so the hidden-gold trigger keeps its scene state.
    if (story::has_flag(e, keys::Gold_Movie)) story::set_active(trigger_gold_movie, false);
}

void tutorial_switcher::apply_regular_play() {
    // Pairs each field with the state it gets in regular play, so a new object needs only a row
    // here. The rows point at the fields themselves, and unset ones are passed over by
    // story::set_active.
    const std::pair<const kvx::Ref<kvx::Object>*, bool> states[] = {
        {&typingScreen, false},
        {&OnScreenGUI2, true},
        {&tutorial_gold_campath, false},
        {&button_arrows_tutorial, false},
        {&button_arrows_good, true},
        {&first_infographic, false},
        {&trigger_tutorial, false},
        {&trigger_tutorial2, false},
        {&trigger_tutorial_ATTACK, false},
        {&trigger_tutorial_ATTACK2, false},
        {&GUI_timer, true},
        {&GUI_gold, true},
        {&GUI_healthbar, true},
        {&tutorial_player_blob, true},
        {&tutorial_AH, false},
        {&tutorial_player, true},
        {&tutorial_playercamera, true},
        {&heliCutSceneCam, false},
    };
    for (const auto& [ref, on] : states) story::set_active(*ref, on);
}

// --- tutorial_trigger ------------------------------------------------------------------------

void tutorial_trigger::trigger_exit(const kvx::TriggerContact& other) {
    if (!is_player(other)) return;
    story::set_active(tutorial_graphics, true);
    story::stop_player(engine(), _CRC4, tutorial_graphics);
    // Takes effect in the running session too: tutorial_trigger2 reads the store at each press, so
    // its hint is unlocked from here on without a reload.
    story::write_flag(engine(), keys::Tutorial_Done);
    engine().destroy(object());
}

// --- tutorial_trigger2 -----------------------------------------------------------------------

void tutorial_trigger2::TouchedTurnArrowsBefore() {
    touchedTurnArrowsButton = true;
}

void tutorial_trigger2::TouchedTurnArrows() {
    // Both conditions must hold at the same press. A press that comes too early returns with
    // nothing changed, so a later one can still show the hint. The touched mark lives in this
    // object and not in the store, so it does not outlast the scene.
    if (!touchedTurnArrowsButton || !story::has_flag(engine(), keys::Tutorial_Done)) return;
    story::set_active(tutorial_graphics2, true);
    story::set_active(tutorial_graphics_stop2, true);
    story::stop_player(engine(), _CRC42, tutorial_graphics2);
    object().set_active(false);
}

const kvx::OperationTable* tutorial_trigger2::operations() const {
    static const kvx::OperationTable table{KVX_OP(tutorial_trigger2, TouchedTurnArrowsBefore),
                                           KVX_OP(tutorial_trigger2, TouchedTurnArrows)};
    return &table;
}

// --- tutorial_trigger_ATTACK -----------------------------------------------------------------

void tutorial_trigger_ATTACK::trigger_enter(const kvx::TriggerContact& other) {
    if (!is_player(other)) return;
    story::set_active(tutorial_graphic_attack, true);
    story::set_active(tutorial_tulsgorn_celownik, true);
    story::stop_player(engine(), _CRC6, tutorial_graphic_attack);
    // Acts on the whole engine and not only on this zone. In these behaviours,
    // UnpauseAfterTutAttack is what sets the scale back.
    engine().set_time_scale(0.0f);
}

void tutorial_trigger_ATTACK::UnpauseAfterTutAttack() {
    // Sets a fixed 1, not the scale that was in force before the hint.
    engine().set_time_scale(1.0f);
    if (kvx::Object* crosshair = tutorial_tulsgorn_celownik.get()) {
        // Destruction is only marked at first, so hiding the crosshair makes it vanish at once.
        crosshair->set_active(false);
        engine().destroy(*crosshair);
    }
    engine().destroy(object());
}

const kvx::OperationTable* tutorial_trigger_ATTACK::operations() const {
    static const kvx::OperationTable table{KVX_OP(tutorial_trigger_ATTACK, UnpauseAfterTutAttack)};
    return &table;
}

// --- tutorial_trigger_ATTACK2 ----------------------------------------------------------------

void tutorial_trigger_ATTACK2::first_frame() {
    if (story::has_flag(engine(), keys::GetCloseToEnemy_infograf)) engine().destroy(object());
}

void tutorial_trigger_ATTACK2::trigger_enter(const kvx::TriggerContact& other) {
    // An object marked for destruction can still receive contacts. Without this test, a contact in
    // the frame where first_frame found the flag, or a second one right after the first, would
    // show the hint again.
    if (!is_player(other) || object().marked_for_destruction()) return;
    story::write_flag(engine(), keys::GetCloseToEnemy_infograf);
    story::set_active(tutorial_graphic_attack2, true);
    story::stop_player(engine(), _CRC6, tutorial_graphic_attack2);
    engine().destroy(object());
}

// --- tutorial_trigger_gold -------------------------------------------------------------------

void tutorial_trigger_gold::trigger_enter(const kvx::TriggerContact& other) {
    if (!is_player(other)) return;
    story::set_active(tutorial_gold, true);
    story::set_active(tutorial_gold_campath, true);
    // No hint is passed, because the information panel appears only after the fly-past; the
    // joystick hold then depends on the stick alone.
    story::stop_player(engine(), _CRC4);
    for (const kvx::Ref<kvx::Object>* listener : {&PointerL1, &PointerL2})
        story::send_optional(engine(), *listener, "StopUnexpectedPressed");
    // The object is not destroyed here, unlike in the one-time zones: the sequence that brings the
    // controls back runs on it.
    start_sequence(Camera_Filter_Zoom());
}

kvx::Sequence tutorial_trigger_gold::Camera_Filter_Zoom() {
    story::set_active(OnScreenGUI2, false);
    co_await kvx::wait(kFlyPastSeconds);
    story::set_active(OnScreenGUI2, true);
    story::set_active(tutorial_gold_INFO, true);
}

// --- tutorial_trigger_congratulations_gold ---------------------------------------------------

void tutorial_trigger_congratulations_gold::trigger_enter(const kvx::TriggerContact& other) {
    // The mark is tested for the same reason as in tutorial_trigger_ATTACK2; here a repeat would
    // also send the achievement message twice.
    if (!is_player(other) || object().marked_for_destruction()) return;
    story::stop_player(engine(), _CRCcongrats, tutorial_infograph_congrats);
    story::write_flag(engine(), keys::Congrats_HiddenGold);
    story::set_active(tutorial_infograph_congrats, true);
    story::send_optional(engine(), _GPautentication1, "Achievement_Secret1_Unlocked");
    engine().destroy(object());
}

// --- infografAfterKill -----------------------------------------------------------------------

void infografAfterKill::first_frame() {
    if (story::has_flag(engine(), keys::Tutorial_infoAboutGuns)) {
        engine().destroy(object());
        return;
    }
    watching_ = KVX_REQUIRED(refs_, tulsgornObj) != nullptr;
}

void infografAfterKill::frame() {
    // The reference was set when watching began, so finding it empty means its object is gone.
    // That is the whole test for a kill.
    if (!watching_ || tulsgornObj) return;
    if (story::has_flag(engine(), keys::Tutorial_infoAboutGuns)) return;
    // Cleared in memory as well as recorded in the store: without a store the flag would read as
    // absent in each frame, and the kill would be announced over and over.
    watching_ = false;
    story::write_flag(engine(), keys::Tutorial_infoAboutGuns);
    story::send_optional(engine(), _GPautentication2, "Achievement_Killed_Mercenary");
    story::set_active(infografBetterGuns, true);
    start_sequence(DestroyInfograf9());
}

kvx::Sequence infografAfterKill::DestroyInfograf9() {
    // With no panel there is nothing to time. The object stays, but with `watching_` cleared its
    // frame() does nothing more.
    if (!infografBetterGuns) co_return;
    co_await kvx::wait(kShowSeconds);
    story::set_active(infografBetterGuns, false);
    engine().destroy(object());
}

void infografAfterKill::DestroyInfograf9_button() {
    engine().destroy(object());
}

const kvx::OperationTable* infografAfterKill::operations() const {
    static const kvx::OperationTable table{KVX_OP(infografAfterKill, DestroyInfograf9_button)};
    return &table;
}
