// Settings switches (sound, quality) and privacy consent: the first-run panel, the privacy
// settings panel with its two check boxes, and the three privacy-policy links.
#include "audio/AndroidNativeSound.h"
#include "platform/audio/sample_pool.h"
#include "platform/core/engine.h"
#include "platform/services/ads.h"
#include "platform/services/analytics_platform.h"
#include "platform/services/device.h"
#include "platform/store/store.h"
#include "platform/ui/toggle.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "services/analytics_event.h"
#include "shell/GUI_Controller.h"
#include "shell/GUI_Controller_panels.h"
#include "shell/privacy_links.h"

namespace {

// An unset toggle reference is skipped without a log entry, so the settings code also runs in
// scenes that have no such switch.
void set_toggle(const kvx::Ref<kvx::Toggle>& toggle, bool on) {
    if (kvx::Toggle* t = toggle.get()) t->set_is_on(on);
}

// Keeps exactly one of the box's two objects active: ticked shows the first and hides the second,
// unticked the reverse. Each reference is tested on its own, so an unset one does not stop the
// other from changing.
void show_check_box(const kvx::Ref<kvx::Object>& checked, const kvx::Ref<kvx::Object>& unchecked,
                    bool ticked) {
    if (kvx::Object* o = checked.get()) o->set_active(ticked);
    if (kvx::Object* o = unchecked.get()) o->set_active(!ticked);
}

// The level goes to the device service when there is one; engine.quality_level is written here
// only when there is none.
void set_quality(kvx::Engine& engine, int level) {
    if (kvx::Device* device = engine.services().device)
        device->set_quality_level(level);
    else
        engine.quality_level = level;
}

// Sends the ad service both forms of the choice. The metadata is the inverse of the argument:
// given = true sends do_not_sell as "false". Nothing is stored here, so callers write
// GDPR_PersonalAds themselves.
void set_ad_consent(kvx::Engine& engine, bool given) {
    kvx::AdService* ads = engine.services().ads;
    if (!ads) return;
    ads->set_consent(given);
    ads->set_metadata("do_not_sell", given ? "false" : "true");
}

// Analytics and crash collection switch together, so the one analytics check box governs both.
void set_collection(kvx::Engine& engine, bool on) {
    kvx::AnalyticsPlatform* platform = engine.services().analytics_platform;
    if (!platform) return;
    platform->set_analytics_collection_enabled(on);
    platform->set_crash_collection_enabled(on);
}

// Without a device service the address is only written to the log.
void open_link(kvx::Engine& engine, const char* url) {
    if (kvx::Device* device = engine.services().device)
        device->open_link(url);
    else
        engine.log().info(std::string("Open link: ") + url);
}

}  // namespace

// --- Sound and quality -------------------------------------------------------------------------

void GUI_Controller::SetTogglers() {
    // Audio_Muted is tested first, so it wins if both keys exist; with neither, sound and switch
    // stay as they are. Restoring goes through the full toggle, so it also writes the key again
    // and logs the mute or unmute event.
    if (HasKey(keys::Audio_Muted.key))
        Sounds_Settings_Toggle(false);
    else if (HasKey(keys::Audio_Unmuted.key))
        Sounds_Settings_Toggle(true);
}

// Restores the stored choice through Quality_Settings_Toggle. With neither key stored only the
// switch is set, and no quality key is written.
void GUI_Controller::SetTogglersQuality() {
    if (HasKey(keys::Hi_Quality.key))
        Quality_Settings_Toggle(true);
    else if (HasKey(keys::Lo_Quality.key))
        Quality_Settings_Toggle(false);
    else
        set_toggle(Quality_Settings, false);  // the engine keeps its own level
}

