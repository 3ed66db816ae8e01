// Level scenes built from their files: the objects and their names, places and colliders, every
// field of the level behaviours wired, the shipped levels, a broken file refused with the menu
// still usable, and a run of level 1 from the start line over two coins to the exit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "audio/AndroidNativeSound.h"
#include "content/level_builder.h"
#include "content/level_file.h"
#include "content/level_marker.h"
#include "content/level_scene.h"
#include "game_app.h"
#include "level/EndTimer2.h"
#include "level/Gold1000end.h"
#include "level/currency_pickups.h"
#include "level/destroyGoldbars.h"
#include "level/timer.h"
#include "platform/core/engine.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/collider.h"
#include "platform/render/camera_shake.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "progress/level_keys.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "services/skyvane_init_bfr.h"
#include "shell/GUI_Controller.h"
#include "support/memory_app.h"

namespace {

namespace fs = std::filesystem;
using content::ItemKind;
using content::LevelMarker;

// Level 3 of season 1, small enough to check by hand. Cells are 2 m, five rows: the centre of
// column c, row r is ((c + 0.5) * 2, 0, (4.5 - r) * 2).
constexpr const char* kSmallLevel = R"(// a test level
scene level3_s01
theme spring
startPointsNumber 300
pointSlowerNumber 10
cell_size 2
wall_height 2.5
facing east

grid
#######
#PS.cf#
###.###
#E.mcx#
#######
end

place coin 3 2
place dynamite 2 3 name=dinamyte_test_level
place tutorial 3 1 hint=move
place enemy 5 3 name=grunt model=mercenary facing=west
place spawner 4 3 target=grunt
place tutorial 2 3 hint=turn
)";

kvx::Vec3 centre(int column, int row) {
    return {(static_cast<float>(column) + 0.5f) * 2.0f, 0.0f,
            (4.5f - static_cast<float>(row)) * 2.0f};
}

using test_support::memory_options;

// A folder of level files for one test.
class LevelFolder {
public:
    LevelFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("kvx3_levels_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~LevelFolder() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void write(const std::string& scene, const std::string& text) const {
        std::ofstream(dir_ / (scene + ".lvl"), std::ios::binary) << text;
    }
    std::string path() const { return dir_.string() + "/"; }

private:
    fs::path dir_;
};

class LevelBuilderTest : public ::testing::Test {
protected:
    kvx3::GameApp app{memory_options()};
    LevelFolder folder;

    LevelBuilderTest() {
        skyvane_init_bfr::isSkyvaneInit = true;
        // Consent was given on an earlier run: the menu is not covered by the consent panel.
        app.store().set_string(keys::GDPR_Accept, "gacc");
        // The tutorial was played on an earlier run: level 1 starts at once (the tutorial's
        // own tests play it).
        progress::set_flag(app.store(), keys::Tutorial_Done);
        // No interstitial before the levels, which would hold the game until closed (the ad
        // tests close them).
        app.ads().set_fill(kvx::AdUnit::Interstitial, false);
    }
    ~LevelBuilderTest() override { app.engine().shutdown(); }

    kvx::Engine& engine() { return app.engine(); }

