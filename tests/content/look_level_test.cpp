// The look of the levels: every shipped level textured and lit by its theme, the start line and
// the exit placed across the way through, the pick-ups turning and sparkling, and every visible
// placed thing dressed on its own "_look" child without touching the object its behaviours use.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "content/level_builder.h"
#include "content/level_look.h"
#include "content/level_marker.h"
#include "content/level_scene.h"
#include "game_app.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/particles.h"
#include "platform/render/render_environment.h"
#include "platform/render/shape.h"
#include "progress/level_keys.h"
#include "progress/progress_keys.h"
#include "services/skyvane_init_bfr.h"
#include "support/memory_app.h"

namespace {

namespace fs = std::filesystem;
using content::ItemKind;
using content::LevelTheme;

// Start line in an east-west corridor, the exit in a north-south one, and one of every visible
// kind along the bottom row.
constexpr const char* kLookLevel = R"(
scene level3_s01
theme cemetery
startPointsNumber 300
pointSlowerNumber 10
facing east

grid
#######
#PS.cf#
#####E#
#....m#
#######
end

place dynamite 1 3 name=dinamyte_look_test
place mine 1 3
place ice 2 3
place trapdoor 3 3 speed=2
place enemy 4 3 name=grunt model=mercenary
place shoot_enemy 4 3
place prop 2 3 style=wrench
place prop 3 3 style=guns
place prop 4 3 style=bob
place alarm_light 1 3 speed=3
place vault_door 3 3
place god_ray 2 3
place clouds 4 3
place tutorial 3 3 hint=move
)";

std::vector<kvx::Shape*> shapes_in(kvx::Engine& e) {
    std::vector<kvx::Shape*> out;
    for (const auto& o : e.objects())
        if (o->alive())
            for (kvx::Shape* s : o->get_all<kvx::Shape>()) out.push_back(s);
    return out;
}

// Texture names that shapes of the scene ask for and assets/textures lacks.
std::set<std::string> missing_textures(kvx::Engine& e) {
    std::set<std::string> missing;
    for (kvx::Shape* s : shapes_in(e))
        if (!s->texture.empty() &&
            !fs::exists(std::string(KVX3_ASSETS_DIR) + "/textures/" + s->texture + ".png"))
            missing.insert(s->texture);
    return missing;
}

float luminance(const kvx::Vec3& c) {
    return 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z;
}

class LevelLookTest : public ::testing::Test {
protected:
    kvx3::GameApp app{test_support::memory_options()};
    fs::path dir_;

    LevelLookTest() {
        skyvane_init_bfr::isSkyvaneInit = true;
        app.store().set_string(keys::GDPR_Accept, "gacc");
    }
    ~LevelLookTest() override {
        app.engine().shutdown();
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    kvx::Engine& engine() { return app.engine(); }

    kvx::Object& object(std::string_view name) {
        kvx::Object* o = engine().find_object(name);
        EXPECT_NE(o, nullptr) << "no object " << name;
        static kvx::Object none;
        return o ? *o : none;
    }
    // Error lines of the level's build and its looks.
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (const auto& l : engine().log().lines())
            if (l.level == kvx::Log::Level::Error &&
                (l.text.rfind("Level builder", 0) == 0 ||
                 l.text.find("look") != std::string::npos ||
                 l.text.find("level3_s01") != std::string::npos))
                out.push_back(l.text);
        return out;
    }
    void enter_look_level(const char* text = kLookLevel) {
        dir_ = fs::temp_directory_path() / ("kvx3_look_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        std::ofstream(dir_ / "level3_s01.lvl", std::ios::binary) << text;
        content::register_level_scene(engine(), 3, dir_.string() + "/");
        app.start();
        ASSERT_TRUE(engine().load_now(3));
        app.frame();
    }
};

kvx::Vec3 world_axis(const kvx::Object& o, const kvx::Shape& s, const kvx::Vec3& local) {
    return o.rotation() * (s.rotation * local);
}

// Texels keep one size on a face of u by v metres repeated tiling.x by tiling.y times.
void expect_square_texels(const kvx::Shape& s, float u, float v, const std::string& what) {
    EXPECT_NEAR(s.tiling.x / u, s.tiling.y / v, 1e-4f) << what;
    EXPECT_NEAR(s.tiling.x / u, 1.0f / content::LookTextureMetres, 1e-4f) << what;
}

}  // namespace

