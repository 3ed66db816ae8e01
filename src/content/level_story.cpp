#include "content/level_story.h"

#include "content/level_parts.h"
#include "content/ui_feedback.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "audio/playAudioAtPoint.h"
#include "content/enemy_conduct.h"
#include "content/level_file.h"
#include "content/level_marker.h"
#include "content/press_listener_binding.h"
#include "content/story_figures.h"
#include "content/trail_follower.h"
#include "content/ui_layout.h"
#include "platform/anim/camera_path.h"
#include "platform/anim/clip_player.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/camera_filters.h"
#include "platform/render/shape.h"
#include "platform/ui/button.h"
#include "platform/ui/joystick.h"
#include "platform/ui/text.h"
#include "scripted/PointerListener.h"
#include "scripted/armed_figures.h"
#include "scripted/arthur.h"
#include "scripted/cutscene_triggers.h"
#include "scripted/enemy_spawners.h"
#include "scripted/helicopter.h"
#include "scripted/text_typers.h"
#include "scripted/tutorial.h"

namespace content {
namespace {

using kvx::Object;
using kvx::Ref;
using kvx::Vec3;
using A = UiAnchor;
using level_parts::shape;

constexpr kvx::Vec4 kGoldColour{1.0f, 0.82f, 0.2f, 1.0f};
constexpr int kTutorialLevel = 1;
constexpr float kArthurSpeed = 4.0f;
constexpr float kHeliFlightSeconds = 9.0f;
constexpr float kGoldPathSeconds = static_cast<float>(tutorial_trigger_gold::kFlyPastSeconds);

// A straight run of floor cells from a cell (the cell itself first), in the longest of the four
// directions: where Arthur runs and where the helicopter comes in.
std::vector<std::pair<int, int>> longest_corridor(const LevelFile& level, int column, int row) {
    std::vector<std::pair<int, int>> best{{column, row}};
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& d : steps) {
        std::vector<std::pair<int, int>> run{{column, row}};
        for (int c = column + d[0], r = row + d[1]; level.is_floor(c, r); c += d[0], r += d[1])
            run.emplace_back(c, r);
        if (run.size() > best.size()) best = std::move(run);
    }
    return best;
}

class Story {
public:
    Story(kvx::Engine& e, const LevelFile& level) : e_(e), level_(level) {}

    void attach() {
        for (const auto& o : e_.objects())
            if (o->alive())
                if (const LevelMarker* m = o->get<LevelMarker>()) placed_.emplace_back(o.get(), m);
        canvas_ = e_.find_object("Canvas");
        main_camera_ = e_.find_object("MainCamera");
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
        if (!layout_.empty()) apply_ui_layout(e_, layout_);
    }

private:
    // --- Lookups -------------------------------------------------------------------------------

    Ref<Object> named(std::string_view name) {
        Object* o = e_.find_object(name);
        return o ? o->ref() : Ref<Object>();
    }
    Object* marker(ItemKind kind, std::string_view key = {}, std::string_view value = {}) {
        for (auto [o, m] : placed_)
            if (m->kind() == kind && (key.empty() || m->item.text(key) == value)) return o;
        return nullptr;
    }
    Ref<Object> marker_ref(ItemKind kind, std::string_view key, std::string_view value) {
        Object* o = marker(kind, key, value);
        return o ? o->ref() : Ref<Object>();
    }
    float cell() const { return level_.cell_size; }
    Vec3 centre(const std::pair<int, int>& c) const {
        return level_.cell_center(c.first, c.second);
    }

    kvx::Collider& cell_volume(Object& o) {
        return level_parts::player_volume(o, 0.5f * cell(), level_.wall_height);
    }

    Object& camera(std::string name, bool active) {
        Object& view = e_.create_object(std::move(name));
        view.set_tag("MainCamera");
        view.add<kvx::Camera>();
        view.set_active(active);
        return view;
    }

    // A camera path that flies a camera of its own and gives the view back to the player camera.
    Object& camera_path(std::string name, std::vector<Vec3> stops, const Vec3& look_at,
                        float seconds) {
        Object& view = camera(name + "_view", false);
        Object& path_object = e_.create_object(std::move(name));
        kvx::CameraPath& path = path_object.add<kvx::CameraPath>();
        path.duration = seconds;
        path.camera = view.ref();
        if (main_camera_) path.player_camera = main_camera_->ref();
        for (const Vec3& p : stops) path.waypoints.push_back({p, kvx::look_rotation(look_at - p)});
        path_object.set_active(false);
        return path_object;
    }

    // --- Interface panels ---------------------------------------------------------------------

