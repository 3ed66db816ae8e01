/*
 * Calls ImInZeroPoints whenever this behaviour is enabled, provided a hub instance exists.
 */
#include "shell/ZeroPointsPanelState.h"

#include "shell/GUI_Controller.h"

void ZeroPointsPanelState::enabled() {
    if (GUI_Controller* hub = GUI_Controller::Instance.get()) hub->ImInZeroPoints();
}
