// Builds the playable part of a level scene from its level file and wires the level behaviours.
#include "content/level_builder.h"

#include <algorithm>
#include <array>
#include <string>

#include "content/active_player_relay.h"
#include "content/character_models.h"
#include "content/character_spawn_rig.h"
#include "content/level_hazards.h"
#include "content/level_look.h"
#include "content/level_map_view.h"
#include "content/level_marker.h"
#include "content/level_scenery.h"
#include "content/level_sound.h"
#include "content/level_story.h"
#include "content/player_rig.h"
#include "level/EndTimer2.h"
#include "level/Gold1000end.h"
#include "level/currency_pickups.h"
#include "level/destroyGoldbars.h"
#include "level/timer.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/camera_shake.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "player/SmoothFollowK3.h"
#include "shell/GUI_Controller.h"

namespace content {

namespace {

using Sizes = LevelBuildSizes;

// The interface objects the level behaviours point at, found by their fixed names. A missing one
// is a fault of the level scene's interface builder and is named in the developer log.
class Interface {
public:
    explicit Interface(kvx::Engine& engine) : engine_(engine) {}

    kvx::Ref<kvx::Object> object(std::string_view name) {
        kvx::Object* o = find(name);
        return o ? o->ref() : kvx::Ref<kvx::Object>();
    }
    template <class T>
    kvx::Ref<T> component(std::string_view name) {
        kvx::Object* o = find(name);
        if (!o) return {};
        kvx::Ref<T> ref = o->get_ref<T>();
        if (!ref)
            engine_.log().error("Level builder: \"" + std::string(name) +
                                "\" lacks the component the level needs");
        return ref;
    }

private:
    kvx::Object* find(std::string_view name) {
        kvx::Object* o = engine_.find_object(name);
        if (!o)
            engine_.log().error("Level builder: the scene has no object \"" + std::string(name) +
                                "\"");
        return o;
    }
    kvx::Engine& engine_;
};

class LevelBuilder {
public:
    LevelBuilder(kvx::Engine& engine, GUI_Controller& hub, const LevelFile& level)
        : e_(engine), hub_(hub), level_(level), ui_(engine) {}

    void build() {
        build_floor();
        build_walls();
        build_player();
        place_items();
        // One per level scene: removes the dynamite already collected, by name, on the first
        // frame; Gold1000end shows its popup once.
        e_.create_object("destroyGoldbars").add<destroyGoldbars>();
        e_.create_object("Gold1000end").add<Gold1000end>().popup_1000gold =
            ui_.object("popup_1000gold");
    }

private:
    float cell() const { return level_.cell_size; }
    float wall_height() const { return level_.wall_height; }

    void build_floor() {
        kvx::Object& floor = e_.create_object("Floor");
        const float w = static_cast<float>(level_.columns) * cell();
        const float d = static_cast<float>(level_.rows) * cell();
        const float t = Sizes::FloorThickness;
        floor.set_position({0.5f * w, -0.5f * t, 0.5f * d});
        kvx::add_box_collider(floor, {0.5f * w, 0.5f * t, 0.5f * d});
    }

    void build_walls() {
        kvx::Object& walls = e_.create_object("Walls");
        int n = 0;
        for (const WallBlock& b : merge_wall_cells(level_)) {
            // Row 0 is the north edge, the highest z.
            const glm::vec3 nw = level_.cell_center(b.column0, b.row0);
            const glm::vec3 se = level_.cell_center(b.column1, b.row1);
            kvx::Object& wall = e_.create_object("Wall_" + std::to_string(++n), &walls);
            wall.set_position({0.5f * (nw.x + se.x), 0.5f * wall_height(), 0.5f * (nw.z + se.z)});
            const float half_x = 0.5f * static_cast<float>(b.column1 - b.column0 + 1) * cell();
            const float half_z = 0.5f * static_cast<float>(b.row1 - b.row0 + 1) * cell();
            kvx::add_box_collider(wall, {half_x, 0.5f * wall_height(), half_z});
        }
    }

    // The fifteen characters under the spawner at the start, the controls and the follow
    // camera. Both exist before the chosen character appears, so they act on it through the
    // relay ("PlayerControlsRelay", which the level's button list names); until then the camera
    // rests where that character's camera point will be. The map button brings the separate map
    // camera ("MapCameraRig") over the whole maze.
    void build_player() {
        kvx::Object* canvas = ui_.object("Canvas").get();
        kvx::Object* main_camera = ui_.object("MainCamera").get();
        if (!canvas || !main_camera) return;
        const kvx::Vec3 start = level_.player_position();
        const float yaw = level_.player_yaw;
        PlayerRigOptions rig;
        rig.radius = Sizes::PlayerRadius;
        rig.height = Sizes::PlayerHeight;
        rig.stepOffset = Sizes::PlayerStepOffset;
        rig.slopeLimit = Sizes::PlayerSlopeLimit;

        kvx::Object& relay_object = e_.create_object("PlayerControlsRelay");
        ActivePlayerRelay& relay = relay_object.add<ActivePlayerRelay>();
        const PlayerControls controls =
            build_player_controls(e_, *canvas, relay_object, {.listed = true});

        // The camera point over the start stands under a stand-in for the player, so the camera
        // keeps that spot in view (clear of the walls) until the character appears.
        kvx::Object& player_start = e_.create_object("PlayerStartPoint");
        player_start.set_position(start);
        player_start.set_euler({0.0f, yaw, 0.0f});
        kvx::Object& camera_start = e_.create_object("CameraStartPoint", &player_start);
        camera_start.set_local_position(rig.cameraPoint);
        kvx::Object& camera = build_follow_camera(e_, camera_start, {.camera = main_camera});
        relay.camera = camera.get_ref<SmoothFollowK3>();
        build_map(camera, controls);

        kvx::Object* jump = controls.jump ? &controls.jump->object() : nullptr;
        build_character_spawner(
            e_, hub_, nullptr, start, yaw,
            [&](CharacterModel which) -> kvx::Object& {
                rig.name = std::string(character_model_info(which).level_object);
                const PlayerRig made = build_player_rig(e_, nullptr, start, yaw, rig);
                build_character_model(e_, which, made.model.get());
                return *made.player;
            },
            jump);
    }