    // A hidden panel with a text and a button that closes it (after whatever `on_close` binds).
    Object& panel(const std::string& name, const std::string& text_id,
                  std::function<void(kvx::Button&)> on_close = {}) {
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
        kvx::Button& b = ok.add<kvx::Button>();
        ok.add<kvx::Text>().text = "story_ok";
        const Ref<Object> self = p.ref();
        if (on_close) on_close(b);
        b.on_click([self] {
            if (Object* o = self.get()) o->set_active(false);
        });
        layout_.push_back(ui_at(name + "_OK", A::Centre, 0, -95, 260, 80)
                              .img("ui_button_green")
                              .font(30, ui_colours::White));
        return p;
    }

    // --- Every level: the joystick hint's press listeners ---------------------------------

    void press_listeners() {
        if (!canvas_) return;
        Object& hint = e_.create_object("tutorialMove", canvas_);
        hint.add<kvx::Text>().text = "tutorial_move_joystick";
        hint.set_active(false);
        // Beside the stick, short of the turn button on a 4:3 screen, under any hint panel.
        layout_.push_back(ui_at("tutorialMove", A::BottomLeft, 330, 60, 290, 90)
                              .img("ui_pill")
                              .font(21, ui_colours::White));
        for (const char* name : {PointerListener::kJoystickName, "Button_Jump", "Button_Turn180"}) {
            Object* o = e_.find_object(name);
            if (!o) continue;
            PointerListener& listener = o->add<PointerListener>();
            listener.tutorialMove = hint.ref();
            if (kvx::Joystick* stick = o->get<kvx::Joystick>())
                bind_press_listener(e_, *stick, listener);
            else if (kvx::Button* button = o->get<kvx::Button>())
                bind_press_listener(e_, *button, listener);
        }
    }

    // --- Enemies and their releases -------------------------------------------------------

    kvx::EarthquakeFilter* earthquake() {
        if (!main_camera_) return nullptr;
        if (auto* f = main_camera_->get<kvx::EarthquakeFilter>()) return f;
        kvx::EarthquakeFilter& f = main_camera_->add<kvx::EarthquakeFilter>();
        f.set_enabled(false);
        return &f;
    }

    void enemies() {
        for (auto [o, m] : placed_) {
            if (m->kind() != ItemKind::Spawner) continue;
            std::vector<Ref<Object>> targets;
            for (const std::string& name : m->item.names("target")) {
                Object* enemy = e_.find_object(name);
                if (!enemy) {
                    e_.log().error("Level story: the spawner has no enemy \"" + name + "\"");
                    continue;
                }
                enemy->set_active(false);  // hidden until released
                targets.push_back(enemy->ref());
            }
            if (targets.empty()) continue;
            cell_volume(*o);
            if (targets.size() >= 4) {
                spawn4arkhans& s = o->add<spawn4arkhans>();
                s.enemyToSpawn1 = targets[0];
                s.enemyToSpawn2 = targets[1];
                s.enemyToSpawn3 = targets[2];
                s.enemyToSpawn4 = targets[3];
            } else if (m->item.yes("tremor")) {
                testSpawner& s = o->add<testSpawner>();
                s.tulsgornobject = targets[0];
                if (kvx::EarthquakeFilter* f = earthquake()) s.CamF_earthquake = e_.ref(*f);
                tremor_target_ = targets[0];
            } else {
                o->add<spawnEnemy>().enemyToSpawn = targets[0];
            }
        }
    }

    // The soldiers: figures with a rifle, aiming down their corridors, firing warning shots once
    // let out.
    void soldiers() {
        for (auto [o, m] : placed_) {
            if (m->kind() != ItemKind::Enemy || m->item.text("model") != "soldier") continue;
            const SoldierFigure soldier = build_soldier_figure(e_, *o, o->name() + "_Rifle");
            kvx::ClipPlayer& clips = *soldier.clips.get();
            clips.default_clip = SoldierFigure::kAiming;
            clips.play_automatically = true;
            o->add<EnemyWarningShots>().rifle = soldier.rifle;
        }
    }

    // Enemies that, once released, come down their corridors to where the level says; what
    // arrives there is noted by the trigger of that cell.
    void enemy_walks() {
        for (auto [o, m] : placed_) {
            if (m->kind() != ItemKind::EnemyTarget) continue;
            const std::string name = m->item.text("target");
            Object* enemy = e_.find_object(name);
            const LevelMarker* walker = enemy ? enemy->get<LevelMarker>() : nullptr;
            if (!walker) {
                e_.log().error("Level story: no enemy \"" + name + "\" walks to " + o->name());
                continue;
            }
            const auto route =
                floor_route(level_, walker->column(), walker->row(), m->item.column, m->item.row);
            if (!route) continue;  // the level file's reader refuses such a level
            EnemyWalk& walk = enemy->add<EnemyWalk>();
            for (size_t i = 1; i < route->size(); ++i)
                walk.waypoints.push_back(centre((*route)[i]));
            kvx::add_box_collider(*enemy, {0.35f, 0.8f, 0.35f}, {0.0f, 0.8f, 0.0f});
            cell_volume(*o);
            o->add<triggerAnimAfterReachTarget>();
        }
    }

