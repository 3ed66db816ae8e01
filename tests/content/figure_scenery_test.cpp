// The scenery's figures: lights, particle effects, origins, mounts and clips read from figure
// files, lengths that count in the level's measures, and a scenery figure that fails to read
// leaving its thing plain but whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "content/figure_file.h"
#include "content/figure_length.h"
#include "content/level_figures.h"
#include "game_app.h"
#include "level/dynamiteScript.h"
#include "level/ground_traps.h"
#include "platform/anim/clip.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/light.h"
#include "platform/render/particles.h"
#include "platform/render/shape.h"
#include "scripted/clouds.h"
#include "store/temp_dir.h"
#include "support/asset_tree.h"
#include "support/memory_app.h"

namespace {

namespace fs = std::filesystem;
using content::FigurePiece;

// Whatever the game names, no shipped figure file may have a mistake in it.
TEST(FigureScenery, EveryFigureFileInTheTreeReads) {
    int read = 0;
    for (const auto& entry : fs::directory_iterator(kvx::AssetRoot().dir("figures"))) {
        if (entry.path().extension() != ".figure") continue;
        const std::string id = entry.path().stem().string();
        EXPECT_EQ(content::load_figure(kvx::AssetRoot(), id).error, "") << id;
        ++read;
    }
    EXPECT_GT(read, 0);
}

TEST(FigureScenery, EveryShippedSceneryFigureReads) {
    for (const char* id : {"clouds",
                           "alarm",
                           "god_ray",
                           "dust",
                           "safe",
                           "safe_door",
                           "gold_bar",
                           "vault_door",
                           "exit_burst",
                           "gun_disc",
                           "mine_disc",
                           "mine_blast",
                           "ice_sheet",
                           "trapdoor_slab",
                           "dynamite_stick",
                           "dynamite_spark",
                           "tutorial_blob",
                           "helicopter",
                           "helicopter_rider",
                           "arthur_rifle",
                           "arthur_dynamite_hand",
                           "arthur_dynamite_laid",
                           "arthur_truck",
                           "arkhan_mountain",
                           "crosshair_ring",
                           "tutorial_gold",
                           "cutscene_gold",
                           "enemy_muzzle",
                           "bullet_impact",
                           "dynamite_fuse"}) {
        const content::FigureRead read = content::load_figure(kvx::AssetRoot(), id);
        EXPECT_EQ(read.error, "") << id;
        EXPECT_FALSE(read.figure.pieces.empty()) << id;
    }
    // The ice script shows five panes.
    EXPECT_EQ(content::load_figure(kvx::AssetRoot(), "ice_sheet").figure.pieces.size(), 5u);
    // What the builders hang their wiring on.
    EXPECT_EQ(content::load_figure(kvx::AssetRoot(), "gun_disc").figure.mounts.size(), 3u);
    for (const char* door : {"safe_door", "vault_door"}) {
        const content::FigureFile f = content::load_figure(kvx::AssetRoot(), door).figure;
        ASSERT_TRUE(f.clip) << door;
        EXPECT_EQ(f.clip->keys.size(), 2u) << door;
        EXPECT_TRUE(f.origin) << door;
    }
}

TEST(FigureScenery, TheNewLinesReadEveryValueExactly) {
    const content::FigureRead read = content::parse_figure(
        "origin at=-0.5cell,0,0.43\n"
        "light colour=1,0.15,0.1 range=2.5 intensity=0\n"
        "particles rays loop=yes rate=6 speed=0.3 colour=1,0.85,0.3,1\n"
        "shape cylinder size=0.75,1,0.75 colour=#ffffff additive=yes shadow=no\n"
        "shape sphere size=4.4,1.6,2.8 colour=#ffffff\n"
        "mount at=0.2857884,0.03,-0.16500002 turn=0,210,0 hold=0,0.1,-0.05\n"
        "mount at=0,0,1\n"
        "clip length=2 wrap=pingpong\n"
        "key time=0 turn=0,0,0\n"
        "key time=2 turn=0,-95,0\n",
        "t.figure");
    ASSERT_EQ(read.error, "");
    const content::FigureFile& f = read.figure;
    ASSERT_TRUE(f.origin);
    EXPECT_EQ(content::figure_value(*f.origin, std::vector<float>{2.0f, 1.0f, 1.0f, 1.0f}),
              kvx::Vec3(-1.0f, 0.0f, 0.43f));
    ASSERT_EQ(f.pieces.size(), 4u);  // light, particles and shapes in file order
    EXPECT_EQ(f.pieces[0].kind, FigurePiece::Kind::Light);
    EXPECT_EQ(f.pieces[0].light.colour, kvx::Vec3(1.0f, 0.15f, 0.1f));
    EXPECT_EQ(f.pieces[0].light.range, 2.5f);
    EXPECT_EQ(f.pieces[0].light.intensity, 0.0f);
    const content::FigureParticles& p = f.pieces[1].particles;
    EXPECT_EQ(f.pieces[1].kind, FigurePiece::Kind::Particles);
    EXPECT_EQ(p.look, kvx::ParticleEmitter::Look::Rays);
    EXPECT_EQ(p.loop, true);
    EXPECT_EQ(p.rate, 6.0f);
    EXPECT_EQ(p.speed, 0.3f);
    EXPECT_EQ(p.colour, kvx::Vec4(1.0f, 0.85f, 0.3f, 1.0f));
    EXPECT_FALSE(p.burst);  // left out: the effect's own
    EXPECT_FALSE(p.end_colour);
    EXPECT_TRUE(f.pieces[2].additive);
    EXPECT_FALSE(f.pieces[2].shadow);
    EXPECT_TRUE(f.pieces[3].shadow);
    ASSERT_EQ(f.mounts.size(), 2u);
    EXPECT_EQ(f.mounts[0].at, kvx::Vec3(0.2857884f, 0.03f, -0.16500002f));
    EXPECT_EQ(f.mounts[0].turn, kvx::Vec3(0.0f, 210.0f, 0.0f));
    EXPECT_EQ(f.mounts[0].hold, kvx::Vec3(0.0f, 0.1f, -0.05f));
    EXPECT_EQ(f.mounts[1].hold, kvx::Vec3(0.0f));
    ASSERT_TRUE(f.clip);
    EXPECT_EQ(f.clip->length, 2.0f);
    EXPECT_EQ(f.clip->wrap, kvx::WrapMode::PingPong);
    ASSERT_EQ(f.clip->keys.size(), 2u);
    EXPECT_EQ(f.clip->keys[1].time, 2.0f);
    EXPECT_EQ(f.clip->keys[1].turn, kvx::Vec3(0.0f, -95.0f, 0.0f));

    // The clip the game plays turns as a clip keyed in code does.
    const auto clip = content::figure_clip(f, "Open");
    EXPECT_EQ(clip->name, "Open");
    EXPECT_EQ(clip->wrap, kvx::WrapMode::PingPong);
    kvx::AnimationClip made;
    made.track("").key_euler(0.0f, {0.0f, 0.0f, 0.0f}).key_euler(2.0f, {0.0f, -95.0f, 0.0f});
    ASSERT_EQ(clip->tracks.size(), 1u);
    ASSERT_EQ(clip->tracks[0].rotation.size(), 2u);
    EXPECT_EQ(clip->tracks[0].rotation[1].value, made.tracks[0].rotation[1].value);
    // A figure without a clip gives one that moves nothing.
    EXPECT_TRUE(content::figure_clip(content::FigureFile{}, "Open")->tracks.empty());
}

TEST(FigureScenery, BadLinesGiveTheirLineAndThePlainBlock) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"light colour=1,1,1\n", "t.figure:1: light needs range="},
        {"origin at=0,1inch,0\n", "t.figure:1: at must be three lengths"},
        {"particles confetti burst=3\n", "t.figure:1: unknown particle look 'confetti'"},
        {"particles dust burst=5000\n", "t.figure:1: burst must be a whole number from 0 to 4096"},
        {"particles\n", "t.figure:1: particles needs 1 look"},
        {"origin at=0,1,0\norigin at=0,2,0\n", "t.figure:2: second origin line"},
        {"mount turn=0,90,0\n", "t.figure:1: mount needs at="},
        {"key time=0 turn=0,0,0\n", "t.figure:1: a key needs a clip line before it"},
        {"clip length=2\nkey time=3 turn=0,0,0\n", "t.figure:2: key time beyond the clip's"},
        {"clip length=2\nclip length=1\n", "t.figure:2: second clip line"},
        {"clip length=2 wrap=bounce\n", "t.figure:1: wrap must be one of"},
        {"clip length=0\n", "t.figure:1: length must be a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const content::FigureRead read = content::parse_figure(c.text, "t.figure");
        EXPECT_EQ(read.error.rfind(c.error, 0), 0u) << read.error;
        const content::FigureFile& f = read.figure;
        ASSERT_EQ(f.pieces.size(), 1u);  // the plain block, nothing half read
        EXPECT_EQ(f.pieces[0].kind, FigurePiece::Kind::Shape);
        EXPECT_FALSE(f.origin);
        EXPECT_FALSE(f.clip);
        EXPECT_TRUE(f.mounts.empty());
    }
}

