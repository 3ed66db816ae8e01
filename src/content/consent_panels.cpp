/*
 * Builds the two consent screens as inactive objects under the canvas and stores references to
 * them, and to the images of their check boxes, in the hub's fields. The privacy screen also gets
 * a button in the settings menu, which is why the order of building matters. The analytics starter
 * is separate from both and needs neither hub nor canvas.
 */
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
    make_button(e, "Button_GDPR_Accept", &panel);
    make_button(e, "Button_GDPR_PrivacyPolicy", &panel);
    panel.set_active(false);
    hub.GUI_GDPR_Panel = panel.ref();
}

// A check box: one image ticked, one empty, the empty one hidden at first.
void build_check_box(kvx::Engine& e, kvx::Object& panel, const char* checked,
                     const char* unchecked, kvx::Ref<kvx::Object>& checked_field,
                     kvx::Ref<kvx::Object>& unchecked_field) {
    // Both fields belong to the caller's hub and are filled through the references, so each box
    // needs a pair of its own.
    checked_field = make_button(e, checked, &panel).object_ref();
    unchecked_field = make_button(e, unchecked, &panel).object_ref();
    // Leaves the ticked image alone showing, so a new box starts as ticked.
    if (kvx::Object* o = unchecked_field.get()) o->set_active(false);
}

// The hub's GUI_Menu_Settings must be set before this runs: when it is empty the panel is still
// built, but no button for it is added to the settings menu.
void build_privacy_panel(kvx::Engine& e, GUI_Controller& hub, kvx::Object& canvas) {
    kvx::Object& panel = make_object(e, "GUI_GDPR_ppPanel", &canvas);
    add_panel_backdrops(e, panel);
    build_check_box(e, panel, "GUI_GDPR_pp_ads_checked", "GUI_GDPR_pp_ads_unchecked",
                    hub.GUI_GDPR_pp_ads_checked, hub.GUI_GDPR_pp_ads_unchecked);
    build_check_box(e, panel, "GUI_GDPR_pp_anal_checked", "GUI_GDPR_pp_anal_unchecked",
                    hub.GUI_GDPR_pp_anal_checked, hub.GUI_GDPR_pp_anal_unchecked);
    for (const char* name : {"Button_PP_tarvik", "Button_PP_GDPR_ADS",
                             "Button_PP_GDPR_ADS_ANALYTICS", "Button_GDPR_ppPanel_Close"})
        make_button(e, name, &panel);
    panel.set_active(false);
    hub.GUI_GDPR_ppPanel = panel.ref();

    // The settings menu's way to it.
    if (kvx::Object* settings = hub.GUI_Menu_Settings.get())
        make_button(e, "Button_Settings_Privacy", settings);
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