    // --- The reporter: waits at his marker, then tails the player ------------------------------

    void reporter(Object& o) {
        Object& figure = build_reporter(e_, &o);
        reporterAnimations& clips = figure.add<reporterAnimations>();
        clips.anim2 = figure.get_ref<kvx::ClipPlayer>();
        figure.add<TrailFollower>();
    }

    // --- Arthur -----------------------------------------------------------------------------

    struct ArthurRig {
        Ref<Object> root;
        Ref<arthurRun> run;
    };

    // Arthur at `from`, running towards `to`; hidden until his scene brings him.
    ArthurRig arthur(const Vec3& from, const Vec3& to, bool with_dynamite) {
        Object& target = e_.create_object("ArthurTarget");
        target.set_position(to);
        Object& root = e_.create_object("arthurObj");
        root.set_position(from);
        root.set_rotation(
            kvx::look_rotation(glm::length(to - from) > 0.01f ? to - from : Vec3(0, 0, 1)));
        Object& body = e_.create_object("ArthurObjectLvl5", &root);
        kvx::ClipPlayer& clips = root.add<kvx::ClipPlayer>();
        build_arthur_figure(e_, body, clips);
        Object& rifle = e_.create_object("ArthurRifleHandLvl5", &body);
        shape(rifle, kvx::ShapeKind::Box, {0.08f, 0.1f, 1.0f}, {0.15f, 0.12f, 0.1f, 1.0f},
              {0.42f, 1.05f, 0.3f});
        root.add<kvx::AudioSource>().spatial = true;
        arthurRun& run = root.add<arthurRun>();
        run.ArthurTarget = target.ref();
        run.speedTowardsTarget = kArthurSpeed;
        run.animArthur = e_.ref(clips);
        run.runSoundArthur = kvx::load_clip(e_, "footsteps.ogg");
        run.ArthurObjectLvl5 = body.ref();
        run.ArthurRifleHandLvl5 = rifle.ref();
        if (with_dynamite) {
            // He carries the dynamite in, lays it at his marker and takes up the rifle.
            rifle.set_active(false);
            Object& in_hand = e_.create_object("ArthurDynamitesHandLvl5", &body);
            shape(in_hand, kvx::ShapeKind::Cylinder, {0.12f, 0.5f, 0.12f}, level_parts::DynamiteRed,
                  {0.35f, 1.0f, 0.3f});
            run.ArthurDynamitesHandLvl5 = in_hand.ref();
            kvx::add_sphere_collider(root, 0.5f, {0.0f, 0.9f, 0.0f}).is_trigger = true;
        }
        root.set_active(false);
        return {root.ref(), e_.ref(run)};
    }

    // Arthur two cells along the longest corridor from the cutscene, running to its end.
    ArthurRig arthur_near(const PlacedItem& item) {
        const auto run = longest_corridor(level_, item.column, item.row);
        const size_t start = std::min<size_t>(2, run.size() - 1);
        const Vec3 from = centre(run[start]);
        Vec3 to = centre(run.back());
        if (run.size() <= 3) to = from + (from - centre(run.front()));  // a short corridor: on
        return arthur(from, to, false);
    }

    Object& arthur_panel(const std::string& name, const char* text_id, const Ref<Object>& trigger,
                         const char* operation) {
        return panel(name, text_id,
                     [trigger, operation](kvx::Button& b) { b.on_click(trigger, operation); });
    }

    // --- Cutscenes --------------------------------------------------------------------------