    kvx::Object& object(std::string_view name) {
        kvx::Object* o = engine().find_object(name);
        EXPECT_NE(o, nullptr) << "no object " << name;
        static kvx::Object none;
        return o ? *o : none;
    }
    bool exists(std::string_view name) { return engine().find_object(name) != nullptr; }
    // The active character: the spawner shows it 0.75 s after the level starts.
    kvx::Object& player() {
        kvx::Object* o = engine().find_with_tag("Player");
        EXPECT_NE(o, nullptr) << "no active player";
        static kvx::Object none;
        return o ? *o : none;
    }
    void until_the_character_is_in() { app.seconds(0.8); }
    std::string text(std::string_view name) {
        kvx::Text* t = object(name).get<kvx::Text>();
        EXPECT_NE(t, nullptr) << name;
        return t ? t->text : std::string();
    }
    template <class T>
    bool points_at(const kvx::Ref<T>& ref, std::string_view name) {
        kvx::Object* o = engine().find_object(name);
        if constexpr (std::is_same_v<T, kvx::Object>)
            return o && ref.get() == o;
        else
            return o && ref.get() && ref.get() == o->get<T>();
    }
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (const auto& l : engine().log().lines())
            if (l.level == kvx::Log::Level::Error) out.push_back(l.text);
        return out;
    }
    void press(std::string_view name) {
        kvx::Button* b = object(name).get<kvx::Button>();
        ASSERT_NE(b, nullptr) << name;
        EXPECT_TRUE(b->click()) << name;
    }
    // The sound-effect operations played since the last call.
    std::vector<std::string> sounds() {
        std::vector<std::string> out;
        for (const std::string& f : app.take_sample_plays())
            out.emplace_back(AndroidNativeSound::OperationForFile(f));
        return out;
    }
    static int count(const std::vector<std::string>& v, std::string_view s) {
        return static_cast<int>(std::count(v.begin(), v.end(), s));
    }

    // The small level as level 3, from the menu's engine, with its first frame run.
    void enter_small_level() {
        folder.write("level3_s01", kSmallLevel);
        content::register_level_scene(engine(), 3, folder.path());
        app.start();
        ASSERT_TRUE(engine().load_now(3));
        app.frame();
    }
};

void expect_near(const kvx::Vec3& a, const kvx::Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

kvx::Collider* collider(kvx::Object& o) {
    for (kvx::Collider* c : o.get_all<kvx::Collider>())
        if (!dynamic_cast<kvx::CharacterMover*>(c)) return c;
    return nullptr;
}

bool under(const kvx::Object& o, const kvx::Object& ancestor) {
    for (const kvx::Object* p = &o; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

}  // namespace

TEST_F(LevelBuilderTest, SmallLevelHasItsObjectsAtTheirCells) {
    enter_small_level();
    EXPECT_EQ(errors(), std::vector<std::string>{});
    EXPECT_EQ(engine().active_scene_name(), "level3_s01");

    struct Placed {
        const char* name;
        int column, row;
        ItemKind kind;
    };
    // Pick-ups are numbered in file order: the grid's letters row by row, then the place lines.
    const Placed placed[] = {
        {"StartLine", 2, 1, ItemKind::StartLine},
        {"Exit", 1, 3, ItemKind::Exit},
        {"Coin_1", 4, 1, ItemKind::Coin},
        {"Coin_2", 4, 3, ItemKind::Coin},
        {"Coin_3", 3, 2, ItemKind::Coin},
        {"Flower_1", 5, 1, ItemKind::Flower},
        {"Mushroom_1", 3, 3, ItemKind::Mushroom},
        {"mine_1", 5, 3, ItemKind::Mine},
        {"dinamyte_test_level", 2, 3, ItemKind::Dynamite},
        {"tutorial_1", 3, 1, ItemKind::Tutorial},
        {"tutorial_2", 2, 3, ItemKind::Tutorial},
        {"grunt", 5, 3, ItemKind::Enemy},
        {"spawner_1", 4, 3, ItemKind::Spawner},
    };
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.name);
        kvx::Object& o = object(p.name);
        expect_near(o.position(), centre(p.column, p.row));
        const LevelMarker* marker = o.get<LevelMarker>();
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->kind(), p.kind);
        EXPECT_EQ(marker->column(), p.column);
        EXPECT_EQ(marker->row(), p.row);
    }
    EXPECT_FALSE(exists("Coin_4"));
    EXPECT_FALSE(exists("Flower_2"));

    // The markers keep the file's parameters for the features that come later.
    const LevelMarker& spawner = *object("spawner_1").get<LevelMarker>();
    EXPECT_EQ(spawner.item.names("target"), std::vector<std::string>{"grunt"});
    EXPECT_EQ(object("tutorial_2").get<LevelMarker>()->item.text("hint"), "turn");
    EXPECT_EQ(object("grunt").get<LevelMarker>()->item.text("model"), "mercenary");
    EXPECT_NEAR(object("grunt").euler().y, 270.0f, 1e-3f);

    // The player, once the spawner shows it, stands on its start cell, facing east.
    until_the_character_is_in();
    kvx::Object& player = object("character_kivexr");
    EXPECT_EQ(player.tag(), "Player");
    EXPECT_EQ(engine().find_with_tag("Player"), &player);
    expect_near(player.position(), centre(1, 1));
    EXPECT_NEAR(player.euler().y, 90.0f, 1e-3f);
    kvx::CharacterMover* mover = player.get<kvx::CharacterMover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_FLOAT_EQ(mover->radius, 0.4f);
    EXPECT_FLOAT_EQ(mover->height, 1.8f);
    EXPECT_FLOAT_EQ(mover->step_offset, 0.3f);
    EXPECT_FLOAT_EQ(mover->slope_limit, 45.0f);
    EXPECT_NEAR(mover->center.y - 0.5f * mover->height, mover->skin_width, 1e-5f);  // on the floor
}