// Lengths that count in the level's measures come out in metres axis by axis; metres stay as
// written, so a figure without units is drawn as before.
TEST(FigureScenery, UnitsCountInTheLevelsMeasures) {
    kvx::Engine engine;
    content::LevelFile level;
    level.cell_size = 2.5f;
    level.wall_height = 4.0f;
    level.columns = 8;
    level.rows = 6;
    content::LevelFigures figures(engine, content::LevelTheme::Spring,
                                  content::figure_measures(level));
    const content::FigureRead read = content::parse_figure(
        "shape box size=0.5cell,wall,2 colour=#ffffff at=0.5cell,0.5wall,0.5\n"
        "shape box size=1,1,1 colour=#ffffff at=0.5maze_width,0.5wall,0.25maze_depth\n"
        "light colour=1,1,1 range=2cell\n"
        "shape box size=0.3,0.7,0.1 colour=#ffffff at=0.1,0.2,0.3\n",
        "t.figure");
    ASSERT_EQ(read.error, "");
    const auto& p = read.figure.pieces;
    const FigurePiece a = figures.in_metres(read.figure, p[0]);
    EXPECT_EQ(a.size, kvx::Vec3(1.25f, 4.0f, 2.0f));
    EXPECT_EQ(a.at, kvx::Vec3(1.25f, 2.0f, 0.5f));
    const FigurePiece b = figures.in_metres(read.figure, p[1]);
    EXPECT_EQ(b.size, kvx::Vec3(1.0f));
    EXPECT_EQ(b.at, kvx::Vec3(10.0f, 2.0f, 3.75f));  // the maze is 20 by 15 m, 4 m high
    EXPECT_EQ(figures.in_metres(read.figure, p[2]).light.range, 5.0f);
    const FigurePiece d = figures.in_metres(read.figure, p[3]);
    EXPECT_EQ(d.size, p[3].size);
    EXPECT_EQ(d.at, p[3].at);
}

