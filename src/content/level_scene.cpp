// A level scene (build index 1 to 32): the hub with the in-level interface. The maze, the player
// and the level's own behaviours are added by their builders.
#include "content/scene_builders.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "progress/level_keys.h"
#include "shell/GUI_Controller.h"
#include "shell/ZeroPointsPanelState.h"

namespace content {
namespace {

void build_hud(kvx::Engine& e, GUI_Controller& hub, kvx::Object& canvas) {
    build_counters(e, hub, canvas);
    make_hub_button(e, "Button_Pause", &canvas, hub, "Open_Exit_GUI");
}

// Pause panel. Restarting from it first brings time back, since the restart keeps the time scale.
void build_pause_panel(kvx::Engine& e, GUI_Controller& hub, kvx::Object& canvas) {
    kvx::Object& panel = make_object(e, "exit_gui", &canvas);
    make_hub_button(e, "Button_Pause_Resume", &panel, hub, "Resume_Exit_GUI");
    make_hub_button(e, "Button_Pause_Menu", &panel, hub, "Load_ID_Level", progress::MenuSceneId);
    kvx::Button& restart = make_hub_button(e, "Button_Pause_Restart", &panel, hub, "UnPause_Game");
    restart.on_click(hub.object().ref(), "Load_ID_SameLevel");
    build_settings_toggles(e, hub, panel);
    panel.set_active(false);
    hub.exit_gui = panel.ref();
}

// Shown by the level timer when the points run out; its hook tells the hub.
void build_zero_points_panel(kvx::Engine& e, GUI_Controller& hub, kvx::Object& canvas) {
    kvx::Object& panel = make_object(e, "gui_zeropoints", &canvas);
    panel.add<ZeroPointsPanelState>();
    make_hub_button(e, "Button_ZeroPoints_Menu", &panel, hub, "Load_ID_Level",
                    progress::MenuSceneId);
    panel.set_active(false);
    hub.gui_zeropoints = panel.ref();
}

// The end panel, shown at the exit. The last level has no next level to offer.
void build_end_panel(kvx::Engine& e, GUI_Controller& hub, kvx::Object& canvas, int level_id) {
    kvx::Object& panel = make_object(e, "Popup_EndLab", &canvas);
    make_hub_button(e, "Button_EndLevel_Restart", &panel, hub, "Load_ID_SameLevel");
    if (level_id < progress::LevelCount)
        make_hub_button(e, "Button_EndLevel_NextLevel", &panel, hub, "Load_ID_NextLevel");
    make_hub_button(e, "Button_EndLevel_Menu", &panel, hub, "Load_ID_Level", progress::MenuSceneId);
    panel.set_active(false);
}

}  // namespace

void build_level_scene(kvx::Engine& e, int level_id) {
    // The hub first: everything else reads it from its own hooks.
    GUI_Controller& hub = make_object(e, "GUI_Controller", nullptr).add<GUI_Controller>();
    kvx::Object& canvas = make_object(e, "Canvas", nullptr);
    build_hud(e, hub, canvas);
    build_pause_panel(e, hub, canvas);
    build_zero_points_panel(e, hub, canvas);
    build_end_panel(e, hub, canvas, level_id);
    build_no_internet_panel(e, hub, canvas, "Exit_NoInternet_GUI_InGame");
    build_loading_screen(e, hub, canvas);
    build_main_camera(e);
}

}  // namespace content
