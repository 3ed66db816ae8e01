// The game-services sign-out dialog, opened from the account button of the settings.
#include "audio/AndroidNativeSound.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "services/GPautentication.h"
#include "services/analytics_event.h"
#include "shell/GUI_Controller.h"
#include "shell/GUI_Controller_panels.h"

// Swaps the settings panel for the sign-out panel and back, and moves the menu state along with
// the panels. WhereIam reads that state, so the back key takes the stay-signed-in exit.
void GUI_Controller::Open_SignOutGP_GUI() {
    HUB_HIDE(GUI_Menu_Settings);
    HUB_SHOW(GUI_Menu_SignOut);
    ImInSettingsGPG();
    LogAnalyticsEvent(engine(), "panel_gpgSignOut");
}

// Keeps the player signed in.
void GUI_Controller::Exit_SignOutGP_GUI() {
    PlayClick();
    HUB_SHOW(GUI_Menu_Settings);
    HUB_HIDE(GUI_Menu_SignOut);
    ImInSettings();
    LogAnalyticsEvent(engine(), "panel_exitGPsignout");
}

void GUI_Controller::Exit_SignOutGP_confirmed_GUI() {
    PlayClick();
    kvx::Object* services = KVX_REQUIRED(refs_, _GPautentication);
    // A missing object or component skips only the sign-out itself; the settings panel and its
    // state still come back.
    if (GPautentication* gp = services ? services->get<GPautentication>() : nullptr) {
        gp->SignOut();
        gp->Disable_Buttons();
    }
    HUB_SHOW(GUI_Menu_Settings);
    HUB_HIDE(GUI_Menu_SignOut);
    ImInSettings();
}
