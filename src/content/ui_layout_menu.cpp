#include "content/ui_layout_menu.h"

#include "content/ui_feedback.h"
#include "content/ui_layout_file.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/store/store.h"
#include "progress/level_keys.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"

namespace content {

void apply_menu_layout(kvx::Engine& engine) {
    if (kvx::Object* root = engine.find_object("Canvas")) setup_interface_canvas(*root);
    apply_ui_layout(engine, load_scene_layout(engine, "menu"));
    add_interface_feedback(engine);
    // The season pages fill the panel; its way back stays on top of them.
    if (kvx::Object* back = engine.find_object("Button_LevelChoose_Back"))
        back->set_as_last_sibling();
    if (kvx::Object* panel = engine.find_object("GUI_Menu_LevelChoose"))
        if (!panel->get<LevelChooseLook>()) panel->add<LevelChooseLook>();
}

}  // namespace content

void LevelChooseLook::enabled() {
    refresh();
}

void LevelChooseLook::refresh() {
    const kvx::Store* store = engine().services().store;
    for (int id = 1; id <= progress::LevelCount; ++id) {
        const bool open = progress::is_level_open(store, id);
        const std::string name = progress::level_button_name(id);
        if (kvx::Object* lock = engine().find_object(name + "_Lock")) lock->set_active(!open);
        const int best = store ? store->get_int(keys::best_stars(id)) : 0;
        for (int k = 1; k <= 3; ++k) {
            kvx::Object* star = engine().find_object(name + "_Star" + std::to_string(k));
            if (!star) continue;
            star->set_active(open && best > 0);
            if (kvx::Image* image = star->get<kvx::Image>())
                image->sprite = k <= best ? "ui_star" : "ui_star_empty";
        }
    }
}