// All 32 levels: floor and every wall block textured by the theme at one texel size, the sky,
// fog and sun of the theme, the cemetery dark with its own lights and scenery, every texture
// named present, and a camera that sees across the maze.
TEST_F(LevelLookTest, EveryShippedLevelIsDressedByItsTheme) {
    app.start();
    for (int id = 1; id <= progress::LevelCount; ++id) {
        SCOPED_TRACE(progress::scene_name(id));
        ASSERT_TRUE(engine().load_now(id));
        app.frame();
        const content::LevelFileResult read = content::load_level_file(
            content::default_levels_dir() + progress::scene_name(id) + ".lvl");
        ASSERT_TRUE(read);
        const content::LevelFile& level = *read.level;
        const content::ThemeLook theme = content::load_theme_look(kvx::AssetRoot(), level.theme).look;

        kvx::Shape* floor = object("Floor").get<kvx::Shape>();
        ASSERT_NE(floor, nullptr);
        EXPECT_EQ(floor->texture, theme.path_texture);
        EXPECT_FALSE(floor->casts_shadow);
        EXPECT_NEAR(object("Floor").position().y + floor->offset.y, 0.0f, 1e-4f);
        expect_square_texels(*floor, floor->size.x, floor->size.z, "floor");

        int walls = 0;
        for (kvx::Object* wall : object("Walls").children()) {
            kvx::Shape* s = wall->get<kvx::Shape>();
            kvx::Collider* c = wall->get<kvx::Collider>();
            ASSERT_TRUE(s && c) << wall->name();
            ++walls;
            EXPECT_EQ(s->texture, theme.wall_face_texture);
            EXPECT_EQ(s->top_texture, theme.wall_top_texture);
            // The seen box is the solid one, long side along the shape's own X.
            const kvx::Vec3 x = world_axis(*wall, *s, {s->size.x, 0.0f, 0.0f});
            const kvx::Vec3 z = world_axis(*wall, *s, {0.0f, 0.0f, s->size.z});
            EXPECT_NEAR(std::abs(x.x + z.x), 2.0f * c->half_extents.x, 1e-3f) << wall->name();
            EXPECT_NEAR(std::abs(x.z + z.z), 2.0f * c->half_extents.z, 1e-3f) << wall->name();
            EXPECT_NEAR(s->size.y, 2.0f * c->half_extents.y, 1e-3f) << wall->name();
            EXPECT_GE(s->size.x, s->size.z) << wall->name();
            expect_square_texels(*s, s->size.x, s->size.y, wall->name());
        }
        EXPECT_EQ(walls, static_cast<int>(content::merge_wall_cells(level).size()));

        auto* env = engine().find_component<kvx::RenderEnvironment>();
        ASSERT_NE(env, nullptr);
        EXPECT_EQ(env->sky_top, theme.sky_top);
        EXPECT_EQ(env->fog, theme.fog);
        kvx::Object& sun = object("Sun");
        ASSERT_NE(sun.get<kvx::Light>(), nullptr);
        EXPECT_EQ(sun.get<kvx::Light>()->type, kvx::Light::Type::Directional);
        EXPECT_LT(sun.forward().y, -0.3f) << "the sun shines down";

        const bool cemetery = level.season == 4;
        EXPECT_EQ(level.theme == LevelTheme::Cemetery, cemetery);
        if (cemetery) {
            EXPECT_LT(luminance(env->sky_top), 0.1f);
            EXPECT_LT(luminance(env->sky_horizon), 0.15f);
            EXPECT_TRUE(env->fog);
            EXPECT_LT(env->fog_end, 40.0f);
            EXPECT_LT(sun.get<kvx::Light>()->intensity, 0.6f);
            kvx::Object& decor = object("CemeteryDecor");
            EXPECT_GE(decor.children().size(), 10u);
            int lamps = 0;
            for (const auto& o : engine().objects())
                if (kvx::Light* l = o->get<kvx::Light>())
                    lamps +=
                        l->type == kvx::Light::Type::Point && o->name().rfind("Lantern_", 0) == 0;
            EXPECT_GE(lamps, 2);
        } else {
            EXPECT_GT(luminance(env->sky_top), 0.3f);
            EXPECT_GT(sun.get<kvx::Light>()->intensity, 0.8f);
            EXPECT_EQ(engine().find_object("CemeteryDecor"), nullptr);
        }

        EXPECT_EQ(missing_textures(engine()), std::set<std::string>{});
        kvx::Camera* camera = kvx::main_camera(engine());
        ASSERT_NE(camera, nullptr);
        EXPECT_GT(camera->near_plane, 0.0f);
        EXPECT_LT(camera->near_plane, 1.0f);
        EXPECT_GT(camera->far_plane, std::hypot(floor->size.x, floor->size.z) + level.wall_height);
        EXPECT_GE(camera->field_of_view, 40.0f);
        EXPECT_LE(camera->field_of_view, 90.0f);
        EXPECT_EQ(errors(), std::vector<std::string>{});
    }
}