    void build_map(kvx::Object& player_camera, const PlayerControls& controls) {
        const float w = static_cast<float>(level_.columns) * cell();
        const float d = static_cast<float>(level_.rows) * cell();
        const float aspect =
            static_cast<float>(e_.screen_width) / static_cast<float>(std::max(1, e_.screen_height));
        const float fitted = fitted_map_size(w, d, aspect);
        MapCameraOptions options;
        options.centre = {0.5f * w, 0.0f, 0.5f * d};
        options.orthographicSize = std::max(options.orthographicSize, fitted);
        options.followFingers = true;
        const MapCameraRig map = build_map_camera(e_, player_camera, controls, options);
        const PlacedItem& line = level_.start_line();
        const PlacedItem& exit = level_.exit();
        LevelMapView& view = build_level_map_view(
            e_, *map.rig.get(), *map.cameraMap.get(), player_camera.get<SmoothFollowK3>(),
            {level_.cell_center(line.column, line.row), level_.cell_center(exit.column, exit.row),
             cell(), wall_height()});
        view.centre = options.centre;
        view.fittedSize = fitted;
    }

    void place_items() {
        // The start line first: the exit's wiring needs the timer.
        place(level_.start_line(), 1);
        std::array<int, ItemKindCount> counts{};
        for (const PlacedItem& item : level_.items) {
            if (item.kind == ItemKind::StartLine) continue;
            place(item, ++counts[static_cast<size_t>(item.kind)]);
        }
    }

    // The object of a placed thing, at its cell's centre on the floor, with its marker.
    kvx::Object& positioned(const PlacedItem& item, int number) {
        kvx::Object& o = e_.create_object(placed_object_name(item, number));
        o.set_position(level_.cell_center(item.column, item.row));
        if (item.parameter("facing")) o.set_euler({0.0f, item.yaw(0.0f), 0.0f});
        o.add<LevelMarker>(item);
        return o;
    }

    void place(const PlacedItem& item, int number) {
        switch (item.kind) {
            case ItemKind::StartLine:
                build_start_line(item);
                break;
            case ItemKind::Exit:
                build_exit(item);
                break;
            case ItemKind::Coin:
                build_pickup<GemCounter>(item, number);
                break;
            case ItemKind::Flower:
                build_pickup<FlowersCounter>(item, number);
                break;
            case ItemKind::Mushroom:
                build_pickup<MushroomsCounter>(item, number);
                break;
            case ItemKind::Dynamite:
                // Collected for good by the traps' dynamite behaviour, which reads its name.
                pickup_volume(positioned(item, number));
                break;
            default:
                positioned(item, number);
                break;
        }
    }

    static void pickup_volume(kvx::Object& o) {
        kvx::add_sphere_collider(o, Sizes::PickupRadius, {0.0f, Sizes::PickupHeight, 0.0f})
            .is_trigger = true;
    }

    // Half the cell each way, but only `StartLineDepth` along a straight corridor, so the line
    // lies across the way the player runs.
    glm::vec3 start_line_half_extents(const PlacedItem& item) const {
        const int c = item.column, r = item.row;
        const bool east_west = (level_.is_floor(c - 1, r) || level_.is_floor(c + 1, r)) &&
                               !level_.is_floor(c, r - 1) && !level_.is_floor(c, r + 1);
        const bool north_south = (level_.is_floor(c, r - 1) || level_.is_floor(c, r + 1)) &&
                                 !level_.is_floor(c - 1, r) && !level_.is_floor(c + 1, r);
        const float half = 0.5f * cell();
        const float thin = 0.5f * std::min(Sizes::StartLineDepth, cell());
        const float up = 0.5f * wall_height();
        if (east_west) return {thin, up, half};
        if (north_south) return {half, up, thin};
        return {half, up, half};
    }

