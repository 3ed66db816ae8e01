// The run's currency counters: the pick-ups add one, and every change is shown on the hub's
// counter labels. Static, so rewards in the menu and pick-ups in a level use the same calls.
#include <cstdint>
#include <string>

#include "platform/ui/text.h"
#include "progress/wrapping_add.h"
#include "shell/GUI_Controller.h"

namespace {

// label: the hub's counter text, or null between scenes (the text is kept for the next one).
void show(int32_t value, std::string& shown, kvx::Text* label) {
    shown = std::to_string(value);
    if (label) label->text = shown;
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
    GUI_Controller* hub = Instance.get();
    show(score, displayRedGemPoints, hub ? KVX_REQUIRED_OF(*hub, refs_, DisplayCounter) : nullptr);
}

void GUI_Controller::ScoreChangedFlowers() {
    GUI_Controller* hub = Instance.get();
    show(scoreFlowers, displayFlowersPoints,
         hub ? KVX_REQUIRED_OF(*hub, refs_, DisplayCounterFlowers) : nullptr);
}

void GUI_Controller::ScoreChangedMushrooms() {
    GUI_Controller* hub = Instance.get();
    show(scoreMushrooms, displayMushroomsPoints,
         hub ? KVX_REQUIRED_OF(*hub, refs_, DisplayCounterMushrooms) : nullptr);
}
