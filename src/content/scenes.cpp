/*
 * Connects the game's scenes to the engine and clears what the game's classes keep between scenes.
 * Registration hands over the builders without running them here, and the level scenes also get
 * the folder of their files. Resetting goes class by class, each clearing its own statics.
 */
#include "content/scenes.h"

#include "audio/AndroidNativeSound.h"
#include "audio/LevelChooseMusic.h"
#include "audio/musicSwitcher.h"
#include "content/level_scene.h"
#include "content/scene_builders.h"
#include "level/timer.h"
#include "localisation/LocalizationSpriteLibrary.h"
#include "localisation/LocalizationSupport.h"
#include "platform/core/engine.h"
#include "player/UltimateController.h"
#include "progress/level_keys.h"
#include "services/skyvane_init_bfr.h"
#include "services/vantor_ads.h"
#include "shell/GUI_Controller.h"
#include "shell/splash_screen.h"

void register_scenes(kvx::Engine& engine) {
    engine.scenes().add(progress::MenuSceneId, progress::scene_name(progress::MenuSceneId),
                        content::build_menu_scene);
    // Level files come from the engine's asset tree (the built-in one unless told otherwise).
    content::register_level_scenes(engine, engine.assets().dir("levels") + "/");
}

// A class that gains static state needs its own reset called here, or its values from the previous
// run carry over into the next one.
void reset_game_statics() {
    skyvane_init_bfr::reset_statics();
    GUI_Controller::reset_statics();
    AndroidNativeSound::reset_statics();
    LevelChooseMusic::reset_statics();
    musicSwitcher::reset_statics();
    timer::reset_statics();
    LocalizationSupport::reset_statics();
    LocalizationSpriteLibrary::reset_statics();
    UltimateController::reset_statics();
    splash_screen::reset_statics();
    VantorInit::reset_statics();
    Vantor_Banner::reset_statics();
    Vantor_Interstitial::reset_statics();
    Vantor_Rewarded::reset_statics();
}