TEST_F(LevelBuilderTest, SmallLevelHasItsColliders) {
    enter_small_level();
    // One floor under the whole maze, its top at height 0.
    kvx::Collider* floor = collider(object("Floor"));
    ASSERT_NE(floor, nullptr);
    EXPECT_FALSE(floor->is_trigger);
    const kvx::ColliderPose fp = floor->pose();
    expect_near(fp.position + kvx::Vec3(0, floor->half_extents.y, 0), {7.0f, 0.0f, 5.0f});
    expect_near(floor->half_extents, {7.0f, floor->half_extents.y, 5.0f});

    // The wall boxes cover the wall cells and nothing else, each cell once, 2.5 m high.
    kvx::Object& walls = object("Walls");
    const content::LevelFile level = *content::parse_level_file(kSmallLevel, "small.lvl").level;
    std::vector<int> covered(static_cast<size_t>(level.columns * level.rows), 0);
    for (kvx::Object* w : walls.children()) {
        kvx::Collider* c = collider(*w);
        ASSERT_NE(c, nullptr) << w->name();
        EXPECT_FALSE(c->is_trigger);
        EXPECT_EQ(c->shape, kvx::ColliderShape::Box);
        const kvx::Vec3 p = c->pose().position;
        EXPECT_NEAR(p.y - c->half_extents.y, 0.0f, 1e-4f);
        EXPECT_NEAR(2.0f * c->half_extents.y, 2.5f, 1e-4f);
        for (int col = 0; col < level.columns; ++col)
            for (int row = 0; row < level.rows; ++row) {
                const kvx::Vec3 m = centre(col, row);
                if (std::abs(m.x - p.x) < c->half_extents.x &&
                    std::abs(m.z - p.z) < c->half_extents.z)
                    ++covered[static_cast<size_t>(row * level.columns + col)];
            }
    }
    for (int col = 0; col < level.columns; ++col)
        for (int row = 0; row < level.rows; ++row)
            EXPECT_EQ(covered[static_cast<size_t>(row * level.columns + col)],
                      level.is_floor(col, row) ? 0 : 1)
                << "column " << col << " row " << row;
    // Runs of a row merged, and stacked where rows repeat them: fewer boxes than rows of runs.
    EXPECT_EQ(walls.children().size(), content::merge_wall_cells(level).size());
    EXPECT_LE(walls.children().size(), 8u);

    // Trigger volumes: the start line across its east-west corridor, the exit filling its cell,
    // the pick-ups and the dynamite a half-metre sphere at knee height.
    kvx::Collider* line = collider(object("StartLine"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->is_trigger);
    expect_near(line->half_extents, {0.5f, 1.25f, 1.0f});
    kvx::Collider* exit = collider(object("Exit"));
    ASSERT_NE(exit, nullptr);
    EXPECT_TRUE(exit->is_trigger);
    expect_near(exit->half_extents, {1.0f, 1.25f, 1.0f});
    for (const char* name : {"Coin_1", "Coin_3", "Flower_1", "Mushroom_1", "dinamyte_test_level"}) {
        SCOPED_TRACE(name);
        kvx::Collider* c = collider(object(name));
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->is_trigger);
        EXPECT_EQ(c->shape, kvx::ColliderShape::Sphere);
        EXPECT_FLOAT_EQ(c->radius, 0.5f);
        EXPECT_GT(c->center.y, 0.4f);
        EXPECT_LT(c->center.y, 1.1f);
    }
    // A hint zone is a volume the player walks into.
    ASSERT_NE(collider(object("tutorial_1")), nullptr);
    EXPECT_TRUE(collider(object("tutorial_1"))->is_trigger);

    // The player stands on the floor and the west wall stops it: from the centre of column 1
    // (x = 3) it ends about its radius from the wall's face at x = 2.
    until_the_character_is_in();
    kvx::CharacterMover& mover = *player().get<kvx::CharacterMover>();
    for (int i = 0; i < 20; ++i) {
        mover.move({-0.1f, -0.05f, 0.0f});
        app.frame();
    }
    EXPECT_TRUE(mover.grounded());
    EXPECT_NEAR(player().position().x, 2.0f + 0.4f, 0.03f);
    EXPECT_NEAR(player().position().y, 0.0f, 0.01f);
}

