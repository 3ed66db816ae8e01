// Level choice: the points milestone and the completion prize checked when the menu starts.
// Filled in when the level-choice panel arrives.
#include "shell/GUI_Controller.h"

void GUI_Controller::CheckHowManyPoints() {}

void GUI_Controller::CheckIfCongrats() {}