// A level 3 of the test's own, played a few frames on a tree whose figure files `broken` each
// hold a mistake; each of those files' one line must be in the log once.
class LevelWithBrokenFigures : public ::testing::Test {
protected:
    void play(std::initializer_list<const char*> broken, const std::string& level) {
        const fs::path tree = fs::path(folder_.path()) / "assets";
        ASSERT_TRUE(test_support::make_asset_tree(tree));
        for (const char* id : broken)
            std::ofstream(tree / "figures" / (std::string(id) + ".figure"), std::ios::trunc)
                << "shape blob size=1,1,1 colour=#ffffff\n";
        std::ofstream(tree / "levels" / "level3_s01.lvl", std::ios::trunc) << level;
        kvx3::AppOptions options = test_support::memory_options();
        options.assets_dir = tree.string();
        app_ = std::make_unique<kvx3::GameApp>(options);
        app_->start();
        ASSERT_TRUE(app_->engine().load_now(3));
        app_->frames(3);
        EXPECT_EQ(app_->engine().active_scene_name(), "level3_s01");
        for (const char* id : broken) {
            const std::string line = (tree / "figures" / id).string() + ".figure:1: unknown shape";
            int seen = 0;
            for (const auto& l : app_->engine().log().lines())
                if (l.text.rfind(line, 0) == 0) ++seen;
            EXPECT_EQ(seen, 1) << id;
        }
    }
    void TearDown() override {
        if (app_) app_->engine().shutdown();
    }
    kvx::Engine& engine() { return app_->engine(); }

private:
    kvx::test::TempDir folder_;
    std::unique_ptr<kvx3::GameApp> app_;
};