    void cutscene(Object& o, const PlacedItem& item) {
        const int number = item.whole("level", 0);
        cell_volume(o);
        const Ref<Object> controls = named("onscreenGui");
        switch (number) {
            case 1: {
                trigger_cutscenes& t = o.add<trigger_cutscenes>();
                const ArthurRig a = arthur_near(item);
                t.arthurObj = a.root;
                t._arthurRun = a.run;
                t.onscrGUI = controls;
                t.cutsceneCamPath = story_path("cutsceneCamPath", o, *a.root.get(), 4.0f).ref();
                t.arthurInfo =
                    arthur_panel("arthurInfo", "story_arthur_lvl1", o.ref(), "TimeStartArthur")
                        .ref();
                break;
            }
            case 2: {
                trigger_cutscenes_lvl2& t = o.add<trigger_cutscenes_lvl2>();
                const ArthurRig a = arthur_near(item);
                t.arthurObj = a.root;
                t._arthurRun = a.run;
                t.onscrGUI = controls;
                Object& gold = e_.create_object("cutsceneGold");
                gold.set_position(a.root->position());
                shape(gold, kvx::ShapeKind::Box, {0.9f, 0.35f, 0.45f}, kGoldColour,
                      {0.6f, 0.2f, 0.6f})
                    .emission = 0.5f;
                gold.set_active(false);
                t.cutsceneGold = gold.ref();
                t.cutsceneCamPath = story_path("cutsceneCamPath", o, gold, 7.0f).ref();
                break;
            }
            case 3:
            case 4: {
                trigger_cutscenes_lvl3& t =
                    number == 3 ? o.add<trigger_cutscenes_lvl3>() : o.add<trigger_cutscenes_lvl4>();
                const ArthurRig a = arthur_near(item);
                t.arthurObj = a.root;
                t._arthurRun = a.run;
                t.onscrGUI = controls;
                const std::string text = "story_arthur_lvl" + std::to_string(number);
                t.arthurInfo =
                    arthur_panel("arthurInfo", text.c_str(), o.ref(), "ContArthur").ref();
                break;
            }
            case 5:
                boss_scene(o);
                break;
            default:
                e_.log().error("Level story: no cutscene for level " + std::to_string(number));
                break;
        }
    }

    // A camera path from behind the trigger up and over to look at `subject`.
    Object& story_path(std::string name, const Object& trigger, const Object& subject,
                       float seconds) {
        const Vec3 at = trigger.position();
        const Vec3 look = subject.position() + Vec3(0.0f, 1.2f, 0.0f);
        Vec3 along = look - at;
        along.y = 0.0f;
        const Vec3 dir = glm::length(along) > 0.01f ? glm::normalize(along) : Vec3(0, 0, 1);
        return camera_path(std::move(name),
                           {at - dir * 3.0f + Vec3(0, 4.0f, 0), at + Vec3(0, 3.0f, 0),
                            look - dir * 4.0f + Vec3(0, 1.5f, 0)},
                           look, seconds);
    }

    void boss_scene(Object& o) {
        trigger_cutscenes_lvl5& t = o.add<trigger_cutscenes_lvl5>();
        t.onscrGUI = named("onscreenGui");
        if (main_camera_) t.cameraPlayer = main_camera_->ref();
        // The boss stands where the four enemies wait; the camera looks there from the trigger.
        Vec3 boss = o.position() + Vec3(0.0f, 0.0f, 3.0f * cell());
        if (Object* spawner = marker(ItemKind::Spawner)) boss = spawner->position();
        Object& start = camera("cameraStart", false);
        start.set_position(o.position() + Vec3(0.0f, 6.0f, 0.0f));
        start.set_rotation(kvx::look_rotation(boss - start.position()));
        t.cameraStart = start.ref();
        t.pathCamera =
            camera_path("pathCamera",
                        {start.position(), 0.5f * (start.position() + boss) + Vec3(0, 8.0f, 0),
                         o.position() + Vec3(0.0f, 4.0f, -5.0f)},
                        o.position(), 3.0f)
                .ref();
        t.lvl5_infospeech = panel("lvl5_infospeech", "story_boss_speech", [&o](kvx::Button& b) {
                                b.on_click(o.ref(), "EndOfBossSpeech");
                            }).ref();
        if (!canvas_) return;
        Object& caption = e_.create_object("typewriteLocation", canvas_);
        caption.add<kvx::Text>().text = "story_location_lvl5";
        textTyperLocations& typer = caption.add<textTyperLocations>();
        typer.fadeCanvasGroupWriter = e_.ref(caption.add<kvx::CanvasGroup>());
        caption.set_active(false);
        layout_.push_back(
            ui_at("typewriteLocation", A::Top, 0, -130, 800, 70).font(40, ui_colours::White));
        t.typewriteLocation = caption.ref();
    }

    // --- The siren mountain (and, with the boss scene, Arthur's run with the dynamite) -------

    void siren(Object& o) {
        // This trigger sounds the siren itself.
        if (auto* plain = o.get<playAudioAtPoint>()) plain->set_enabled(false);
        turnArkhanMountain& m = o.add<turnArkhanMountain>();
        if (auto* source = o.get<kvx::AudioSource>()) {
            m.audioSourceSiren = e_.ref(*source);
            m.Siren = source->clip;
        } else {
            m.Siren = kvx::load_clip(e_, "siren.ogg");
        }
        if (!o.get<kvx::Collider>()) cell_volume(o);
        // Beyond the north wall, so it rises over the maze without standing in a corridor.
        Object& mountain = e_.create_object("arkhanMountain");
        const float width = static_cast<float>(level_.columns) * cell();
        const float depth = static_cast<float>(level_.rows) * cell();
        mountain.set_position({0.5f * width, 0.0f, depth + 4.0f * cell()});
        shape(mountain, kvx::ShapeKind::Cone, {6.0f * cell(), 18.0f, 6.0f * cell()},
              {0.4f, 0.36f, 0.32f, 1.0f}, {0.0f, 9.0f, 0.0f});
        mountain.set_active(false);
        m.arkhanMountain = mountain.ref();
        const LevelMarker* lm = o.get<LevelMarker>();
        const auto run = longest_corridor(level_, lm->column(), lm->row());
        if (marker(ItemKind::Cutscene, "level", "5")) arthur_with_dynamite(o, run);
    }

