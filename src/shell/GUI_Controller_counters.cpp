// The run's currency counters: the pick-ups add one, and every change is shown on the hub's
// counter labels. Static, so rewards in the menu and pick-ups in a level use the same calls.
#include <cstdint>
#include <string>

#include "platform/core/log.h"
#include "platform/ui/text.h"
#include "progress/wrapping_add.h"
#include "shell/GUI_Controller.h"

namespace {

void show(int32_t value, std::string& shown, kvx::Ref<kvx::Text> GUI_Controller::*label,
          const char* field) {
    shown = std::to_string(value);
    GUI_Controller* hub = GUI_Controller::Instance.get();
    if (!hub) return;  // no scene hub (between scenes): the text is kept for the next one
    if (kvx::Text* t = (hub->*label).get())
        t->text = shown;
    else
        hub->log().error(std::string("GUI_Controller: ") + field + " is not set");
}

}  // namespace

void GUI_Controller::UpdateScore() {
    score = progress::wrapping_add(score, 1);
    ScoreChanged();
}

void GUI_Controller::UpdateScoreFlowers() {
    scoreFlowers = progress::wrapping_add(scoreFlowers, 1);
    ScoreChangedFlowers();
}

void GUI_Controller::UpdateScoreMushrooms() {
    scoreMushrooms = progress::wrapping_add(scoreMushrooms, 1);
    ScoreChangedMushrooms();
}

void GUI_Controller::ScoreChanged() {
    show(score, displayRedGemPoints, &GUI_Controller::DisplayCounter, "DisplayCounter");
}

void GUI_Controller::ScoreChangedFlowers() {
    show(scoreFlowers, displayFlowersPoints, &GUI_Controller::DisplayCounterFlowers,
         "DisplayCounterFlowers");
}

void GUI_Controller::ScoreChangedMushrooms() {
    show(scoreMushrooms, displayMushroomsPoints, &GUI_Controller::DisplayCounterMushrooms,
         "DisplayCounterMushrooms");
}