// Every scenery figure broken at once: the level still builds and plays, each file's one line is
// in the log, and every thing stands plain, its wiring whole.
TEST_F(LevelWithBrokenFigures, ABrokenSceneryFigureLeavesItsThingPlain) {
    play({"clouds", "alarm", "god_ray", "dust", "safe", "safe_door", "gold_bar", "vault_door",
          "exit_burst", "gun_disc"},
         R"(
scene level3_s01
theme spring
startPointsNumber 300
pointSlowerNumber 10

grid
#######
#PS.cf#
#####E#
#....m#
#######
end

place prop 3 3 style=guns
place prop 1 3 style=safe
place alarm_light 1 3 speed=3
place vault_door 3 3
place god_ray 2 3
place clouds 4 3
place particle 4 3
)");
    if (HasFatalFailure()) return;
    kvx::Engine& e = engine();
    for (const char* name : {"safeDoor", "spotAlarm", "vaultDoor", "godsRays", "gunObj", "Env"})
        EXPECT_NE(e.find_object(name), nullptr) << name;
    // The stand lays no weapons on a disc without mounts; the vault door still blocks.
    EXPECT_EQ(e.find_object("prop_1_Post1"), nullptr);
    kvx::Object* vault = e.find_object("vaultDoor");
    ASSERT_NE(vault, nullptr);
    EXPECT_NE(vault->get<kvx::Collider>(), nullptr);
    EXPECT_EQ(vault->get<kvx::Shape>()->size, kvx::Vec3(0.3f));
    // The lamp has no light to pulse; the sky has one plain cloud.
    EXPECT_EQ(e.find_object("spotAlarm")->get<kvx::Light>(), nullptr);
    EXPECT_EQ(e.find_object("Env")->get<EnvironmentScript>()->clouds.size(), 1u);
}

// Every hazard figure broken at once: each hazard still stands plain with its behaviour and
// everything the behaviour drives, and the level plays on.
TEST_F(LevelWithBrokenFigures, ABrokenHazardFigureLeavesTheHazardWorking) {
    play({"mine_disc", "mine_blast", "ice_sheet", "trapdoor_slab", "dynamite_stick",
          "dynamite_spark"},
         R"(
scene level3_s01
theme spring
startPointsNumber 300
pointSlowerNumber 10

grid
#########
#PS.xitE#
#########
end

place dynamite 3 1 name=dinamyte_test
)");
    if (HasFatalFailure()) return;
    kvx::Engine& e = engine();
    const landMine* mine = nullptr;
    const iceGroundOn* ice = nullptr;
    const zapadnia* trapdoor = nullptr;
    const dynamiteScript* dynamite = nullptr;
    for (const auto& o : e.objects()) {
        if (!mine) mine = o->get<landMine>();
        if (!ice) ice = o->get<iceGroundOn>();
        if (!trapdoor) trapdoor = o->get<zapadnia>();
        if (!dynamite) dynamite = o->get<dynamiteScript>();
    }
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(ice, nullptr);
    ASSERT_NE(trapdoor, nullptr);
    ASSERT_NE(dynamite, nullptr);
    // Plain blocks where the looks were, on the very objects the behaviours drive.
    ASSERT_TRUE(mine->landmineObject);
    EXPECT_NE(mine->landmineObject->get<kvx::Shape>(), nullptr);
    EXPECT_EQ(mine->landmineObject->get<kvx::ParticleEmitter>(), nullptr);
    EXPECT_NE(mine->object().get<kvx::Collider>(), nullptr);
    for (const kvx::Ref<kvx::Object>* pane :
         {&ice->ice1, &ice->ice2, &ice->ice3, &ice->ice4, &ice->ice5}) {
        ASSERT_TRUE(*pane);
        EXPECT_NE((*pane)->get<kvx::Shape>(), nullptr);
    }
    EXPECT_NE(trapdoor->object().get<kvx::Shape>(), nullptr);
    ASSERT_TRUE(dynamite->dynamiteObj);
    ASSERT_TRUE(dynamite->particleObj);
    EXPECT_TRUE(dynamite->boxColl);
    EXPECT_NE(dynamite->dynamiteObj->get<kvx::Shape>(), nullptr);
}

}  // namespace
