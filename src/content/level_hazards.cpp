#include "content/level_hazards.h"
#include "content/level_parts.h"

#include <iterator>
#include <string>
#include <vector>

#include "content/level_figures.h"
#include "content/level_file.h"
#include "content/level_marker.h"
#include "level/destroyGoldbars.h"
#include "level/dynamiteScript.h"
#include "level/enemy_hazards.h"
#include "level/ground_traps.h"
#include "platform/anim/camera_path.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/camera_filters.h"
#include "platform/render/particles.h"
#include "platform/ui/text.h"

namespace content {
namespace {

using level_parts::child;
using level_parts::player_volume;

constexpr const char* kLandmineClip = "landmine_boom.ogg";

template <class T>
T& filter_on(kvx::Object& camera) {
    if (T* f = camera.get<T>()) return *f;
    T& f = camera.add<T>();
    f.set_enabled(false);
    return f;
}

class Hazards {
public:
    Hazards(kvx::Engine& e, const LevelFile& level)
        : e_(e), level_(level), figures_(e, level.theme, figure_measures(level)) {}

    void attach() {
        // Collected first: wiring creates objects.
        for (auto [o, marker] : level_parts::placed_markers(e_)) {
            switch (marker->kind()) {
                case ItemKind::Mine:
                    mine(*o);
                    break;
                case ItemKind::Ice:
                    ice(*o);
                    break;
                case ItemKind::Trapdoor:
                    trapdoor(*o, marker->item);
                    break;
                case ItemKind::Dynamite:
                    dynamite(*o);
                    break;
                case ItemKind::ShootEnemy:
                    shoot_enemy(*o);
                    break;
                case ItemKind::EnemyZoom:
                    enemy_zoom(*o, marker->item);
                    break;
                default:
                    break;
            }
        }
    }

private:
    float cell() const { return level_.cell_size; }

    kvx::Object* main_camera() {
        kvx::Object* camera = e_.find_object("MainCamera");
        if (!camera) e_.log().error("Level hazards: the scene has no object \"MainCamera\"");
        return camera;
    }

    void mine(kvx::Object& o) {
        figures_.dress(o, "mine_disc");
        player_volume(o, 0.35f * cell(), 1.5f);
        // Apart from the mine, which is gone before its blast has faded.
        kvx::Object& blast = e_.create_object("landmineObject_" + o.name());
        blast.set_position(o.position());
        blast.set_active(false);
        figures_.dress(blast, "mine_blast");

        landMine& m = o.add<landMine>();
        m.landmineObject = blast.ref();
        m.landmine_boom = kvx::load_clip(e_, kLandmineClip);
        if (kvx::Object* camera = main_camera())
            m._CamF_earthquake = e_.ref(filter_on<kvx::EarthquakeFilter>(*camera));
    }

    void ice(kvx::Object& o) {
        iceGroundOn& ground = o.add<iceGroundOn>();
        kvx::Ref<kvx::Object>* pieces[] = {&ground.ice1, &ground.ice2, &ground.ice3, &ground.ice4,
                                           &ground.ice5};
        // Each shape of the figure is one pane on its own object, in the order the panes
        // appear; the five are always there for the script, repeating the figure's shapes when
        // it has fewer (a figure that failed has one plain block).
        const FigureFile& sheet = figures_.figure("ice_sheet");
        std::vector<FigurePiece> panes;
        for (const FigurePiece& p : sheet.pieces)
            if (p.kind == FigurePiece::Kind::Shape) panes.push_back(figures_.in_metres(sheet, p));
        for (size_t i = 0; i < std::size(pieces); ++i) {
            FigurePiece pane = panes.empty() ? FigurePiece{} : panes[i % panes.size()];
            kvx::Object& piece = child(e_, "ice" + std::to_string(i + 1), o, pane.at, false);
            pane.at = kvx::Vec3(0.0f);
            if (!panes.empty()) put_piece(piece, pane, pane.colour, figures_.cemetery());
            *pieces[i] = piece.ref();
        }
    }

    void trapdoor(kvx::Object& o, const PlacedItem& item) {
        figures_.dress(o, "trapdoor_slab");
        o.add<zapadnia>().zapadniaSpeed = item.number("speed", 2.0f);
    }

    void dynamite(kvx::Object& o) {
        // The level builder gave the stick its pick-up volume.
        kvx::Collider* volume = o.get<kvx::Collider>();
        if (!volume) volume = &player_volume(o, 0.5f, 1.5f);
        kvx::Object& stick = child(e_, "dynamiteObj", o, {0.0f, 0.75f, 0.0f});
        figures_.dress(stick, "dynamite_stick");
        kvx::Object& sparkle = child(e_, "particleObj", o, {0.0f, 0.75f, 0.0f});
        figures_.dress(sparkle, "dynamite_spark");

        dynamiteScript& d = o.add<dynamiteScript>();
        d.dynamiteObj = stick.ref();
        d.particleObj = sparkle.ref();
        d.boxColl = e_.ref(*volume);
        if (kvx::Object* list = e_.find_object("destroyGoldbars"))
            d._DestroyDynamite = list->get_ref<destroyGoldbars>();
        if (kvx::Object* music = e_.find_object("musicSwitcher"))
            d.musicSwitcherDyna = music->ref();
        // The level's player is the active character with its joystick controller: the stick
        // stops whoever walks in, so _CRCdyna stays empty.
        if (kvx::Object* canvas = e_.find_object("Canvas")) {
            kvx::Object& graphic = child(e_, "infoGraf", *canvas, kvx::Vec3(0.0f), false);
            d.canvasDyna = e_.ref(graphic.add<kvx::CanvasGroup>());
            graphic.add<kvx::Text>().text = "dynamite_info";
            d.infoGraf = graphic.ref();
        } else {
            e_.log().error("Level hazards: the scene has no object \"Canvas\"");
        }
    }