    void arthur_with_dynamite(Object& siren, const std::vector<std::pair<int, int>>& run) {
        const size_t n = run.size();
        const Vec3 from = centre(run[std::min<size_t>(1, n - 1)]);
        const Vec3 lay = n >= 3 ? centre(run[n - 2]) : from + Vec3(cell(), 0, 0);
        const Vec3 truck_at = n >= 3 ? centre(run[n - 1]) : lay + Vec3(cell(), 0, 0);
        ArthurRig a = arthur(from, lay, true);
        arthurRun* runner = a.run.get();

        Object& mark = e_.create_object("arthurMarker");
        mark.set_tag("arthur");
        mark.set_position(lay);
        level_parts::player_volume(mark, 0.4f, 2.0f);
        Object& laid = e_.create_object("ArthurDynamitesLvl5");
        laid.set_position(lay);
        shape(laid, kvx::ShapeKind::Cylinder, {0.15f, 0.6f, 0.15f}, level_parts::DynamiteRed,
              {0.0f, 0.3f, 0.0f});
        laid.set_active(false);
        runner->ArthurDynamitesLvl5 = laid.ref();

        Object& truck = e_.create_object("arthurTruck");
        truck.set_tag("arthurtruck");
        truck.set_position(truck_at);
        shape(truck, kvx::ShapeKind::Box, {1.6f, 1.6f, 2.6f}, {0.3f, 0.35f, 0.28f, 1.0f},
              {0.0f, 0.8f, 0.0f});
        level_parts::player_volume(truck, 0.5f, 2.0f);
        runner->ArthurTargetTruck = truck.ref();

        Object& spawn = e_.create_object("spawnArthurlvl5");
        spawn.set_position(siren.position());
        cell_volume(spawn);
        spawnArthurlvl5& s = spawn.add<spawnArthurlvl5>();
        s.arthurToSpawn = a.root;
        s._arthurRun = a.run;
    }

    // --- The tutorial -----------------------------------------------------------------------

    void tutorial() {
        Object* first = marker(ItemKind::Tutorial, "hint", "move");
        Object* turn = marker(ItemKind::Tutorial, "hint", "turn");
        Object* attack = marker(ItemKind::Tutorial, "hint", "attack");
        Object* close = marker(ItemKind::Tutorial, "hint", "get_close");
        Object* gold = marker(ItemKind::Tutorial, "hint", "gold");
        Object* congrats = marker(ItemKind::Tutorial, "hint", "congrats");
        if (!canvas_) return;
        if (first) first_zone(*first);
        if (turn) turn_hint(*turn);
        if (attack) attack_zone(*attack);
        if (close) get_close_zone(*close);
        if (congrats) congrats_zone(*congrats);
        if (gold) gold_zone(*gold, congrats);
        // The intro belongs to the tutorial level, the first one.
        if (first && level_.build_index == kTutorialLevel) {
            gun_information();
            intro(first, turn, attack, close, gold, congrats);
        }
    }

    void first_zone(Object& o) {
        cell_volume(o);
        tutorial_trigger& t = o.add<tutorial_trigger>();
        t.tutorial_graphics = panel("tutorial_graphics", "tutorial_hint_stop").ref();
    }

    // The tutorial's own turn button: pressing it arms the hint, its tap shows it (once the first
    // zone is behind the player).
    void turn_hint(Object& o) {
        tutorial_trigger2& t = o.add<tutorial_trigger2>();
        // The reminder under the turn hint goes with it.
        Object& stop2 = e_.create_object("tutorial_graphics_stop2", canvas_);
        stop2.add<kvx::Text>().text = "tutorial_hint_stop_turn";
        stop2.set_active(false);
        t.tutorial_graphics2 = panel("tutorial_graphics2", "tutorial_hint_turn",
                                     [reminder = stop2.ref()](kvx::Button& b) {
                                         b.on_click([reminder] {
                                             if (Object* r = reminder.get()) r->set_active(false);
                                         });
                                     })
                                   .ref();
        layout_.push_back(ui_at("tutorial_graphics_stop2", A::Top, 0, -240, 700, 60)
                              .img("ui_pill")
                              .font(28, ui_colours::White));
        t.tutorial_graphics_stop2 = stop2.ref();
        Object* controls = e_.find_object("onscreenGui");
        Object* relay = e_.find_object("PlayerControlsRelay");
        if (!controls) return;
        Object& arrows = e_.create_object("button_arrows_tutorial", controls);
        kvx::Button& b = arrows.add<kvx::Button>();
        b.on_press(o.ref(), "TouchedTurnArrowsBefore");
        if (relay) b.on_click(relay->ref(), "Turn180degreeButtonIE");
        b.on_click(o.ref(), "TouchedTurnArrows");
        layout_.push_back(ui_at("button_arrows_tutorial", A::BottomRight, -200, 40, 130, 130)
                              .img("ui_icon_turn"));
    }

