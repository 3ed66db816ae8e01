#pragma once

// The builder behind attach_level_story(): one object per level scene, its steps in files by the
// element they build (level_story.cpp: the shared lookups and panels; story_enemies.cpp,
// story_arthur.cpp, story_cutscenes.cpp, story_tutorial.cpp, story_intro.cpp). Only those files
// include this header.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/level_figures.h"
#include "content/level_file.h"
#include "content/level_marker.h"
#include "content/level_parts.h"
#include "content/ui_layout.h"
#include "platform/core/engine.h"

class TextTyper;
class arthurRun;
class tutorial_switcher;

namespace kvx {
class Button;
class Collider;
class EarthquakeFilter;
}  // namespace kvx

namespace content::story {

using kvx::Object;
using kvx::Ref;
using kvx::Vec3;
using A = UiAnchor;


// A straight run of floor cells from a cell (the cell itself first), in the longest of the four
// directions: where Arthur runs and where the helicopter comes in.
std::vector<std::pair<int, int>> longest_corridor(const LevelFile& level, int column, int row);

class Builder {
public:
    Builder(kvx::Engine& e, const LevelFile& level)
        : e_(e), level_(level), figures_(e, level.theme, figure_measures(level)) {}

    void attach();

private:
    // --- Lookups, cameras and panels (level_story.cpp) -----------------------------------------
    Ref<Object> named(std::string_view name);
    Object* marker(ItemKind kind, std::string_view key = {}, std::string_view value = {});
    Ref<Object> marker_ref(ItemKind kind, std::string_view key, std::string_view value);
    kvx::Collider& cell_volume(Object& o);
    Object& camera(std::string name, bool active);
    // A camera path that flies a camera of its own and gives the view back to the player camera.
    Object& camera_path(std::string name, std::vector<Vec3> stops, const Vec3& look_at,
                        float seconds);
    // A camera path from behind the trigger up and over to look at `subject`.
    Object& story_path(std::string name, const Object& trigger, const Object& subject,
                       float seconds);
    Object& location_caption(const std::string& name, const std::string& text_id);
    // A hidden panel with a text and its OK button (the level's list says what the button does).
    Object& panel(const std::string& name, const std::string& text_id);
    float cell() const { return level_.cell_size; }
    Vec3 centre(const std::pair<int, int>& c) const {
        return level_.cell_center(c.first, c.second);
    }

    // --- Every level's press listeners; enemies and their releases (story_enemies.cpp) --------
    void press_listeners();
    kvx::EarthquakeFilter* earthquake();
    void enemies();
    // The soldiers: figures with a rifle, aiming down their corridors, firing warning shots once
    // let out.
    void soldiers();
    // Enemies that, once released, come down their corridors to where the level says; what
    // arrives there is noted by the trigger of that cell.
    void enemy_walks();
    void reporter(Object& o);

    // --- Arthur and the siren mountain (story_arthur.cpp) -------------------------------------
    struct ArthurRig {
        Ref<Object> root;
        Ref<arthurRun> run;
    };
    // Arthur near a cutscene, wired into its trigger with the on-screen controls.
    template <class Trigger>
    ArthurRig arthur_for(Trigger& t, const PlacedItem& item, const Ref<Object>& controls) {
        const ArthurRig a = arthur_near(item);
        t.arthurObj = a.root;
        t._arthurRun = a.run;
        t.onscrGUI = controls;
        return a;
    }
    // Arthur at `from`, running towards `to`; hidden until his scene brings him.
    ArthurRig arthur(const Vec3& from, const Vec3& to, bool with_dynamite);
    // Arthur two cells along the longest corridor from the cutscene, running to its end.
    ArthurRig arthur_near(const PlacedItem& item);
    void siren(Object& o);
    void arthur_with_dynamite(Object& siren, const std::vector<std::pair<int, int>>& run);

    // --- Cutscenes, one builder a level (story_cutscenes.cpp) ---------------------------------
    void cutscene(Object& o, const PlacedItem& item);
    void arthur_run_scene(Object& o, const PlacedItem& item, const Ref<Object>& controls);
    void gold_scene(Object& o, const PlacedItem& item, const Ref<Object>& controls);
    void arthur_info_scene(Object& o, const PlacedItem& item, const Ref<Object>& controls,
                           int level);
    void boss_scene(Object& o);

    // --- The tutorial's hint zones (story_tutorial.cpp) ---------------------------------------
    void tutorial();
    void first_zone(Object& o);
    // The tutorial's own turn button: pressing it arms the hint, its tap shows it (once the first
    // zone is behind the player).
    void turn_hint(Object& o);
    Ref<Object> mercenary();
    void attack_zone(Object& o);
    void get_close_zone(Object& o);
    void congrats_zone(Object& o);
    // The hidden gold lies at the congratulation zone; the fly-past shows it from the gold zone.
    void gold_zone(Object& o, Object* congrats);
    void gun_information();

    // --- The intro: typewriter, helicopter, the switch to regular play (story_intro.cpp) ------
    void intro(Object* first, Object* turn, Object* attack, Object* close, Object* gold,
               Object* congrats);
    void helicopter(const Vec3& landing, TextTyper& typer, tutorial_switcher& sw, Object& player,
                    Object& blob, Object& first_info);

    kvx::Engine& e_;
    const LevelFile& level_;
    LevelFigures figures_;
    std::vector<std::pair<Object*, const LevelMarker*>> placed_;
    Object* canvas_ = nullptr;
    Object* main_camera_ = nullptr;
    Ref<Object> tremor_target_;
    UiLayout layout_;
};

}  // namespace content::story