    void build_start_line(const PlacedItem& item) {
        kvx::Object& line = positioned(item, 1);
        kvx::Collider& volume = kvx::add_box_collider(line, start_line_half_extents(item),
                                                      {0.0f, 0.5f * wall_height(), 0.0f});
        volume.is_trigger = true;
        timer& t = line.add<timer>();
        t.startPointsNumber = level_.startPointsNumber;
        t.pointSlowerNumber = level_.pointSlowerNumber;
        t.boxCollStart = e_.ref(volume);
        t.DisplayTimerPoints = ui_.component<kvx::Text>("DisplayTimerPoints");
        t.StartTexture = e_.create_object("StartTexture", &line).ref();
        kvx::Object& effect = e_.create_object("effectObj", &line);
        effect.set_active(false);
        t.effectObj = effect.ref();
        t.arrowsDownEffect = ui_.object("arrowsDownEffect");
        timer_ = e_.ref(t);
    }

    void build_exit(const PlacedItem& item) {
        kvx::Object& exit = positioned(item, 1);
        const float half = 0.5f * cell();
        kvx::add_box_collider(exit, {half, 0.5f * wall_height(), half},
                              {0.0f, 0.5f * wall_height(), 0.0f})
            .is_trigger = true;
        EndTimer2& x = exit.add<EndTimer2>();
        x.script2 = timer_;
        x.Popup_EndLab = ui_.object("Popup_EndLab");
        x.timeEndLab = ui_.component<kvx::Text>("timeEndLab");
        x.sumPoints = ui_.component<kvx::Text>("sumPoints");
        x.earnedCoinsText = ui_.component<kvx::Text>("earnedCoinsText");
        x.numberLvl = ui_.component<kvx::Text>("numberLvl");
        x.starLeft = ui_.object("starLeft");
        x.starMiddle = ui_.object("starMiddle");
        x.starRight = ui_.object("starRight");
        x.camQuake = ui_.component<kvx::CameraShake>("MainCamera");
        x.finishTexture = e_.create_object("finishTexture", &exit).ref();
        x.jostickObj = ui_.object("jostickObj");
        x.onscreenGui = ui_.object("onscreenGui");
        x.onscreenGuiMap = ui_.object("onscreenGuiMap");
        x._GPautentication = ui_.object("GPautentication");
    }

    // The pick-up removes itself as it restarts its effect, so the effect lives apart, under
    // "Effects", at the pick-up's place.
    template <class Pickup>
    void build_pickup(const PlacedItem& item, int number) {
        kvx::Object& o = positioned(item, number);
        pickup_volume(o);
        kvx::Object& effect = e_.create_object("effectGem_" + o.name(), &effects());
        effect.set_position(o.position());
        effect.set_active(false);
        o.add<Pickup>().effectGem = effect.ref();
    }

    kvx::Object& effects() {
        if (!effects_) effects_ = &e_.create_object("Effects");
        return *effects_;
    }

    kvx::Engine& e_;
    GUI_Controller& hub_;
    const LevelFile& level_;
    Interface ui_;
    kvx::Ref<timer> timer_;
    kvx::Object* effects_ = nullptr;  // only while building
};

}  // namespace

std::vector<WallBlock> merge_wall_cells(const LevelFile& level) {
    std::vector<WallBlock> done;
    std::vector<WallBlock> open;  // blocks reaching the row above, ordered by column
    std::vector<WallBlock> next;
    for (int r = 0; r <= level.rows; ++r) {
        next.clear();
        size_t o = 0;
        // The rows' runs, in column order; past the last row there are none, which closes all.
        for (int c = 0; r < level.rows && c < level.columns;) {
            if (level.is_floor(c, r)) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < level.columns && !level.is_floor(c, r)) ++c;
            const int end = c - 1;
            while (o < open.size() && open[o].column0 < start) done.push_back(open[o++]);
            if (o < open.size() && open[o].column0 == start && open[o].column1 == end) {
                WallBlock grown = open[o++];
                grown.row1 = r;
                next.push_back(grown);
            } else {
                next.push_back({start, end, r, r});
            }
        }
        while (o < open.size()) done.push_back(open[o++]);
        open.swap(next);
    }
    return done;
}

std::string placed_object_name(const PlacedItem& item, int number_of_kind) {
    const std::string n = std::to_string(number_of_kind);
    switch (item.kind) {
        case ItemKind::StartLine:
            return "StartLine";
        case ItemKind::Exit:
            return "Exit";
        case ItemKind::Coin:
            return "Coin_" + n;
        case ItemKind::Flower:
            return "Flower_" + n;
        case ItemKind::Mushroom:
            return "Mushroom_" + n;
        default:
            if (!item.name.empty()) return item.name;
            return std::string(item_kind_name(item.kind)) + "_" + n;
    }
}

void build_level_from_file(kvx::Engine& engine, GUI_Controller& hub, const LevelFile& level) {
    // The timer shows the hub's zero-points panel when the points run out.
    kvx::RequiredRefs().get(hub, hub.gui_zeropoints, "gui_zeropoints");
    LevelBuilder(engine, hub, level).build();
    build_level_sound(engine, level);
    attach_level_hazards(engine, level);
    attach_level_scenery(engine, level);
    attach_level_story(engine, level);
    // Last: it dresses only what the others left without a look.
    build_level_look(engine, level);
}

}  // namespace content