TEST_F(LevelBuilderTest, SmallLevelWiresEveryFieldOfItsBehaviours) {
    enter_small_level();
    GUI_Controller& hub = *GUI_Controller::Instance.get();
    EXPECT_TRUE(points_at(hub.gui_zeropoints, "gui_zeropoints"));

    timer* t = object("StartLine").get<timer>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(timer::Instance.get(), t);
    EXPECT_EQ(t->startPointsNumber, 300);
    EXPECT_EQ(t->pointSlowerNumber, 10);
    EXPECT_EQ(t->boxCollStart.get(), collider(object("StartLine")));
    EXPECT_TRUE(points_at(t->DisplayTimerPoints, "DisplayTimerPoints"));
    EXPECT_EQ(text("DisplayTimerPoints"), "300");
    EXPECT_TRUE(points_at(t->StartTexture, "StartTexture"));
    EXPECT_TRUE(points_at(t->effectObj, "effectObj"));
    EXPECT_TRUE(points_at(t->arrowsDownEffect, "arrowsDownEffect"));
    EXPECT_TRUE(object("StartTexture").active_in_hierarchy());
    EXPECT_FALSE(object("effectObj").active_self());
    EXPECT_FALSE(object("arrowsDownEffect").active_self());

    EndTimer2* x = object("Exit").get<EndTimer2>();
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->script2.get(), t);
    EXPECT_TRUE(points_at(x->Popup_EndLab, "Popup_EndLab"));
    for (auto [ref, name] : {std::pair{&x->timeEndLab, "timeEndLab"},
                             {&x->sumPoints, "sumPoints"},
                             {&x->earnedCoinsText, "earnedCoinsText"},
                             {&x->numberLvl, "numberLvl"}}) {
        EXPECT_TRUE(points_at(*ref, name)) << name;
        EXPECT_TRUE(under(object(name), object("Popup_EndLab"))) << name;
    }
    for (auto [ref, name] : {std::pair{&x->starLeft, "starLeft"},
                             {&x->starMiddle, "starMiddle"},
                             {&x->starRight, "starRight"},
                             {&x->finishTexture, "finishTexture"},
                             {&x->jostickObj, "jostickObj"},
                             {&x->onscreenGui, "onscreenGui"},
                             {&x->onscreenGuiMap, "onscreenGuiMap"}})
        EXPECT_TRUE(points_at(*ref, name)) << name;
    EXPECT_TRUE(points_at(x->camQuake, "MainCamera"));
    EXPECT_FALSE(x->camQuake->is_enabled());
    EXPECT_TRUE(points_at(x->_GPautentication, "GPautentication"));
    EXPECT_FALSE(object("Popup_EndLab").active_self());
    for (const char* star : {"starLeft", "starMiddle", "starRight"})
        EXPECT_FALSE(object(star).active_self()) << star;
    EXPECT_TRUE(object("finishTexture").active_in_hierarchy());
    EXPECT_TRUE(object("jostickObj").active_in_hierarchy());
    EXPECT_TRUE(under(object("Button_Pause"), object("onscreenGui")));
    // The controls went into the same holders, so the exit hides them.
    EXPECT_EQ(object("Movement").parent(), &object("jostickObj"));
    for (const char* b : {"Button_Jump", "Button_Turn180"})
        EXPECT_EQ(object(b).parent(), &object("onscreenGui")) << b;
    EXPECT_EQ(object("Button_Map").parent(), &object("onscreenGuiMap"));

    // Each pick-up's effect is its own, hidden, outside the pick-up, where the pick-up is.
    struct Pick {
        const char* name;
        kvx::Ref<kvx::Object> effect;
    };
    std::vector<Pick> picks;
    for (const char* n : {"Coin_1", "Coin_2", "Coin_3"})
        picks.push_back({n, object(n).get<GemCounter>()->effectGem});
    picks.push_back({"Flower_1", object("Flower_1").get<FlowersCounter>()->effectGem});
    picks.push_back({"Mushroom_1", object("Mushroom_1").get<MushroomsCounter>()->effectGem});
    for (const Pick& p : picks) {
        SCOPED_TRACE(p.name);
        EXPECT_TRUE(points_at(p.effect, "effectGem_" + std::string(p.name)));
        ASSERT_TRUE(p.effect);
        EXPECT_FALSE(p.effect->active_self());
        EXPECT_FALSE(under(*p.effect.get(), object(p.name)));
        expect_near(p.effect->position(), object(p.name).position());
    }

    EXPECT_NE(object("destroyGoldbars").get<destroyGoldbars>(), nullptr);
    Gold1000end* gold = object("Gold1000end").get<Gold1000end>();
    ASSERT_NE(gold, nullptr);
    EXPECT_TRUE(points_at(gold->popup_1000gold, "popup_1000gold"));
    EXPECT_FALSE(object("popup_1000gold").active_self());
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

