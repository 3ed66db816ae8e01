/*
 * Connects the menu's buttons to the platform's sign-in, leaderboards and achievements, and sends
 * the level-end score from a level. The stored flag GPGS_OK is what the menu goes by, while the
 * platform's own sign-in state is asked separately. In the menu, first_frame restores the state,
 * HighScoresButton requests a sign-in whose answer sets the flag, colours the buttons and sends
 * score and achievements, and SignOut clears the flag. `mWaitingForAuth` keeps this object from
 * sending a second request while one is out.
 */
#include "services/GPautentication.h"

#include <string>

#include "audio/AndroidNativeSound.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/services/game_services.h"
#include "platform/store/store.h"
#include "platform/ui/text.h"
#include "progress/level_keys.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "services/game_services_ids.h"
#include "services/analytics_event.h"
#include "shell/GUI_Controller.h"

namespace {

// Names for the platform's leaderboard and achievement screens, in plain words.
void DescribeForScreens(kvx::GameServices& gs) {
    gs.describe_leaderboard(KVX3_LEADERBOARD_MAIN, "Total points");
    gs.describe_leaderboard(KVX3_LEADERBOARD_LEVEL_END, "Points at the level end");
    // Rows with an empty achievement id have nothing to describe and are skipped.
    for (const keys::RosterEntry& entry : keys::Roster)
        if (!entry.achievement_id.empty())
            gs.describe_achievement(entry.achievement_id, entry.name,
                                    "Unlock " + std::string(entry.name) + " in the carousel");
}

}  // namespace

kvx::GameServices* GPautentication::Platform() const {
    return engine().services().game_services;
}

kvx::Store* GPautentication::Store() const {
    return engine().services().store;
}

bool GPautentication::HasKey(std::string_view key) const {
    const kvx::Store* store = Store();
    return store && store->has_key(key);
}

void GPautentication::first_frame() {
    currentLevelGP = engine().active_scene_name();
    // In a level this object only sends the level-end score.
    if (currentLevelGP != progress::scene_name(progress::MenuSceneId)) return;
    kvx::GameServices* gs = Platform();
    if (!gs) return;
    // Done before the exits that depend on the sign-in state, so the screens have their names even
    // if the player signs in later by button.
    gs->activate();
    DescribeForScreens(*gs);
    // No silent request without the flag: sign-in then waits for a press on the button. A missing
    // store ends here too, since HasKey reads each key as absent.
    if (!HasKey(keys::GPGS_OK)) {
        Disable_Buttons();
        return;
    }
    if (HasKey(keys::GDPR_Accept)) {
        if (mWaitingForAuth || gs->is_authenticated()) return;
        mWaitingForAuth = true;
        // Silent sign-in: whatever the answer, nothing else changes.
        gs->authenticate([self = object().get_ref<GPautentication>()](bool) {
            // The reference is empty if this object went away with its scene while the request was
            // out.
            if (GPautentication* me = self.get()) me->mWaitingForAuth = false;
        });
        return;
    }
    // Signed in before the consent existed: sign out once, so the player chooses again.
    if (HasKey(keys::Users_before_2_2v)) return;
    // Needs no null test: GPGS_OK was found above, and HasKey returns true only with a store.
    kvx::Store* store = Store();
    progress::clear_flag(*store, keys::GPGS_OK);
    gs->sign_out();
    progress::set_flag(*store, keys::Users_before_2_2v);
}

kvx::Sequence GPautentication::StartActivityIndicator() {
    if (kvx::GameServices* gs = Platform()) {
        gs->activity_indicator().set_style(kvx::ActivityIndicator::Style::InvertedLarge);
        gs->activity_indicator().start();
    }
    co_await kvx::next_frame();
}

void GPautentication::StopActivityIndicator() {
    if (kvx::GameServices* gs = Platform()) gs->activity_indicator().stop();
}

