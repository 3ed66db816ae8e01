// Settings switches and privacy consent. Filled in when the settings and consent panels arrive;
// the hub's first frame already calls them at their moments.
#include "shell/GUI_Controller.h"

void GUI_Controller::Open_GDPR_Panel() {}

void GUI_Controller::SetTogglers() {}

void GUI_Controller::SetTogglersQuality() {}

void GUI_Controller::Sounds_Settings_Toggle(bool isUnMuted) {
    (void)isUnMuted;
}

void GUI_Controller::Quality_Settings_Toggle(bool isHiQuality) {
    (void)isHiQuality;
}
