// The characters in a real level: the one chosen in the menu appears at the start after 0.75 s
// and the others go, the on-screen controls and the follow camera act on it, and the jump button
// goes with the two characters that cannot jump.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "content/character_models.h"
#include "content/level_file.h"
#include "content/level_scene.h"
#include "game_app.h"
#include "platform/anim/clip_player.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "player/SmoothFollowK3.h"
#include "player/UltimateController.h"
#include "progress/progress_keys.h"
#include "progress/progress_store.h"
#include "support/memory_app.h"

namespace {

using content::CharacterModel;

constexpr int kLevel = 3;  // level3_s01: the start faces west along a corridor of four cells

using test_support::memory_options;

class LevelCharactersTest : public ::testing::Test {
protected:
    kvx3::GameApp app{memory_options()};

    ~LevelCharactersTest() override { app.engine().shutdown(); }

    kvx::Engine& engine() { return app.engine(); }
    kvx::Object* find(std::string_view name) { return engine().find_object(name); }
    kvx::Object* player() { return engine().find_with_tag("Player"); }

    // Level 3 entered with `chosen` stored as the menu's choice (none: no key at all).
    void enter(std::optional<keys::Flag> chosen) {
        if (chosen) progress::set_flag(app.store(), *chosen);
        // Arthur's scene on this level was seen on an earlier run: the controls are the player's.
        progress::set_flag(app.store(), keys::Start_Cutscene_lvl3);
        app.start();
        ASSERT_TRUE(engine().load_now(kLevel));
        app.frame();
    }
    // Past the spawner's 0.75 s, and one frame more for the others to leave.
    void until_the_character_is_in() { app.seconds(0.8); }

    SmoothFollowK3& follow() { return *find("MainCamera")->get<SmoothFollowK3>(); }
    std::vector<std::string> errors() {
        std::vector<std::string> out;
        for (const auto& l : engine().log().lines())
            if (l.level == kvx::Log::Level::Error) out.push_back(l.text);
        return out;
    }
    static float distance(const kvx::Vec3& a, const kvx::Vec3& b) { return glm::length(a - b); }
};

struct Choice {
    const char* label;
    std::optional<keys::Flag> key;
    CharacterModel shown;
    bool jump;
};

class LevelCharacterChoice : public LevelCharactersTest,
                             public ::testing::WithParamInterface<Choice> {};

}  // namespace

// Before the character comes the controls do nothing and the camera rests on the start point,
// where the character's own camera point then is.
TEST_F(LevelCharactersTest, BeforeTheCharacterTheCameraRestsOnTheStartPoint) {
    enter(std::nullopt);
    const content::LevelFile level =
        *content::load_level_file(content::default_levels_dir() + "level3_s01.lvl").level;
    EXPECT_EQ(player(), nullptr);
    for (CharacterModel m : content::AllCharacterModels) {
        kvx::Object* c = find(content::character_model_info(m).level_object);
        ASSERT_NE(c, nullptr) << content::character_model_info(m).level_object;
        EXPECT_FALSE(c->active_self());
        EXPECT_EQ(c->tag(), "Player");
        EXPECT_EQ(c->parent(), find("instCharacterK3"));
    }
    kvx::Object* start_point = find("CameraStartPoint");
    ASSERT_NE(start_point, nullptr);
    EXPECT_EQ(follow().target.get(), start_point);
    EXPECT_NE(find("Canvas")->get<kvx::Canvas>(), nullptr);
    // Facing west, the camera point 7 m behind (east of) the start and 4 m up.
    const kvx::Vec3 start = level.player_position();
    EXPECT_NEAR(start_point->position().x, start.x + 7.0f, 1e-4f);
    EXPECT_NEAR(start_point->position().y, start.y + 4.0f, 1e-4f);
    EXPECT_NEAR(start_point->position().z, start.z, 1e-4f);

    // Pressed with no character yet: nothing happens, nothing is logged.
    for (const char* b : {"Button_Jump", "Button_Turn180", "Button_Map"})
        find(b)->get<kvx::Button>()->click();
    until_the_character_is_in();
    kvx::Object* kivexr = player();
    ASSERT_NE(kivexr, nullptr);
    UltimateController& controller = *UltimateController::Instance.get();
    EXPECT_FALSE(controller.isTurning);
    EXPECT_FALSE(controller.isTurningMap);
    EXPECT_EQ(follow().target, controller.cameraDummyObj);
    EXPECT_LT(distance(controller.cameraDummyObj->position(), start_point->position()), 1e-3f);
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_P(LevelCharacterChoice, TheChosenCharacterAloneRemains) {
    const Choice& c = GetParam();
    enter(c.key);
    until_the_character_is_in();
    const content::CharacterModelInfo& info = content::character_model_info(c.shown);
    kvx::Object* shown = player();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->name(), info.level_object);
    EXPECT_TRUE(shown->active_in_hierarchy());
    EXPECT_EQ(UltimateController::Instance.get(), shown->get<UltimateController>());
    EXPECT_NE(find(info.model_object), nullptr);
    for (CharacterModel m : content::AllCharacterModels) {
        if (m == c.shown) continue;
        EXPECT_EQ(find(content::character_model_info(m).level_object), nullptr)
            << content::character_model_info(m).level_object;
    }
    EXPECT_EQ(find("Button_Jump") != nullptr, c.jump);
    EXPECT_NE(find("Button_Turn180"), nullptr);
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Choices, LevelCharacterChoice,
    ::testing::Values(Choice{"NoKey", std::nullopt, CharacterModel::Kivexr, true},
                      Choice{"Fox", keys::Play_Fox, CharacterModel::Fox, true},
                      Choice{"Owl", keys::Play_Owl, CharacterModel::Owl, false},
                      Choice{"Ghost", keys::Play_Ghost, CharacterModel::Ghost, false}),
    [](const auto& info) { return std::string(info.param.label); });