// The start strip and the exit arch lie across the way the player goes, east-west for the
// start line and north-south for the exit here; the strip sits on the timer's start picture,
// so it goes when the line is crossed, and the exit's pad on its finish picture.
TEST_F(LevelLookTest, StartLineAndExitLieAcrossTheWayThrough) {
    enter_look_level();
    ASSERT_EQ(errors(), std::vector<std::string>{});
    kvx::Object& picture = object("StartTexture");
    kvx::Shape* strip = picture.get<kvx::Shape>();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->texture, "start_line");
    // Across an east-west corridor is along Z, the full cell wide.
    const kvx::Vec3 across = world_axis(picture, *strip, {strip->size.x, 0.0f, 0.0f});
    EXPECT_NEAR(std::abs(across.z), 3.0f, 1e-4f);
    EXPECT_NEAR(across.x, 0.0f, 1e-4f);
    // Square checks: repeats per metre the same both ways.
    EXPECT_NEAR(strip->tiling.x / strip->size.x, strip->tiling.y / strip->size.z, 1e-4f);

    // The exit's posts stand at the west and east sides of its cell.
    kvx::Object& exit_look = object("Exit_look");
    const kvx::Vec3 centre = object("Exit").position();
    std::vector<float> post_x;
    for (kvx::Shape* s : exit_look.get_all<kvx::Shape>()) {
        EXPECT_GT(s->emission, 0.5f) << "the gate glows";
        if (s->size.y > 1.0f) post_x.push_back((exit_look.transform_point(s->offset) - centre).x);
    }
    ASSERT_EQ(post_x.size(), 2u);
    EXPECT_NEAR(post_x[0], -post_x[1], 1e-4f);
    EXPECT_GT(std::abs(post_x[0]), 1.0f);
    EXPECT_NE(object("finishTexture").get<kvx::Shape>(), nullptr);
    EXPECT_NE(engine().find_object("Exit_look_light")->get<kvx::Light>(), nullptr);
}

// A start line on a junction: the player comes to it from the north, so it lies east-west and
// its two posts stand at the corridor's sides, not in the way.
TEST_F(LevelLookTest, TheStartLinesPostsStandBesideTheWayThePlayerComes) {
    enter_look_level(R"(
scene level3_s01
theme spring
startPointsNumber 300
pointSlowerNumber 10
facing south

grid
#######
###P###
###.###
#..S..#
###.###
###E###
#######
end
)");
    ASSERT_EQ(errors(), std::vector<std::string>{});
    kvx::Object& look = object("StartLine_look");
    const kvx::Vec3 centre = object("StartLine").position();
    int posts = 0;
    for (kvx::Shape* s : look.get_all<kvx::Shape>()) {
        if (s->shape != kvx::ShapeKind::Cylinder) continue;
        const kvx::Vec3 at = look.transform_point(s->offset) - centre;
        EXPECT_GT(std::abs(at.x), 1.0f) << "a post in the corridor";
        EXPECT_NEAR(at.z, 0.0f, 1e-3f);
        ++posts;
    }
    EXPECT_EQ(posts, 2);
}