// The dynamite collected before is gone when the level loads; the end-game gold shows once.
TEST_F(LevelBuilderTest, SmallLevelRemovesCollectedDynamiteAndShowsTheGoldOnce) {
    app.store().set_string(keys::Destroyed_Goldbars, "");
    folder.write("level3_s01", kSmallLevel);
    content::register_level_scene(engine(), 3, folder.path());
    app.start();
    engine().services().store->set_int(keys::_1000GoldEndGame, 1);
    destroyGoldbars* list = nullptr;
    ASSERT_TRUE(engine().load_now(3));
    list = object("destroyGoldbars").get<destroyGoldbars>();
    ASSERT_NE(list, nullptr);
    app.frame();
    EXPECT_TRUE(object("popup_1000gold").active_self());
    list = object("destroyGoldbars").get<destroyGoldbars>();
    list->namesOfDestroyedObjects.push_back("dinamyte_test_level");
    list->UpdateArray();
    ASSERT_TRUE(engine().load_now(3));
    app.frame();
    EXPECT_FALSE(exists("dinamyte_test_level"));
    EXPECT_TRUE(exists("Coin_1"));
    EXPECT_FALSE(object("popup_1000gold").active_self());
}

// Every level the game ships builds, with one object per pick-up of its file and no error.
TEST_F(LevelBuilderTest, EveryShippedLevelBuilds) {
    app.start();
    for (int id = 1; id <= progress::LevelCount; ++id) {
        const std::string scene = progress::scene_name(id);
        SCOPED_TRACE(scene);
        const content::LevelFileResult file =
            content::load_level_file(content::default_levels_dir() + scene + ".lvl");
        ASSERT_TRUE(file) << file.error;
        engine().log().clear();
        ASSERT_TRUE(engine().load_now(id));
        app.frames(2);
        until_the_character_is_in();
        EXPECT_EQ(errors(), std::vector<std::string>{});
        EXPECT_EQ(engine().active_scene_index(), id);
        for (auto [kind, prefix] : {std::pair{ItemKind::Coin, "Coin_"},
                                    {ItemKind::Flower, "Flower_"},
                                    {ItemKind::Mushroom, "Mushroom_"}}) {
            const int n = file.level->count_of(kind);
            if (n > 0) {
                EXPECT_TRUE(exists(prefix + std::to_string(n))) << prefix << n;
            }
            EXPECT_FALSE(exists(prefix + std::to_string(n + 1))) << prefix << n + 1;
        }
        for (const content::PlacedItem* d : file.level->items_of(ItemKind::Dynamite))
            EXPECT_TRUE(exists(d->name)) << d->name;
        expect_near(player().position(), file.level->player_position());
        EXPECT_EQ(text("DisplayTimerPoints"), std::to_string(file.level->startPointsNumber));
        EXPECT_EQ(text("numberLvl"), std::to_string(progress::level_in_season(id)));
        EXPECT_EQ(timer::Instance.get(), object("StartLine").get<timer>());
    }
}

