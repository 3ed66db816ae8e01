#include "content/consent_panels.h"

#include "content/scene_builders.h"
#include "content/ui_layout.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/ui/button.h"
#include "services/skyvane_init_bfr.h"
#include "shell/GUI_Controller.h"

namespace content {

namespace {

void build_first_run_panel(kvx::Engine& e, GUI_Controller& hub, kvx::Object& canvas) {
    kvx::Object& panel = make_object(e, "GUI_GDPR_Panel", &canvas);
    add_panel_backdrops(e, panel);
    make_hub_button(e, "Button_GDPR_Accept", &panel, hub, "Accept_GDPR");
    make_hub_button(e, "Button_GDPR_PrivacyPolicy", &panel, hub, "Open_PP_tarvik");
    panel.set_active(false);
    hub.GUI_GDPR_Panel = panel.ref();
}

// A check box: the ticked image turns the choice off, the empty one turns it on.
void build_check_box(kvx::Engine& e, GUI_Controller& hub, kvx::Object& panel, const char* checked,
                     const char* unchecked, const char* disable, const char* enable,
                     kvx::Ref<kvx::Object>& checked_field, kvx::Ref<kvx::Object>& unchecked_field) {
    checked_field = make_hub_button(e, checked, &panel, hub, disable).object_ref();
    unchecked_field = make_hub_button(e, unchecked, &panel, hub, enable).object_ref();
    if (kvx::Object* o = unchecked_field.get()) o->set_active(false);
}

void build_privacy_panel(kvx::Engine& e, GUI_Controller& hub, kvx::Object& canvas) {
    kvx::Object& panel = make_object(e, "GUI_GDPR_ppPanel", &canvas);
    add_panel_backdrops(e, panel);
    build_check_box(e, hub, panel, "GUI_GDPR_pp_ads_checked", "GUI_GDPR_pp_ads_unchecked",
                    "PP_Ads_Disable", "PP_Ads_Enable", hub.GUI_GDPR_pp_ads_checked,
                    hub.GUI_GDPR_pp_ads_unchecked);
    build_check_box(e, hub, panel, "GUI_GDPR_pp_anal_checked", "GUI_GDPR_pp_anal_unchecked",
                    "PP_Anal_Disable", "PP_Anal_Enable", hub.GUI_GDPR_pp_anal_checked,
                    hub.GUI_GDPR_pp_anal_unchecked);
    make_hub_button(e, "Button_PP_tarvik", &panel, hub, "Open_PP_tarvik");
    make_hub_button(e, "Button_PP_GDPR_ADS", &panel, hub, "PP_GDPR_ADS");
    make_hub_button(e, "Button_PP_GDPR_ADS_ANALYTICS", &panel, hub, "PP_GDPR_ADS_ANALYTICS");
    make_hub_button(e, "Button_GDPR_ppPanel_Close", &panel, hub, "Exit_PP_Panel");
    panel.set_active(false);
    hub.GUI_GDPR_ppPanel = panel.ref();

    // From the settings menu: the privacy panel takes its place, its check boxes refreshed.
    kvx::Object* settings = hub.GUI_Menu_Settings.get();
    if (!settings) return;
    kvx::Button& open =
        make_hub_button(e, "Button_Settings_Privacy", settings, hub, "Open_GDPR_Settings_Menu");
    open.on_click(hub.object().ref(), "Open_PP_Panel");
    const kvx::Ref<kvx::Object> hide = settings->ref();
    open.on_click([hide] {
        if (kvx::Object* o = hide.get()) o->set_active(false);
    });
}

}  // namespace

void build_consent_panels(kvx::Engine& engine, GUI_Controller& hub, kvx::Object& canvas) {
    build_first_run_panel(engine, hub, canvas);
    build_privacy_panel(engine, hub, canvas);
}

void build_analytics_starter(kvx::Engine& engine) {
    make_object(engine, "skyvane_init_bfr", nullptr).add<skyvane_init_bfr>();
}

}  // namespace content