// Coins, flowers and mushrooms turn with their pick-up behaviour and sparkle; the effects the
// pick-ups restart burst at their height.
TEST_F(LevelLookTest, PickupsTurnAndSparkle) {
    enter_look_level();
    const std::vector<std::string> pickups{"Coin_1", "Flower_1", "Mushroom_1"};
    std::vector<kvx::Quat> before;
    for (const std::string& name : pickups) {
        kvx::Object* look = object(name).find_child(name + "_look");
        ASSERT_NE(look, nullptr) << name;
        EXPECT_FALSE(look->get_all<kvx::Shape>().empty()) << name;
        EXPECT_EQ(look->get<kvx::Collider>(), nullptr) << name;
        EXPECT_NEAR(look->position().y, content::LevelBuildSizes::PickupHeight, 0.1f) << name;
        before.push_back(look->rotation());
    }
    app.seconds(1.0);
    for (size_t i = 0; i < pickups.size(); ++i) {
        kvx::Object* look = object(pickups[i]).find_child(pickups[i] + "_look");
        ASSERT_NE(look, nullptr);
        EXPECT_GT(kvx::angle_between(before[i], look->rotation()), 30.0f) << pickups[i];
        bool sparkles = look->get<kvx::ParticleEmitter>() != nullptr;
        for (kvx::Object* c : look->children())
            sparkles = sparkles || c->get<kvx::ParticleEmitter>() != nullptr;
        EXPECT_TRUE(sparkles) << pickups[i];
    }
    for (const char* name : {"effectGem_Coin_1", "effectGem_Flower_1", "effectGem_Mushroom_1"}) {
        kvx::Object* burst = object(name).find_child(std::string(name) + "_look");
        ASSERT_NE(burst, nullptr) << name;
        kvx::ParticleEmitter* p = burst->get<kvx::ParticleEmitter>();
        ASSERT_NE(p, nullptr) << name;
        EXPECT_GT(p->burst, 0) << name;
        EXPECT_FALSE(p->loop) << name;
        EXPECT_FALSE(burst->active_in_hierarchy()) << name << " waits for its pick-up";
    }
}

// Everything the player should see has a figure once the whole level is built, whoever drew
// it, and never two: a thing another part of the game already dressed gains no "_look".
TEST_F(LevelLookTest, EveryVisiblePlacedThingIsSeenOnce) {
    enter_look_level();
    int checked = 0;
    for (const auto& o : engine().objects()) {
        const auto* marker = o->get<content::LevelMarker>();
        if (!marker) continue;
        const ItemKind kind = marker->kind();
        const bool seen = kind != ItemKind::Tutorial && kind != ItemKind::Clouds;
        size_t own = o->get_all<kvx::Shape>().size(), total = own;
        kvx::Object* look = nullptr;
        for (kvx::Object* c : o->children()) {
            std::vector<kvx::Object*> todo{c};
            while (!todo.empty()) {
                kvx::Object* x = todo.back();
                todo.pop_back();
                total += x->get_all<kvx::Shape>().size();
                todo.insert(todo.end(), x->children().begin(), x->children().end());
            }
            if (c->name() == o->name() + "_look") look = c;
        }
        if (!seen) continue;
        ++checked;
        EXPECT_GT(total, 0u) << o->name() << " cannot be seen";
        if (look) {
            EXPECT_EQ(own, 0u) << o->name() << " has two looks";
        }
    }
    EXPECT_GE(checked, 17);
    EXPECT_EQ(missing_textures(engine()), std::set<std::string>{});
}

