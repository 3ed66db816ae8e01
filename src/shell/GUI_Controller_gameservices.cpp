// The game-services sign-out dialog. Filled in when the game services arrive.
#include "shell/GUI_Controller.h"

void GUI_Controller::Open_SignOutGP_GUI() {}

void GUI_Controller::Exit_SignOutGP_GUI() {}