// A broken level is not entered: the menu stays as it was, with the level choice open, and the
// developer log names the file, the line and the problem.
TEST_F(LevelBuilderTest, ABrokenLevelIsNotEnteredAndTheMenuStaysUsable) {
    const std::string good = kSmallLevel;
    struct Case {
        const char* name;
        std::string text;  // empty: no file at all
        std::string error;
    };
    std::string bad_kind = good;
    bad_kind.replace(bad_kind.find("place coin 3 2"), 14, "place coin2 3 2");
    std::string wrong_scene = good;
    wrong_scene.replace(wrong_scene.find("scene level3_s01"), 16, "scene level4_s01");
    const Case cases[] = {
        {"unknown kind", bad_kind, "level3_s01.lvl:18: unknown item kind 'coin2'"},
        {"another level's file", wrong_scene,
         "level3_s01.lvl: the file is for scene level4_s01, not level3_s01"},
        {"no file", "", "level3_s01.lvl: the level file cannot be opened"},
    };
    // The third level of season 1 opens once the second is finished.
    app.store().set_string("Level3_S01_score", "l3s01unlock");
    content::register_level_scene(engine(), 3, folder.path());
    app.start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(folder.path() + "level3_s01.lvl");
        if (!c.text.empty()) folder.write("level3_s01", c.text);
        engine().log().clear();
        press("Button_Menu_Play");
        press("button_level_3s01");
        app.frames(30);
        EXPECT_EQ(engine().active_scene_index(), 0);
        const std::vector<std::string> lines = errors();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.front().find(c.error), std::string::npos) << lines.front();
        EXPECT_EQ(lines.front().find(folder.path()), 0u) << lines.front();
        EXPECT_TRUE(GUI_Controller::Instance->inLevelChoose);
        EXPECT_TRUE(object("GUI_Menu_LevelChoose").active_self());
        EXPECT_FALSE(object("LoadingScreen").active_self());
        press("Button_LevelChoose_Back");
        EXPECT_TRUE(GUI_Controller::Instance->inMainMenu);
    }
    // Mended, the same button opens the level.
    folder.write("level3_s01", good);
    press("Button_Menu_Play");
    press("button_level_3s01");
    app.frames(30);
    EXPECT_EQ(engine().active_scene_index(), 3);
    EXPECT_TRUE(GUI_Controller::Instance->inLevel);
    EXPECT_FALSE(object("LoadingScreen").active_self());
}

// From a level, a next level that cannot be entered leaves the end panel up and its buttons
// working.
TEST_F(LevelBuilderTest, ABrokenNextLevelLeavesTheEndPanelUsable) {
    folder.write("level4_s01", "scene level4_s01\n");
    content::register_level_scene(engine(), 4, folder.path());
    app.start();
    ASSERT_TRUE(engine().load_now(3));
    app.frame();
    until_the_character_is_in();
    object("Exit").set_position(player().position());
    app.frames(2);
    ASSERT_TRUE(object("Popup_EndLab").active_self());
    engine().log().clear();
    press("Button_EndLevel_NextLevel");
    app.frames(30);
    EXPECT_EQ(engine().active_scene_index(), 3);
    ASSERT_FALSE(errors().empty());
    EXPECT_NE(errors().front().find("level4_s01.lvl"), std::string::npos) << errors().front();
    EXPECT_TRUE(object("Popup_EndLab").active_self());
    EXPECT_TRUE(GUI_Controller::Instance->inEndLevel);
    press("Button_EndLevel_Restart");
    app.frames(30);
    EXPECT_EQ(engine().active_scene_index(), 3);
    EXPECT_FALSE(object("Popup_EndLab").active_self());
}

// Counts the physics steps of the run.
class StepCounter : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(StepCounter)
    int steps = 0;
    void physics_step() override { ++steps; }
};

