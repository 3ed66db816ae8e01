// The level story: the builder's order of steps, and its shared lookups, cameras and panels.
#include "content/level_story.h"

#include "content/story_builder.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/anim/camera_path.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "scripted/text_typers.h"

namespace content::story {

// Walks from the given cell in each of the four directions and returns the longest run, start cell
// first. The start is not tested itself, so a closed-in cell yields a list of one. Each walk ends
// only when is_floor returns false, which it therefore must do beyond the grid's edge.
std::vector<std::pair<int, int>> longest_corridor(const LevelFile& level, int column, int row) {
    std::vector<std::pair<int, int>> best{{column, row}};
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& d : steps) {
        std::vector<std::pair<int, int>> run{{column, row}};
        for (int c = column + d[0], r = row + d[1]; level.is_floor(c, r); c += d[0], r += d[1])
            run.emplace_back(c, r);
        // The strict comparison lets the earlier direction win a tie: equal runs to +column and
        // -column give the +column one.
        if (run.size() > best.size()) best = std::move(run);
    }
    return best;
}

// The order matters: marker() searches only placed_, so that list is filled before any step can
// look something up, and canvas_ is set before captions and panels are parented to it. Objects
// created by later steps do not join placed_.
void Builder::attach() {
    for (const auto& o : e_.objects())
        if (o->alive())
            if (const LevelMarker* m = o->get<LevelMarker>()) placed_.emplace_back(o.get(), m);
    canvas_ = e_.find_object("Canvas");
    main_camera_ = e_.find_object("MainCamera");
    // A missing canvas is logged and the build carries on with canvas_ null.
    if (!canvas_) e_.log().error("Level story: the scene has no object \"Canvas\"");

    press_listeners();
    enemies();
    soldiers();
    enemy_walks();
    for (auto [o, m] : placed_) {
        if (m->kind() == ItemKind::Cutscene) cutscene(*o, m->item);
        if (m->kind() == ItemKind::Sound && m->item.text("sound") == "siren") siren(*o);
        if (m->kind() == ItemKind::Reporter) reporter(*o);
    }
    tutorial();
    // Applied last because captions and panels append their entries to layout_ as they are made.
    if (!layout_.empty()) apply_ui_layout(e_, layout_);
}

Ref<Object> Builder::named(std::string_view name) {
    Object* o = e_.find_object(name);
    return o ? o->ref() : Ref<Object>();
}

// Returns the first match in placement order, or null. An empty key matches on kind alone and
// ignores the value.
Object* Builder::marker(ItemKind kind, std::string_view key, std::string_view value) {
    for (auto [o, m] : placed_)
        if (m->kind() == kind && (key.empty() || m->item.text(key) == value)) return o;
    return nullptr;
}

Ref<Object> Builder::marker_ref(ItemKind kind, std::string_view key, std::string_view value) {
    Object* o = marker(kind, key, value);
    return o ? o->ref() : Ref<Object>();
}

kvx::Collider& Builder::cell_volume(Object& o) {
    return level_parts::player_volume(o, 0.5f * cell(), level_.wall_height);
}

Object& Builder::camera(std::string name, bool active) {
    Object& view = e_.create_object(std::move(name));
    view.set_tag("MainCamera");
    view.add<kvx::Camera>();
    view.set_active(active);
    return view;
}

// A camera path that flies a camera of its own and gives the view back to the player camera.
Object& Builder::camera_path(std::string name, std::vector<Vec3> stops, const Vec3& look_at,
                             float seconds) {
    // The view's name is built before name is moved into the path object; swapping these two lines
    // would read a moved-from string.
    Object& view = camera(name + "_view", false);
    Object& path_object = e_.create_object(std::move(name));
    kvx::CameraPath& path = path_object.add<kvx::CameraPath>();
    path.duration = seconds;
    path.camera = view.ref();
    if (main_camera_) path.player_camera = main_camera_->ref();
    // Every stop is turned towards the same look_at point, so a stop must not coincide with it.
    for (const Vec3& p : stops) path.waypoints.push_back({p, kvx::look_rotation(look_at - p)});
    // The path and its view both start inactive, so the returned object has to be activated before
    // the flight can run.
    path_object.set_active(false);
    return path_object;
}

// A camera path from behind the trigger up and over to look at `subject`.
Object& Builder::story_path(std::string name, const Object& trigger, const Object& subject,
                            float seconds) {
    const Vec3 at = trigger.position();
    const Vec3 look = subject.position() + Vec3(0.0f, 1.2f, 0.0f);
    Vec3 along = look - at;
    along.y = 0.0f;
    // With the subject almost straight above or below, the flattened vector is too short to
    // normalize, so +Z stands in. For a trigger at the origin and a subject at (0, 0, 10), dir is
    // (0, 0, 1) and the stops are (0, 4, -3), (0, 3, 0) and (0, 2.7, 6).
    const Vec3 dir = glm::length(along) > 0.01f ? glm::normalize(along) : Vec3(0, 0, 1);
    return camera_path(std::move(name),
                       {at - dir * 3.0f + Vec3(0, 4.0f, 0), at + Vec3(0, 3.0f, 0),
                        look - dir * 4.0f + Vec3(0, 1.5f, 0)},
                       look, seconds);
}

// A place-name caption under the points, typed in and faded out when its scene shows it.
Object& Builder::location_caption(const std::string& name, const std::string& text_id) {
    Object& caption = e_.create_object(name, canvas_);
    caption.add<kvx::Text>().text = text_id;
    textTyperLocations& typer = caption.add<textTyperLocations>();
    typer.fadeCanvasGroupWriter = e_.ref(caption.add<kvx::CanvasGroup>());
    caption.set_active(false);
    // The layout entry finds the caption by name, so the name here must equal the object's.
    layout_.push_back(ui_at(name, A::Top, 0, -130, 800, 70).font(40, ui_colours::White));
    return caption;
}

// A hidden panel with a text and its OK button (the level's list says what the button does).
Object& Builder::panel(const std::string& name, const std::string& text_id) {
    // The children are named from the panel's name plus a suffix, and the layout entries below
    // repeat those names. Change a suffix in both places.
    Object& p = e_.create_object(name, canvas_);
    p.set_active(false);
    e_.create_object(name + "_Window", &p);
    kvx::Object& text = e_.create_object(name + "_Text", &p);
    text.add<kvx::Text>().text = text_id;
    // Below the place-name caption under the points, its button clear of the frame.
    layout_.push_back(ui_at(name, A::Centre, 0, 20, 760, 320));
    layout_.push_back(ui_fill(name + "_Window").img("ui_panel"));
    layout_.push_back(ui_at(name + "_Text", A::Centre, 0, 40, 680, 170)
                          .font(32, ui_colours::Ink)
                          .aligned(kvx::Text::Align::Center));
    kvx::Object& ok = e_.create_object(name + "_OK", &p);
    ok.add<kvx::Button>();
    ok.add<kvx::Text>().text = "story_ok";
    layout_.push_back(ui_at(name + "_OK", A::Centre, 0, -95, 260, 80)
                          .img("ui_button_green")
                          .font(30, ui_colours::White));
    return p;
}

}  // namespace content::story

namespace content {

void attach_level_story(kvx::Engine& engine, const LevelFile& level) {
    // The Builder lasts only for this statement, so whatever it leaves in the scene must not keep
    // a pointer to it.
    story::Builder(engine, level).attach();
}

}  // namespace content