void GPautentication::HighScoresButton() {
    PlaySoundEffect(&AndroidNativeSound::Menu_Plop);
    start_sequence(StartActivityIndicator());
    kvx::GameServices* gs = Platform();
    // Already signed in by the flag: no new request, only a fresh report of score and
    // achievements.
    if (HasKey(keys::GPGS_OK)) {
        StopActivityIndicator();
        LeaderboardsUpdate();
        AchievementsUpdate();
        Enable_Buttons();
        return;
    }
    if (!gs || mWaitingForAuth || gs->is_authenticated()) return;
    mWaitingForAuth = true;
    // The engine is captured separately because the answer may come after this object is gone,
    // when `me` can no longer lead to it.
    gs->authenticate([self = object().get_ref<GPautentication>(), &e = engine()](bool success) {
        GPautentication* me = self.get();
        if (!me) {
            // The scene has changed since the request: the answer still counts, so the next
            // scene's buttons find the player signed in.
            if (kvx::Store* store = e.services().store; store && success)
                progress::set_flag(*store, keys::GPGS_OK);
            LogAnalyticsEvent(e, success ? "game_gpgSuccess" : "game_gpgFailed");
            return;
        }
        if (success) {
            // Cleared on success and on failure alike; otherwise this object could not send
            // another request.
            me->mWaitingForAuth = false;
            if (kvx::Store* store = me->Store()) progress::set_flag(*store, keys::GPGS_OK);
            me->Enable_Buttons();
            me->LeaderboardsUpdate();
            me->AchievementsUpdate();
            me->StopActivityIndicator();
            LogAnalyticsEvent(me->engine(), "game_gpgSuccess");
        } else {
            me->StopActivityIndicator();
            me->mWaitingForAuth = false;
            me->Disable_Buttons();
            LogAnalyticsEvent(me->engine(), "game_gpgFailed");
        }
    });
}

void GPautentication::SignOutGP() {
    // The same button signs in when the flag is absent. HighScoresButton plays the click itself,
    // so the sound below belongs to the signed-in path only.
    if (!HasKey(keys::GPGS_OK)) {
        HighScoresButton();
        return;
    }
    PlaySoundEffect(&AndroidNativeSound::Menu_Plop);
    // Signs nobody out yet: it opens the window, and SignOut is the separate operation that does
    // the work.
    if (GUI_Controller* hub = GUI_Controller::Instance.get()) hub->Open_SignOutGP_GUI();
}

// Ends the platform session and drops the flag, so the next menu load does not sign in silently.
// The colours stay as they are; Disable_Buttons is an operation of its own.
void GPautentication::SignOut() {
    if (kvx::GameServices* gs = Platform()) gs->sign_out();
    if (kvx::Store* store = Store()) progress::clear_flag(*store, keys::GPGS_OK);
}

// Enable_Buttons and Disable_Buttons differ only in the colour they pass. Neither changes whether
// a button reacts to a press, and an unset button or one without an image is passed over.
void GPautentication::SetButtonColours(float r, float g, float b) {
    for (const kvx::Ref<kvx::Object>* button : {&GPG_button_achv, &GPG_button_leader}) {
        kvx::Object* o = button->get();
        if (!o) continue;
        if (kvx::Image* image = o->get<kvx::Image>()) image->color = kvx::Vec4(r, g, b, 1.0f);
    }
}

void GPautentication::Enable_Buttons() {
    SetButtonColours(0.26f, 0.67f, 0.24f);
}

void GPautentication::Disable_Buttons() {
    SetButtonColours(0.56f, 0.56f, 0.56f);
}

void GPautentication::LeaderboardsUpdate() {
    // Store() is used only after HasKey has found the key, which implies a store; without the key
    // the total counts as 0.
    scoreUpdate = HasKey(keys::SumPoints) ? Store()->get_int(keys::SumPoints) : 0;
    // Sent whatever the sign-in state; a refused report is sent again at the next sign-in.
    if (kvx::GameServices* gs = Platform()) gs->report_score(KVX3_LEADERBOARD_MAIN, scoreUpdate);
}

void GPautentication::UpdateLeaderboardsEndLevel() {
    kvx::GameServices* gs = Platform();
    // Stricter than LeaderboardsUpdate: without a sign-in nothing is sent and `scoreUpdate` keeps
    // its previous value.
    if (!gs || !gs->is_authenticated()) return;
    scoreUpdate = HasKey(keys::SumPoints) ? Store()->get_int(keys::SumPoints) : 0;
    gs->report_score(KVX3_LEADERBOARD_LEVEL_END, scoreUpdate);
}

// Goes through the operation table: a row's `achievement` is the name of an operation, whose body
// looks the row up again by that name and reports its id. Rows without an unlock key, and names
// the table does not hold, are skipped.
void GPautentication::AchievementsUpdate() {
    // In page order, each unlocked character's own report operation.
    for (const keys::RosterEntry& entry : keys::Roster)
        if (entry.unlocked && HasKey(*entry.unlocked))
            if (const kvx::Operation* report = operations()->find(entry.achievement))
                report->invoke(*this, {});
}