// Applies the choice to the switch, the listener volume, the sound object and the store. The store
// and the sound object are each optional: a missing one is skipped and the rest still happens.
void GUI_Controller::Sounds_Settings_Toggle(bool isUnMuted) {
    kvx::Store* store = engine().services().store;
    AndroidNativeSound* sound = AndroidNativeSound::Instance.get();
    if (isUnMuted) {
        // Builds the pool only when there is none, so the sound object's own first frame,
        // which follows this one, finds it and builds no second one.
        if (sound) sound->NativeSound_UnMute();
        set_toggle(Sounds_Settings, true);
        engine().listener_volume = 1.0f;
        if (store) progress::set_one_of(*store, keys::AudioGroup, keys::Audio_Unmuted);
        LogAnalyticsEvent(engine(), "game_unmuted");
    } else {
        set_toggle(Sounds_Settings, false);
        engine().listener_volume = 0.0f;
        kvx::SamplePool* pool = engine().services().sample_pool;
        // The sound object is muted only while a pool is present; otherwise the zero listener
        // volume and the stored key carry the mute alone.
        if (sound && pool && pool->present(true)) {
            sound->NativeSound_Mute();
            sound->Menu_Plop();  // silent: the pool is gone
        }
        if (store) progress::set_one_of(*store, keys::AudioGroup, keys::Audio_Muted);
        LogAnalyticsEvent(engine(), "game_muted");
    }
}

// Logs no event itself: GA_Quality_Settings_Toggle does that separately, so restoring the choice
// through SetTogglersQuality is not logged as a change of quality.
void GUI_Controller::Quality_Settings_Toggle(bool isHiQuality) {
    // The plop only once the pool has been built at least once.
    if (AndroidNativeSound* sound = AndroidNativeSound::Instance.get(); sound && sound->FileID != 0)
        sound->Menu_Plop();
    set_toggle(Quality_Settings, isHiQuality);
    set_quality(engine(), isHiQuality ? kvx::Device::quality_high : kvx::Device::quality_low);
    if (kvx::Store* store = engine().services().store)
        progress::set_one_of(*store, keys::QualityGroup,
                             isHiQuality ? keys::Hi_Quality : keys::Lo_Quality);
}

// Changes no setting. The inSettings test drops calls that arrive while the hub is not in its
// settings state.
void GUI_Controller::GA_Quality_Settings_Toggle(bool GA_isHiQuality) {
    if (!inSettings) return;
    LogAnalyticsEvent(engine(), GA_isHiQuality ? "game_highQuality" : "game_lowQuality");
}

// --- First-run consent -------------------------------------------------------------------------

void GUI_Controller::Open_GDPR_Panel() {
    GUI_MainMenuItems_Hide();
    HUB_HIDE(Menu_Owl_Animation);
    if (kvx::Object* panel = GUI_GDPR_Panel.get()) panel->set_active(true);
    LogAnalyticsEvent(engine(), "panel_gdpr");
}

// Accepting stores 1 for both choices, which Open_GDPR_Settings_Menu later reads as two ticked
// boxes. The ad service is told even when there is no store to remember the answer.
void GUI_Controller::Accept_GDPR() {
    if (kvx::Object* panel = GUI_GDPR_Panel.get()) panel->set_active(false);
    HUB_SHOW(Menu_Owl_Animation);
    if (kvx::Store* store = engine().services().store) {
        progress::set_flag(*store, keys::GDPR_Accept);
        store->set_int(keys::GDPR_PersonalAds, 1);
        store->set_int(keys::GDPR_Analytics, 1);
    }
    // Analytics collection is left as it is: it is on unless the player turned it off.
    set_ad_consent(engine(), true);
    GUI_MainMenuItems_Show();
}

// --- Privacy settings panel --------------------------------------------------------------------

void GUI_Controller::Open_PP_Panel() {
    // Only shows the panel; the check boxes get their ticks from Open_GDPR_Settings_Menu.
    HUB_SHOW(GUI_GDPR_ppPanel);
    GUI_MainMenuItems_Hide();
    LogAnalyticsEvent(engine(), "gdpr_openPPpanelSettings");
}