// The Fox under the stick: it runs west along its corridor with its run clip, the camera close
// behind; the level's jump and turn-around buttons reach its controller.
TEST_F(LevelCharactersTest, TheFoxRunsUnderTheStickWithTheCameraBehind) {
    enter(keys::Play_Fox);
    until_the_character_is_in();
    kvx::Object* fox = player();
    ASSERT_NE(fox, nullptr);
    ASSERT_EQ(fox->name(), "character_fox");
    kvx::Object& camera_point = *fox->get<UltimateController>()->cameraDummyObj.get();
    kvx::ClipPlayer* clips = find("Fox_Model")->get<kvx::ClipPlayer>();
    ASSERT_NE(clips, nullptr);
    // The stick sits in the joystick's holder, which the level exit hides.
    EXPECT_EQ(find("Movement")->parent(), find("jostickObj"));

    // The camera point is behind the wall at the corridor's end, so the camera stands in front
    // of that wall on the line from the fox's centre to the point: its gap is measured to that
    // line.
    const auto gap = [&] {
        const kvx::Vec3 centre = fox->position() + kvx::Vec3(0.0f, 0.9f, 0.0f);
        const kvx::Vec3 line = camera_point.position() - centre;
        const kvx::Vec3 camera = find("MainCamera")->position();
        const float along = glm::clamp(glm::dot(camera - centre, line) / glm::dot(line, line),
                                       0.0f, 1.0f);
        return distance(camera, centre + along * line);
    };
    const kvx::Vec3 from = fox->position();
    const float camera_gap = gap();
    engine().input().set_joystick_override("Movement", {0.0f, 1.0f});
    float widest_gap = 0.0f;
    for (int i = 0; i < 60; ++i) {
        app.frame();
        widest_gap = std::max(widest_gap, gap());
    }
    const kvx::Vec3 to = fox->position();
    EXPECT_LT(to.x, from.x - 3.0f);  // west, at about 4.5 m/s
    EXPECT_NEAR(to.z, from.z, 0.05f);
    EXPECT_NEAR(to.y, from.y, 0.05f);
    EXPECT_TRUE(clips->is_playing("Fox_Skeleton|Fox_Run"));
    EXPECT_LT(camera_gap, 1e-3f);
    EXPECT_LT(widest_gap, 1.5f);  // trailing by the damping, never left behind
    EXPECT_LT(gap(), 1.0f);

    engine().input().clear_joystick_override("Movement");
    app.seconds(0.5);
    const float ground = fox->position().y;
    ASSERT_TRUE(find("Button_Jump")->get<kvx::Button>()->click());
    app.seconds(0.15);
    EXPECT_GT(fox->position().y, ground + 0.2f);
    ASSERT_TRUE(find("Button_Turn180")->get<kvx::Button>()->click());
    EXPECT_TRUE(fox->get<UltimateController>()->isTurning);
    EXPECT_EQ(errors(), std::vector<std::string>{});
}