    Ref<Object> mercenary() {
        if (tremor_target_) return tremor_target_;
        Object* enemy = marker(ItemKind::Enemy);
        return enemy ? enemy->ref() : Ref<Object>();
    }

    void attack_zone(Object& o) {
        cell_volume(o);
        tutorial_trigger_ATTACK& t = o.add<tutorial_trigger_ATTACK>();
        Object& crosshair = e_.create_object("tutorial_tulsgorn_celownik");
        if (Object* enemy = mercenary().get()) crosshair.set_position(enemy->position());
        kvx::Shape& ring = shape(crosshair, kvx::ShapeKind::Cylinder, {1.4f, 0.02f, 1.4f},
                                 {1.0f, 0.15f, 0.1f, 0.8f}, {0.0f, 0.03f, 0.0f});
        ring.lit = false;
        crosshair.set_active(false);
        t.tutorial_tulsgorn_celownik = crosshair.ref();
        t.tutorial_graphic_attack =
            panel("tutorial_graphic_attack", "tutorial_hint_attack", [&o](kvx::Button& b) {
                b.on_click(o.ref(), "UnpauseAfterTutAttack");
            }).ref();
    }

    void get_close_zone(Object& o) {
        cell_volume(o);
        o.add<tutorial_trigger_ATTACK2>().tutorial_graphic_attack2 =
            panel("tutorial_graphic_attack2", "tutorial_hint_get_close").ref();
    }

    void congrats_zone(Object& o) {
        cell_volume(o);
        tutorial_trigger_congratulations_gold& t = o.add<tutorial_trigger_congratulations_gold>();
        t.tutorial_infograph_congrats =
            panel("tutorial_infograph_congrats", "tutorial_hint_congrats").ref();
        t._GPautentication1 = named("GPautentication");
    }

    // The hidden gold lies at the congratulation zone; the fly-past shows it from the gold zone.
    void gold_zone(Object& o, Object* congrats) {
        cell_volume(o);
        tutorial_trigger_gold& t = o.add<tutorial_trigger_gold>();
        Object& hidden = e_.create_object("tutorial_gold");
        hidden.set_position(congrats ? congrats->position() : o.position());
        shape(hidden, kvx::ShapeKind::Box, {0.9f, 0.35f, 0.45f}, kGoldColour, {0.0f, 0.2f, 0.0f})
            .emission = 0.6f;
        hidden.set_active(false);
        t.tutorial_gold = hidden.ref();
        const Vec3 look = hidden.position() + Vec3(0.0f, 0.3f, 0.0f);
        t.tutorial_gold_campath = camera_path("tutorial_gold_campath",
                                              {o.position() + Vec3(0, 3.0f, 0),
                                               0.5f * (o.position() + look) + Vec3(0, 6.0f, 0),
                                               look + Vec3(0, 2.5f, -2.5f)},
                                              look, kGoldPathSeconds)
                                      .ref();
        t.tutorial_gold_INFO = panel("tutorial_gold_INFO", "tutorial_hint_gold").ref();
        t.OnScreenGUI2 = named("onscreenGui");
        t.PointerL1 = named("Button_Jump");
        t.PointerL2 = named("Button_Turn180");
    }

    void gun_information() {
        const Ref<Object> enemy = mercenary();
        if (!enemy) return;
        Object& o = e_.create_object("infografAfterKill");
        infografAfterKill& info = o.add<infografAfterKill>();
        info.tulsgornObj = enemy;
        info._GPautentication2 = named("GPautentication");
        info.infografBetterGuns =
            panel("infografBetterGuns", "tutorial_info_guns", [&o](kvx::Button& b) {
                b.on_click(o.ref(), "DestroyInfograf9_button");
            }).ref();
    }

    // --- The intro: typewriter, helicopter, and the switch to regular play ----------------