// Draws both boxes from the stored values. Only a stored 1 counts as ticked; any other number
// shows the box unticked.
void GUI_Controller::Open_GDPR_Settings_Menu() {
    show_check_box(GUI_GDPR_pp_ads_checked, GUI_GDPR_pp_ads_unchecked,
                   GetInt(keys::GDPR_PersonalAds) == 1);
    show_check_box(GUI_GDPR_pp_anal_checked, GUI_GDPR_pp_anal_unchecked,
                   GetInt(keys::GDPR_Analytics) == 1);
    LogAnalyticsEvent(engine(), "panel_settings");
}

// Returns to the settings menu, not the main menu, so the buttons hidden by Open_PP_Panel are not
// shown again here.
void GUI_Controller::Exit_PP_Panel() {
    PlayClick();
    HUB_SHOW(Menu_Owl_Animation);
    HUB_HIDE(GUI_GDPR_ppPanel);
    HUB_SHOW(GUI_Menu_Settings);
}

// The box, the stored value and the ad service change together, so the refusal applies at once and
// is still there when the panel is next drawn.
void GUI_Controller::PP_Ads_Disable() {
    PlayClick();
    LogAnalyticsEvent(engine(), "gdpr_ads_disabled");
    show_check_box(GUI_GDPR_pp_ads_checked, GUI_GDPR_pp_ads_unchecked, false);
    if (kvx::Store* store = engine().services().store) store->set_int(keys::GDPR_PersonalAds, 0);
    set_ad_consent(engine(), false);
}

void GUI_Controller::PP_Ads_Enable() {
    PlayClick();
    show_check_box(GUI_GDPR_pp_ads_checked, GUI_GDPR_pp_ads_unchecked, true);
    if (kvx::Store* store = engine().services().store) store->set_int(keys::GDPR_PersonalAds, 1);
    set_ad_consent(engine(), true);
    LogAnalyticsEvent(engine(), "gdpr_ads_enabled");
}

void GUI_Controller::PP_Anal_Disable() {
    PlayClick();
    // Logged before set_collection turns collection off, so the event is raised while collection
    // still has its earlier setting.
    LogAnalyticsEvent(engine(), "gdpr_analytics_disabled");
    show_check_box(GUI_GDPR_pp_anal_checked, GUI_GDPR_pp_anal_unchecked, false);
    if (kvx::Store* store = engine().services().store) store->set_int(keys::GDPR_Analytics, 0);
    set_collection(engine(), false);
}

void GUI_Controller::PP_Anal_Enable() {
    PlayClick();
    show_check_box(GUI_GDPR_pp_anal_checked, GUI_GDPR_pp_anal_unchecked, true);
    if (kvx::Store* store = engine().services().store) store->set_int(keys::GDPR_Analytics, 1);
    set_collection(engine(), true);
    // Logged last, once collection is on again, the reverse of the order in PP_Anal_Disable.
    LogAnalyticsEvent(engine(), "gdpr_analytics_enabled");
}

// --- Privacy-policy links ----------------------------------------------------------------------

void GUI_Controller::Open_PP_tarvik() {
    // Of the three links, only this one sets a flag in the store (PP). It is set after the open
    // request, whatever came of that request.
    PlayClick();
    open_link(engine(), privacy_links::Maker);
    if (kvx::Store* store = engine().services().store) progress::set_flag(*store, keys::PP);
    LogAnalyticsEvent(engine(), "gdpr_privacypolicy");
}

void GUI_Controller::PP_GDPR_ADS() {
    PlayClick();
    open_link(engine(), privacy_links::Ads);
    LogAnalyticsEvent(engine(), "gdpr_privacypolicy_ads");
}

void GUI_Controller::PP_GDPR_ADS_ANALYTICS() {
    PlayClick();
    open_link(engine(), privacy_links::Analytics);
    LogAnalyticsEvent(engine(), "gdpr_privacypolicy_analytics");
}

// --- Developer check ---------------------------------------------------------------------------

void GUI_Controller::Faultlog_test() {
    // Shows the panel directly, without the Open_Exit_GUI row, so nothing is paused and no state
    // flag changes. Where the scene left exit_gui unset, the macro names the field in the
    // developer log.
    HUB_SHOW(exit_gui);
}
