// The level story's enemies: the joystick hint's press listeners of every level, the
// spawners' releases, the soldiers, the enemies' walks and the reporter.
#include "content/story_builder.h"

#include <string>
#include <vector>

#include "content/enemy_conduct.h"
#include "content/press_listener_binding.h"
#include "content/story_figures.h"
#include "content/trail_follower.h"
#include "platform/anim/clip_player.h"
#include "platform/physics/collider.h"
#include "platform/render/camera_filters.h"
#include "platform/ui/joystick.h"
#include "platform/ui/text.h"
#include "scripted/PointerListener.h"
#include "scripted/armed_figures.h"
#include "scripted/enemy_spawners.h"

namespace content::story {

void Builder::press_listeners() {
    if (!canvas_) return;
    Object& hint = e_.create_object("tutorialMove", canvas_);
    hint.add<kvx::Text>().text = "tutorial_move_joystick";
    hint.set_active(false);
    // Beside the stick, short of the turn button on a 4:3 screen, under any hint panel.
    layout_.push_back(ui_at("tutorialMove", A::BottomLeft, 330, 60, 290, 90)
                          .img("ui_pill")
                          .font(21, ui_colours::White));
    // The buttons' presses and releases reach their listeners through the level's list.
    for (const char* name : {PointerListener::kJoystickName, "Button_Jump", "Button_Turn180"}) {
        Object* o = e_.find_object(name);
        if (!o) continue;
        PointerListener& listener = o->add<PointerListener>();
        listener.tutorialMove = hint.ref();
        if (kvx::Joystick* stick = o->get<kvx::Joystick>())
            bind_press_listener(e_, *stick, listener);
    }
}

kvx::EarthquakeFilter* Builder::earthquake() {
    if (!main_camera_) return nullptr;
    if (auto* f = main_camera_->get<kvx::EarthquakeFilter>()) return f;
    kvx::EarthquakeFilter& f = main_camera_->add<kvx::EarthquakeFilter>();
    f.set_enabled(false);
    return &f;
}

void Builder::enemies() {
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
void Builder::soldiers() {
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
void Builder::enemy_walks() {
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
        for (size_t i = 1; i < route->size(); ++i) walk.waypoints.push_back(centre((*route)[i]));
        kvx::add_box_collider(*enemy, {0.35f, 0.8f, 0.35f}, {0.0f, 0.8f, 0.0f});
        cell_volume(*o);
        o->add<triggerAnimAfterReachTarget>();
    }
}

void Builder::reporter(Object& o) {
    Object& figure = build_reporter(e_, &o);
    reporterAnimations& clips = figure.add<reporterAnimations>();
    clips.anim2 = figure.get_ref<kvx::ClipPlayer>();
    figure.add<TrailFollower>();
}

}  // namespace content::story