// Level 1 played through: the start line starts the count, two coins are picked up, the exit
// banks them with the points, shows the figures and the stars, and opens level 2.
TEST_F(LevelBuilderTest, LevelOnePlayedFromTheStartLineOverTwoCoinsToTheExit) {
    const content::LevelFile level =
        *content::load_level_file(content::default_levels_dir() + "level1_s01.lvl").level;
    app.store().set_string(keys::GDPR_Accept, "gacc");
    app.start();
    press("Button_Menu_Play");
    press("button_level_1s01");
    app.seconds(1.0);
    ASSERT_EQ(engine().active_scene_index(), 1);
    app.frame();
    ASSERT_TRUE(GUI_Controller::Instance->inLevel);
    until_the_character_is_in();
    StepCounter& counter = engine().create_object("StepCounter").add<StepCounter>();
    engine().activate_pending();
    sounds();
    engine().log().clear();

    kvx::Object& player = this->player();
    timer& clock = *timer::Instance.get();
    // At 60 frames a second a frame holds at most one physics step, so the step that saw the
    // player in a volume is the last one of the frame after which its behaviour has acted.
    player.set_position(object("StartLine").position());
    for (int i = 0; i < 3 && !clock.timerStart; ++i) app.frame();
    ASSERT_TRUE(clock.timerStart);
    const int started = counter.steps;
    EXPECT_EQ(count(sounds(), "Start_Timer"), 1);
    EXPECT_FALSE(object("StartTexture").active_self());
    EXPECT_TRUE(object("effectObj").active_self());

    app.seconds(4.0);
    for (const char* coin : {"Coin_1", "Coin_2"}) {
        player.set_position(object(coin).position());
        app.frames(3);
        EXPECT_FALSE(exists(coin)) << coin;
        EXPECT_TRUE(object("effectGem_" + std::string(coin)).active_self()) << coin;
        app.seconds(1.0);
    }
    EXPECT_EQ(GUI_Controller::score, 2);
    EXPECT_EQ(text("DisplayCounter"), "2");
    EXPECT_EQ(count(sounds(), "Item_Pickup"), 2);

    player.set_position(object("Exit").position());
    int finished = 0;
    for (int i = 0; i < 3 && !finished; ++i) {
        app.frame();
        if (object("Popup_EndLab").active_self()) finished = counter.steps;
    }
    ASSERT_GT(finished, 0);
    // The timer counted every step from the one after the line up to the exit's.
    const int points = level.startPointsNumber - (finished - started) / level.pointSlowerNumber;
    EXPECT_EQ(clock.timePoints2, points);
    EXPECT_EQ(text("DisplayTimerPoints"), std::to_string(points));
    EXPECT_EQ(text("timeEndLab"), std::to_string(points));
    EXPECT_EQ(text("sumPoints"), std::to_string(points));
    EXPECT_EQ(text("earnedCoinsText"), "+2");
    EXPECT_EQ(text("numberLvl"), "1");
    EXPECT_TRUE(GUI_Controller::Instance->inEndLevel);
    EXPECT_FALSE(object("onscreenGui").active_self());
    EXPECT_FALSE(object("jostickObj").active_self());
    EXPECT_FALSE(object("onscreenGuiMap").active_self());
    EXPECT_FALSE(object("finishTexture").active_self());
    EXPECT_EQ(count(sounds(), "End_Level"), 1);

    // About seven seconds from the line: three stars, each after the first with a wink.
    ASSERT_GE(points, 120);
    app.seconds(1.5);
    for (const char* star : {"starLeft", "starMiddle", "starRight"})
        EXPECT_TRUE(object(star).active_self()) << star;
    EXPECT_EQ(count(sounds(), "Wink"), 3);
    EXPECT_FALSE(object("MainCamera").get<kvx::CameraShake>()->is_enabled());
    const std::vector<std::string> events = app.analytics().take_new();
    EXPECT_NE(std::find(events.begin(), events.end(), "game_finish3stars"), events.end());

    kvx::Store& store = app.store();
    EXPECT_EQ(store.get_int(keys::SumPoints), points);
    EXPECT_EQ(store.get_int(keys::SaveTotalScore), 2);
    EXPECT_EQ(store.get_string("Level2_S01_score"), "l2s01unlock");
    EXPECT_EQ(errors(), std::vector<std::string>{});
}
