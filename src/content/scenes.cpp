#include "content/scenes.h"

#include "audio/AndroidNativeSound.h"
#include "content/scene_builders.h"
#include "level/timer.h"
#include "platform/core/engine.h"
#include "progress/level_keys.h"
#include "services/skyvane_init_bfr.h"
#include "shell/GUI_Controller.h"

void register_scenes(kvx::Engine& engine) {
    engine.scenes().add(progress::MenuSceneId, progress::scene_name(progress::MenuSceneId),
                        content::build_menu_scene);
    for (int id = 1; id <= progress::LevelCount; ++id)
        engine.scenes().add(id, progress::scene_name(id),
                            [id](kvx::Engine& e) { content::build_level_scene(e, id); });
}

void reset_game_statics() {
    skyvane_init_bfr::reset_statics();
    GUI_Controller::reset_statics();
    AndroidNativeSound::reset_statics();
    timer::reset_statics();
}