    void intro(Object* first, Object* turn, Object* attack, Object* close, Object* gold,
               Object* congrats) {
        const Vec3 landing = level_.player_position();
        tutorial_switcher& sw = e_.create_object("tutorial_switcher").add<tutorial_switcher>();

        // The player and its camera wait for the helicopter.
        Object& player = e_.create_object("tutorial_player");
        if (Object* spawner = e_.find_object("instCharacterK3")) spawner->set_parent(&player, true);
        Object& blob = e_.create_object("tutorial_player_blob");
        blob.set_position(landing);
        shape(blob, kvx::ShapeKind::Cylinder, {0.9f, 0.01f, 0.9f}, {0.0f, 0.0f, 0.0f, 0.35f},
              {0.0f, 0.01f, 0.0f})
            .lit = false;

        // Typing screen, seen through its own camera.
        Object& typing_camera = camera("cameraPlayera", false);
        typing_camera.set_position(landing + Vec3(0.0f, 30.0f, 0.0f));
        typing_camera.set_euler({90.0f, 0.0f, 0.0f});
        kvx::AudioListener& typing_ears = typing_camera.add<kvx::AudioListener>();
        Object& screen = e_.create_object("typingScreen", canvas_);
        kvx::CanvasGroup& fade = screen.add<kvx::CanvasGroup>();
        Object& words = e_.create_object("textComp", &screen);
        words.add<kvx::Text>().text = "tutorial_intro";
        TextTyper& typer = words.add<TextTyper>();
        words.add<kvx::AudioSource>();
        typer.typeSound1 = kvx::load_clip(e_, "type_click1.wav");
        typer.typeSound2 = kvx::load_clip(e_, "type_click2.wav");
        typer.audiolistenerTyper = e_.ref(typing_ears);
        typer.fadeCanvasGroupWriter = e_.ref(fade);
        typer.cameraPlayera = typing_camera.ref();
        typer.typingScreen = screen.ref();
        typer.soundcontroller = named("musicSwitcher");
        layout_.push_back(ui_fill("typingScreen").img("").tint({0.02f, 0.02f, 0.05f, 1.0f}));
        layout_.push_back(ui_at("textComp", A::Centre, 0, 0, 1000, 400)
                              .font(40, ui_colours::White)
                              .aligned(kvx::Text::Align::Left));

        Object& first_info = panel("first_infographic", "tutorial_first_info");
        helicopter(landing, typer, sw, player, blob, first_info);

        sw.typingScreen = screen.ref();
        sw.OnScreenGUI2 = named("onscreenGui");
        sw.tutorial_gold_campath = named("tutorial_gold_campath");
        sw.button_arrows_tutorial = named("button_arrows_tutorial");
        sw.button_arrows_good = named("Button_Turn180");
        sw.first_infographic = first_info.ref();
        if (first) sw.trigger_tutorial = first->ref();
        if (turn) sw.trigger_tutorial2 = turn->ref();
        if (attack) sw.trigger_tutorial_ATTACK = attack->ref();
        if (close) sw.trigger_tutorial_ATTACK2 = close->ref();
        sw.GUI_timer = named("DisplayTimerPoints");
        sw.GUI_gold = named("Counters");
        sw.tutorial_player_blob = blob.ref();
        sw.tutorial_player = player.ref();
        if (main_camera_) sw.tutorial_playercamera = main_camera_->ref();
        if (congrats) sw.trigger_congrats_info = congrats->ref();
        sw.enemy_zoom_cam = marker_ref(ItemKind::EnemyZoom, {}, {});
        if (gold) sw.trigger_gold_movie = gold->ref();

        // First play as the scene starts; the switcher brings regular play when the tutorial
        // is done.
        for (const Ref<Object>* off :
             {&sw.OnScreenGUI2, &sw.button_arrows_good, &sw.GUI_timer, &sw.GUI_gold,
              &sw.tutorial_player_blob, &sw.tutorial_player, &sw.tutorial_playercamera})
            if (Object* o = off->get()) o->set_active(false);
        // The points show from the start line on, first play included.
        sw.object().add<TimerDisplayGuard>().display = sw.GUI_timer;
    }