    // The enemy may carry any name (level 1's is the mercenary): the tap looks for the name of
    // the body it hits, which is always "enemy_1shot".
    void shoot_enemy(kvx::Object& o) {
        // Solid, so the tap's ray stops on it.
        kvx::Object& body = child(e_, ShootEnemyOneShot::kTargetName, o, kvx::Vec3(0.0f));
        kvx::Collider& solid = kvx::add_box_collider(body, {0.4f, 0.9f, 0.4f}, {0.0f, 0.9f, 0.0f});
        kvx::Object& muzzle = child(e_, "fireMuzzle", o, figures_.origin("enemy_muzzle"), false);
        figures_.dress(muzzle, "enemy_muzzle");
        kvx::Object& impact = child(e_, "bulletImpact", o, figures_.origin("bullet_impact"), false);
        figures_.dress(impact, "bullet_impact");

        ShootEnemyOneShot& s = o.add<ShootEnemyOneShot>();
        s.fireMuzzle = muzzle.ref();
        s.bulletImpact = impact.ref();
        o.add<enemyFallAnimation>().hitCollider = e_.ref(solid);
    }

    void enemy_zoom(kvx::Object& o, const PlacedItem& item) {
        player_volume(o, 0.5f * cell(), level_.wall_height);
        enemyCameraZoom& z = o.add<enemyCameraZoom>();
        z.OnScreenGUI2 = object("onscreenGui");
        // The on-screen buttons that carry the pointer listeners.
        z.PointerL1 = object("Button_Jump");
        z.PointerL2 = object("Button_Turn180");

        kvx::Object* camera = main_camera();
        const std::string target = item.text("target");
        kvx::Object* enemy = target.empty() ? nullptr : e_.find_object(target);
        if (!enemy) e_.log().error("Level hazards: the fly-past has no enemy \"" + target + "\"");

        // The fly-past's own camera: it is the main camera while the path runs, so the
        // old-television filter sits on it.
        kvx::Object& view = e_.create_object("CameraZoomEnemy");
        view.set_tag("MainCamera");
        view.add<kvx::Camera>();
        z.CamF_zoom_enemy = e_.ref(filter_on<kvx::OldTelevisionFilter>(view));
        view.set_active(false);

        kvx::Object& path_object = e_.create_object("CameraPath_enemy");
        kvx::CameraPath& path = path_object.add<kvx::CameraPath>();
        path.duration = static_cast<float>(enemyCameraZoom::kZoomSeconds);
        path.camera = view.ref();
        if (camera) path.player_camera = camera->ref();
        // Over the walls, then down in front of the enemy, who faces back down its corridor:
        // the corridors between may turn, so the path never runs at head height until the end.
        const float over = level_.wall_height + 1.0f;
        const kvx::Vec3 from = o.position() + kvx::Vec3(0.0f, over, 0.0f);
        const kvx::Vec3 feet = enemy ? enemy->position() : o.position();
        const kvx::Vec3 to = feet + kvx::Vec3(0.0f, 1.2f, 0.0f);
        kvx::Vec3 ahead = enemy ? enemy->rotation() * kvx::Vec3(0.0f, 0.0f, 1.0f) : kvx::Vec3(0.0f);
        ahead.y = 0.0f;
        ahead = glm::length(ahead) > 0.01f ? glm::normalize(ahead) : kvx::Vec3(0.0f, 0.0f, 1.0f);
        const kvx::Vec3 near = feet + ahead * (0.8f * cell()) + kvx::Vec3(0.0f, 1.7f, 0.0f);
        const kvx::Vec3 above = feet + ahead * (1.8f * cell()) + kvx::Vec3(0.0f, over, 0.0f);
        const kvx::Vec3 middle = 0.5f * (from + above) + kvx::Vec3(0.0f, 2.0f, 0.0f);
        const kvx::Vec3 stops[] = {from, middle, above, near};
        for (const kvx::Vec3& p : stops) path.waypoints.push_back({p, kvx::look_rotation(to - p)});
        path_object.set_active(false);
        z.CameraPath_enemy = path_object.ref();
    }

    kvx::Ref<kvx::Object> object(std::string_view name) {
        kvx::Object* o = e_.find_object(name);
        return o ? o->ref() : kvx::Ref<kvx::Object>();
    }

    kvx::Engine& e_;
    const LevelFile& level_;
    LevelFigures figures_;
};

}  // namespace

void attach_level_hazards(kvx::Engine& engine, const LevelFile& level) {
    Hazards(engine, level).attach();
}

}  // namespace content