// The look of a level on its own, on markers nobody else has dressed: each visible kind gains
// a "<name>_look" child of shapes only, keeping the marker's name and its marker; trigger
// zones and things already dressed gain nothing; the dynamite turns and bobs in place.
TEST(LevelLookAlone, MarkersLeftBareGainALookChild) {
    const content::LevelFileResult read = content::parse_level_file(kLookLevel, "look.lvl");
    ASSERT_TRUE(read) << read.error;
    const content::LevelFile& level = *read.level;
    kvx::Engine engine;
    int counts[32] = {};
    for (const content::PlacedItem& item : level.items) {
        const int n = ++counts[static_cast<int>(item.kind)];
        kvx::Object& o = engine.create_object(content::placed_object_name(item, n));
        o.set_position(level.cell_center(item.column, item.row));
        o.add<content::LevelMarker>(item);
    }
    // Somebody else's figure for the vault door.
    engine.find_object("vault_door_1")->add<kvx::Shape>();
    content::build_level_look(engine, level);

    struct Case {
        const char* name;
        ItemKind kind;
    };
    const Case seen[] = {
        {"StartLine", ItemKind::StartLine},
        {"Exit", ItemKind::Exit},
        {"Coin_1", ItemKind::Coin},
        {"Flower_1", ItemKind::Flower},
        {"Mushroom_1", ItemKind::Mushroom},
        {"dinamyte_look_test", ItemKind::Dynamite},
        {"mine_1", ItemKind::Mine},
        {"ice_1", ItemKind::Ice},
        {"trapdoor_1", ItemKind::Trapdoor},
        {"grunt", ItemKind::Enemy},
        {"shoot_enemy_1", ItemKind::ShootEnemy},
        {"prop_1", ItemKind::Prop},
        {"prop_2", ItemKind::Prop},
        {"prop_3", ItemKind::Prop},
        {"alarm_light_1", ItemKind::AlarmLight},
        {"god_ray_1", ItemKind::GodRay},
        {"clouds_1", ItemKind::Clouds},
    };
    for (const Case& c : seen) {
        kvx::Object* marker = engine.find_object(c.name);
        ASSERT_NE(marker, nullptr) << c.name;
        ASSERT_NE(marker->get<content::LevelMarker>(), nullptr) << c.name;
        EXPECT_EQ(marker->get<content::LevelMarker>()->kind(), c.kind) << c.name;
        kvx::Object* look = marker->find_child(std::string(c.name) + "_look");
        ASSERT_NE(look, nullptr) << c.name;
        size_t shapes = look->get_all<kvx::Shape>().size();
        for (kvx::Object* part : look->children()) shapes += part->get_all<kvx::Shape>().size();
        EXPECT_GT(shapes, 0u) << c.name;
        EXPECT_EQ(look->get<kvx::Collider>(), nullptr) << c.name;
        EXPECT_EQ(look->get<content::LevelMarker>(), nullptr) << c.name;
    }
    EXPECT_TRUE(engine.find_object("vault_door_1")->children().empty());
    EXPECT_TRUE(engine.find_object("tutorial_1")->children().empty());
    EXPECT_EQ(missing_textures(engine), std::set<std::string>{});

    // The alarm lamp hangs on a wall of its cell, high up.
    kvx::Object* marker = engine.find_object("alarm_light_1");
    kvx::Object* lamp = marker->find_child("alarm_light_1_look");
    const kvx::Vec3 off = lamp->position() - marker->position();
    EXPECT_GT(off.y, 2.0f);
    EXPECT_NEAR(std::abs(off.x) + std::abs(off.z), 1.38f, 0.05f);

    kvx::Object* stick = engine.find_object("dinamyte_look_test_look");
    const kvx::Quat start = stick->rotation();
    for (int i = 0; i < 30; ++i) engine.frame(1.0 / 60.0);
    EXPECT_GT(kvx::angle_between(start, stick->rotation()), 30.0f);
    for (int i = 0; i < 437; ++i) engine.frame(1.0 / 60.0);
    EXPECT_NEAR(stick->position().y, content::LevelBuildSizes::PickupHeight, 0.1f);
    engine.shutdown();
}