    void helicopter(const Vec3& landing, TextTyper& typer, tutorial_switcher& sw, Object& player,
                    Object& blob, Object& first_info) {
        const auto run = longest_corridor(level_, level_.player_column, level_.player_row);
        const Vec3 along = run.size() > 1 ? glm::normalize(centre(run[1]) - centre(run[0]))
                                          : Vec3(0.0f, 0.0f, 1.0f);
        const Vec3 approach = landing - along * 40.0f + Vec3(0.0f, 25.0f, 0.0f);
        const Vec3 hover = landing + Vec3(0.0f, 1.5f, 0.0f);
        const Vec3 away = landing + along * 40.0f + Vec3(0.0f, 30.0f, 0.0f);

        Object& heli = e_.create_object("tutorial_AH");
        heli.set_tag(heliCutSceneCamChange::kHeliTag);
        heli.set_position(approach);
        shape(heli, kvx::ShapeKind::Capsule, {1.6f, 1.6f, 4.0f}, {0.25f, 0.3f, 0.22f, 1.0f},
              {0.0f, 0.8f, 0.0f});
        kvx::add_box_collider(heli, {0.8f, 0.8f, 2.0f}, {0.0f, 0.8f, 0.0f}).is_trigger = true;
        Object& rider = e_.create_object("HeliPlayerObject", &heli);
        shape(rider, kvx::ShapeKind::Capsule, {0.6f, 1.2f, 0.6f}, {0.9f, 0.6f, 0.2f, 1.0f},
              {0.0f, 1.0f, 1.0f});
        // The flight: in from afar, a pause over the landing spot, then up and away.
        Object& flight = e_.create_object("heliFlight", &heli);
        kvx::CameraPath& path = flight.add<kvx::CameraPath>();
        path.camera = heli.ref();
        path.duration = kHeliFlightSeconds;
        const kvx::Quat facing = kvx::look_rotation(Vec3(along.x, 0.0f, along.z));
        for (const Vec3& p : {approach, landing + Vec3(0, 6.0f, 0) - along * 8.0f, hover, hover,
                              landing + Vec3(0, 8.0f, 0) + along * 10.0f, away})
            path.waypoints.push_back({p, facing});
        heli.set_active(false);
        typer.helicopter = heli.ref();
        sw.tutorial_AH = heli.ref();

        // Its cameras: a default one watching the landing, a closer one on the way in.
        Object& far_view = camera("heliCutSceneCam", true);
        far_view.set_position(landing + Vec3(0.0f, 10.0f, 0.0f) - along * 14.0f +
                              Vec3(along.z, 0.0f, -along.x) * 8.0f);
        far_view.set_rotation(kvx::look_rotation(hover - far_view.position()));
        kvx::AudioListener& far_ears = far_view.add<kvx::AudioListener>();
        Object& near_view = camera("heli2ndCam", false);
        near_view.set_position(landing + Vec3(0.0f, 4.0f, 0.0f) - along * 6.0f);
        near_view.set_rotation(kvx::look_rotation(hover - near_view.position()));
        kvx::AudioListener& near_ears = near_view.add<kvx::AudioListener>();
        near_ears.set_enabled(false);
        sw.heliCutSceneCam = far_view.ref();

        Object& change = e_.create_object("heliCutSceneCamChange");
        change.set_position(landing - along * 8.0f + Vec3(0.0f, 4.0f, 0.0f));
        kvx::add_box_collider(change, Vec3(4.0f)).is_trigger = true;
        heliCutSceneCamChange& c = change.add<heliCutSceneCamChange>();
        c.heliDefaultCam = far_view.ref();
        c.heli2ndCam = near_view.ref();
        c.audioListenerDefault = e_.ref(far_ears);
        c.audioListener2ndCAM = e_.ref(near_ears);
        // Typed in when the helicopter is past, then faded out like the other location captions.
        Object& location = e_.create_object("locationInfoGraf", canvas_);
        location.add<kvx::Text>().text = "tutorial_location";
        textTyperLocations& caption = location.add<textTyperLocations>();
        caption.fadeCanvasGroupWriter = e_.ref(location.add<kvx::CanvasGroup>());
        location.set_active(false);
        layout_.push_back(
            ui_at("locationInfoGraf", A::Top, 0, -130, 800, 70).font(40, ui_colours::White));
        c.locationInfoGraf = location.ref();

        Object& land = e_.create_object("trigger_player_heli");
        land.set_position(landing);
        level_parts::player_volume(land, 0.5f * cell(), 3.0f);
        trigger_player_heli& h = land.add<trigger_player_heli>();
        h.PlayerObject = player.ref();
        if (main_camera_) {
            h.PlayerObjectCamera = main_camera_->ref();
            h.audioListenerPlayer = main_camera_->get_ref<kvx::AudioListener>();
        }
        h.HeliPlayerObject = rider.ref();
        h.AHObject = heli.ref();
        h.blobShad = blob.ref();
        h.TutorialFirstInfo = first_info.ref();
        h.OnScrGui = named("onscreenGui");
    }

    kvx::Engine& e_;
    const LevelFile& level_;
    std::vector<std::pair<Object*, const LevelMarker*>> placed_;
    Object* canvas_ = nullptr;
    Object* main_camera_ = nullptr;
    Ref<Object> tremor_target_;
    UiLayout layout_;
};

}  // namespace

void attach_level_story(kvx::Engine& engine, const LevelFile& level) {
    Story(engine, level).attach();
}

}  // namespace content
