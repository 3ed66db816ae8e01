#include "content/ui_layout_level.h"

#include "content/exit_celebration.h"
#include "content/ui_feedback.h"
#include "content/ui_layout_file.h"

#include <string>

#include "platform/core/engine.h"

namespace content {

void apply_level_layout(kvx::Engine& engine) {
    if (kvx::Object* root = engine.find_object("Canvas")) setup_interface_canvas(*root);
    apply_ui_layout(engine, load_scene_layout(engine, "level"));
    add_interface_feedback(engine);
    add_exit_celebration(engine);
    // The level's own hints and captions are made before this; the panels that stop the game
    // are drawn over them.
    // The no-internet panel answers a button of these, so it comes in front of them; the loading
    // screen covers everything.
    for (const char* panel : {"exit_gui", "gui_zeropoints", "Popup_EndLab", "popup_1000gold",
                              "GUI_Menu_NoInternet", "LoadingScreen"})
        if (kvx::Object* o = engine.find_object(panel)) o->set_as_last_sibling();
}

}  // namespace content