void GPautentication::ReportAchievement(std::string_view id) {
    kvx::GameServices* gs = Platform();
    // Reported as complete in one step. When signed out nothing is queued here, but the unlock
    // keys stay in the store, so a later AchievementsUpdate reports it again.
    if (gs && gs->is_authenticated()) gs->report_progress(id, 100.0);
}

// Each character's report operation reports the achievement of the roster row that names it.
void GPautentication::ReportCharacterAchievement(std::string_view operation) {
    for (const keys::RosterEntry& entry : keys::Roster)
        if (entry.achievement == operation) ReportAchievement(entry.achievement_id);
}

// `#Operation` turns the method's name into the text compared with the roster: GP_Owl_Unlocked()
// looks for the row whose `achievement` is "GP_Owl_Unlocked". Renaming only one side leaves that
// character unreported, with no error from the compiler.
#define KVX3_CHARACTER_REPORT(Operation)        \
    void GPautentication::Operation() {         \
        ReportCharacterAchievement(#Operation); \
    }
KVX3_CHARACTER_REPORT(GP_Kivexy_Unlocked)
KVX3_CHARACTER_REPORT(GP_Owl_Unlocked)
KVX3_CHARACTER_REPORT(GP_Mug_Unlocked)
KVX3_CHARACTER_REPORT(GP_Doge_Unlocked)
KVX3_CHARACTER_REPORT(GP_Fox_Unlocked)
KVX3_CHARACTER_REPORT(GP_Steve_Unlocked)
KVX3_CHARACTER_REPORT(GP_Chicken_Unlocked)
KVX3_CHARACTER_REPORT(GP_Sheep_Unlocked)
KVX3_CHARACTER_REPORT(GP_Fred_Unlocked)
KVX3_CHARACTER_REPORT(GP_Bruno_Unlocked)
KVX3_CHARACTER_REPORT(GP_Rookie_Unlocked)
KVX3_CHARACTER_REPORT(GP_Jumper_Unlocked)
KVX3_CHARACTER_REPORT(GP_Puncher_Unlocked)
KVX3_CHARACTER_REPORT(GP_Ghost_Unlocked)
#undef KVX3_CHARACTER_REPORT

void GPautentication::ShowLeaderboards() {
    PlaySoundEffect(&AndroidNativeSound::Menu_Plop);
    if (kvx::GameServices* gs = Platform()) gs->show_leaderboards();
    // Counts the press: the event is logged even when there are no game services to show a screen.
    LogAnalyticsEvent(engine(), "game_gpgLeaderbords");
}

void GPautentication::ShowAchievements() {
    PlaySoundEffect(&AndroidNativeSound::Menu_Plop);
    if (kvx::GameServices* gs = Platform()) gs->show_achievements();
    LogAnalyticsEvent(engine(), "game_gpgAchievements");
}

const kvx::OperationTable* GPautentication::operations() const {
    // Built at the first call and shared by all objects of the class. A new character needs an
    // entry here besides its macro line, since AchievementsUpdate finds the report operations only
    // through this table.
    static const kvx::OperationTable table{
        KVX_OP(GPautentication, HighScoresButton),
        KVX_OP(GPautentication, SignOutGP),
        KVX_OP(GPautentication, SignOut),
        KVX_OP(GPautentication, Disable_Buttons),
        KVX_OP(GPautentication, ShowLeaderboards),
        KVX_OP(GPautentication, ShowAchievements),
        KVX_OP(GPautentication, UpdateLeaderboardsEndLevel),
        KVX_OP(GPautentication, GP_Kivexy_Unlocked),
        KVX_OP(GPautentication, GP_Owl_Unlocked),
        KVX_OP(GPautentication, GP_Mug_Unlocked),
        KVX_OP(GPautentication, GP_Doge_Unlocked),
        KVX_OP(GPautentication, GP_Fox_Unlocked),
        KVX_OP(GPautentication, GP_Steve_Unlocked),
        KVX_OP(GPautentication, GP_Chicken_Unlocked),
        KVX_OP(GPautentication, GP_Sheep_Unlocked),
        KVX_OP(GPautentication, GP_Fred_Unlocked),
        KVX_OP(GPautentication, GP_Bruno_Unlocked),
        KVX_OP(GPautentication, GP_Rookie_Unlocked),
        KVX_OP(GPautentication, GP_Jumper_Unlocked),
        KVX_OP(GPautentication, GP_Puncher_Unlocked),
        KVX_OP(GPautentication, GP_Ghost_Unlocked),
    };
    return &table;
}
