// A level scene (build index 1 to 32): the hub with the in-level interface, then the level built
// from its file. The file is read and checked when the load is requested, so a broken level is
// refused while the current scene still stands.
#include "content/level_scene.h"

#include <memory>
#include <optional>
#include <string>

#include "content/level_builder.h"
#include "content/level_file.h"
#include "content/scene_builders.h"
#include "content/ui_buttons.h"
#include "content/ui_layout_level.h"
#include "localisation/localisation_objects.h"
#include "platform/core/asset_root.h"
#include "platform/core/engine.h"
#include "platform/render/camera_shake.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "progress/level_keys.h"
#include "progress/prize.h"
#include "services/GPautentication.h"
#include "shell/GUI_Controller.h"
#include "shell/ZeroPointsPanelState.h"

namespace content {
namespace {

kvx::Object& hidden(kvx::Engine& e, std::string name, kvx::Object* parent) {
    kvx::Object& o = make_object(e, std::move(name), parent);
    o.set_active(false);
    return o;
}

// Counters, the points countdown, and the controls that the exit hides: the joystick's place,
// the pause button and the map button.
void build_hud(kvx::Engine& e, GUI_Controller& hub, kvx::Object& canvas, const LevelFile& level) {
    build_counters(e, hub, canvas);
    // Shows the start value until the start line is crossed.
    make_text(e, "DisplayTimerPoints", &canvas, std::to_string(level.startPointsNumber));
    hidden(e, "arrowsDownEffect", &canvas);
    kvx::Object& controls = make_object(e, "onscreenGui", &canvas);
    make_object(e, "jostickObj", &controls);
    make_button(e, "Button_Pause", &controls);
    make_object(e, "onscreenGuiMap", &canvas);
}

// Pause panel. Restarting from it first brings time back, since the restart keeps the time scale.
void build_pause_panel(kvx::Engine& e, GUI_Controller& hub, kvx::Object& canvas) {
    kvx::Object& panel = make_object(e, "exit_gui", &canvas);
    add_panel_backdrops(e, panel);
    for (const char* name : {"Button_Pause_Resume", "Button_Pause_Menu", "Button_Pause_Restart"})
        make_button(e, name, &panel);
    build_settings_toggles(e, hub, panel);
    panel.set_active(false);
    hub.exit_gui = panel.ref();
}

// Shown by the level timer when the points run out; its hook tells the hub.
void build_zero_points_panel(kvx::Engine& e, GUI_Controller& hub, kvx::Object& canvas) {
    kvx::Object& panel = make_object(e, "gui_zeropoints", &canvas);
    add_panel_backdrops(e, panel);
    panel.add<ZeroPointsPanelState>();
    make_button(e, "Button_ZeroPoints_Menu", &panel);
    make_button(e, "Button_ZeroPoints_Continue", &panel);
    panel.set_active(false);
    hub.gui_zeropoints = panel.ref();
}

// The end panel, shown at the exit with the run's figures; its stars come one by one. The last
// level has no next level to offer.
void build_end_panel(kvx::Engine& e, kvx::Object& canvas, int level_id) {
    kvx::Object& panel = make_object(e, "Popup_EndLab", &canvas);
    add_panel_backdrops(e, panel, {"_Window", "_StarSlots"});
    make_text(e, "timeEndLab", &panel, "0");
    make_text(e, "sumPoints", &panel, "0");
    make_text(e, "earnedCoinsText", &panel, "+0");
    make_text(e, "numberLvl", &panel, std::to_string(progress::level_in_season(level_id)));
    for (const char* star : {"starLeft", "starMiddle", "starRight"}) hidden(e, star, &panel);
    make_button(e, "Button_EndLevel_Restart", &panel);
    if (level_id < progress::LevelCount) make_button(e, "Button_EndLevel_NextLevel", &panel);
    make_button(e, "Button_EndLevel_Menu", &panel);
    panel.set_active(false);
}

// The end-game gold, shown once by Gold1000end; its button only closes it.
void build_gold_popup(kvx::Engine& e, kvx::Object& canvas) {
    kvx::Object& popup = make_object(e, "popup_1000gold", &canvas);
    add_panel_backdrops(e, popup);
    make_text(e, "popup_1000gold_Text", &popup, progress::prize_text());
    make_button(e, "Button_1000gold_Close", &popup);
    popup.set_active(false);
}

// The camera, with the exit's star shake switched off until the stars come.
void build_camera(kvx::Engine& e) {
    kvx::Object& camera = build_main_camera(e);
    camera.add<kvx::CameraShake>().set_enabled(false);
}

// What a level's preparer read, for its builder.
struct PreparedLevel {
    std::optional<LevelFile> file;
};

bool prepare_level(kvx::Engine& e, int level_id, const std::string& path, PreparedLevel& cache) {
    cache.file.reset();
    LevelFileResult read = load_level_file(path);
    if (!read) {
        e.log().error(read.error);
        return false;
    }
    // The file must be the one of this scene: the level's number and season come from it.
    const std::string scene = progress::scene_name(level_id);
    if (read.level->scene_name != scene) {
        e.log().error(path + ": the file is for scene " + read.level->scene_name + ", not " +
                      scene);
        return false;
    }
    cache.file = std::move(read.level);
    return true;
}

}  // namespace

std::string default_levels_dir() {
    return kvx::AssetRoot().dir("levels") + "/";
}

void build_level_scene(kvx::Engine& e, int level_id, const LevelFile& level) {
    // Translation first: its first frame replaces the text ids before anybody reads them.
    build_localisation_objects(e, false);
    // The hub next: everything else reads it from its own hooks.
    GUI_Controller& hub = make_object(e, "GUI_Controller", nullptr).add<GUI_Controller>();
    kvx::Object& canvas = make_object(e, "Canvas", nullptr);
    // Routes touches to the buttons; laid out for the game's 1280 x 720 reference screen.
    kvx::Canvas& routing = canvas.add<kvx::Canvas>();
    routing.reference_resolution = kvx::Vec2(1280.0f, 720.0f);
    build_hud(e, hub, canvas, level);
    build_pause_panel(e, hub, canvas);
    build_zero_points_panel(e, hub, canvas);
    build_end_panel(e, canvas, level_id);
    build_gold_popup(e, canvas);
    build_no_internet_panel(e, hub, canvas);
    build_loading_screen(e, hub, canvas);
    build_camera(e);
    // Sends the level-end score; the exit finds it by name.
    hub._GPautentication =
        make_object(e, "GPautentication", nullptr).add<GPautentication>().object_ref();
    build_level_from_file(e, hub, level);
    // Once the level's controls and story are made: the list names them too.
    bind_scene_buttons(e, hub, "level");
    apply_level_layout(e);  // last: the controls are made with the level
}

void register_level_scene(kvx::Engine& engine, int level_id, const std::string& levels_dir) {
    const std::string scene = progress::scene_name(level_id);
    const std::string path = levels_dir + scene + ".lvl";
    auto cache = std::make_shared<PreparedLevel>();
    auto prepare = [level_id, path, cache](kvx::Engine& e) {
        return prepare_level(e, level_id, path, *cache);
    };
    auto build = [level_id, path, cache](kvx::Engine& e) {
        // Every load prepares first; should a build come without, the file is read now.
        if (!cache->file && !prepare_level(e, level_id, path, *cache)) return;
        const LevelFile level = std::move(*cache->file);
        cache->file.reset();
        build_level_scene(e, level_id, level);
    };
    engine.scenes().add(level_id, scene, std::move(build), std::move(prepare));
}

void register_level_scenes(kvx::Engine& engine, const std::string& levels_dir) {
    for (int id = 1; id <= progress::LevelCount; ++id) register_level_scene(engine, id, levels_dir);
}

}  // namespace content
