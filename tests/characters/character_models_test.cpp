// The fifteen character models: their table, their parts, the clips their controllers name, and
// parts that move when a clip plays.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "characters/menu_decorations.h"
#include "characters/menu_unlock_effects.h"
#include "content/character_models.h"
#include "content/model_part.h"
#include "platform/anim/animator.h"
#include "platform/anim/clip_player.h"
#include "platform/core/engine.h"
#include "player/UltimateController.h"
#include "progress/progress_keys.h"

using content::CharacterModel;

namespace {

// One frame at 60 per second; the nine frames of the movement test make 0.15 s.
constexpr double kFrame = 1.0 / 60.0;

// Local values, so a part carried along by a moving parent does not count as moved itself.
struct LocalTransform {
    kvx::Vec3 position;
    kvx::Quat rotation;
    kvx::Vec3 scale;
    // Compares member by member and exactly, without a tolerance. That suits a snapshot: a
    // transform nobody wrote to stays equal bit for bit.
    bool operator==(const LocalTransform&) const = default;
};

LocalTransform transform_of(const kvx::Object& o) {
    return {o.local_position(), o.local_rotation(), o.local_scale()};
}

// Walks depth first, a parent before its children, and appends to out. The object passed in is not
// part of the result, so the root has to be checked separately.
void descendants(kvx::Object& o, std::vector<kvx::Object*>& out) {
    for (kvx::Object* c : o.children()) {
        out.push_back(c);
        descendants(*c, out);
    }
}

std::vector<kvx::Object*> parts_of(kvx::Object& root) {
    std::vector<kvx::Object*> out;
    descendants(root, out);
    return out;
}

// Names the tests after the models. GoogleTest requires these names to be unique and free of
// spaces and punctuation.
std::string model_name(const ::testing::TestParamInfo<CharacterModel>& info) {
    return std::string(content::character_model_info(info.param).internal);
}

// Runs each test once per model, with an engine of its own, so no objects or components carry over
// from one model to the next.
class Model : public ::testing::TestWithParam<CharacterModel> {
protected:
    kvx::Engine engine;
    const content::CharacterModelInfo& info() { return content::character_model_info(GetParam()); }
    // Activates the new objects but runs no frame. Tests that just look at parts and clips need no
    // more, and the others advance time themselves with frames().
    kvx::Object& build(kvx::Object* parent = nullptr) {
        kvx::Object& root = content::build_character_model(engine, GetParam(), parent);
        engine.activate_pending();
        return root;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
};

}  // namespace

TEST(CharacterModelTable, FollowsTheRosterPageByPage) {
    // The page number, the enumerator's value, the position in AllCharacterModels and the position
    // in the roster have to agree, because the code converts between them by a plain cast.
    // Reordering one of these lists alone breaks this test.
    for (int page = 0; page < content::CharacterModelCount; ++page) {
        const content::CharacterModelInfo* info = content::character_model_info(page);
        // Stops before the pointer is used; the lookup by page number returns null outside the
        // table.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->page, page);
        EXPECT_EQ(static_cast<int>(info->model), page);
        EXPECT_EQ(content::AllCharacterModels[static_cast<size_t>(page)], info->model);
        EXPECT_EQ(info->name, keys::Roster[static_cast<size_t>(page)].name);
        EXPECT_EQ(info->internal, keys::Roster[static_cast<size_t>(page)].internal);
    }
    // -1 and 15 are the nearest values on either side of the valid pages 0 to 14.
    EXPECT_EQ(content::character_model_info(-1), nullptr);
    EXPECT_EQ(content::character_model_info(15), nullptr);
}

// Spells out names that do not follow from the model's own: the Fox has a different name for the
// level, the page and the effect.
TEST(CharacterModelTable, NamesTheObjectsAndControllers) {
    using content::character_model_info;
    const auto& fox = character_model_info(CharacterModel::Fox);
    EXPECT_EQ(fox.level_object, "character_fox");
    EXPECT_EQ(fox.menu_page, "FoxObj");
    EXPECT_EQ(fox.menu_effect, "fox_anim");
    EXPECT_EQ(fox.controller, "animationsFox");
    const auto& chicken = character_model_info(CharacterModel::Monster3);
    EXPECT_EQ(chicken.level_object, "character_monster3");
    EXPECT_EQ(chicken.controller, "animationsMonster3");
    // The number in the clip name is not that of the model: Monster3 plays the Q-Mon5 clips.
    // Deriving one number from the other would pick the wrong clips.
    EXPECT_EQ(chicken.clips->run, "Q-Mon5|Q-Mon_5 Run");
    // The controller name ends in "Kivex", without the y of the model.
    EXPECT_EQ(character_model_info(CharacterModel::Kivexy).controller, "animationsKivex");
    for (CharacterModel m : content::AllCharacterModels)
        EXPECT_EQ(character_model_info(m).can_jump,
                  m != CharacterModel::Owl && m != CharacterModel::Ghost);
}

// Checks the build without running a frame. Counted as solid are the objects that carry a
// ModelPart; joints and other helpers have none and are skipped.
TEST_P(Model, IsMadeOfVisibleParts) {
    kvx::Object& root = build();
    EXPECT_EQ(root.name(), info().model_object);
    int solids = 0;
    for (kvx::Object* part : parts_of(root)) {
        const content::ModelPart* p = part->get<content::ModelPart>();
        if (!p) continue;
        ++solids;
        // A size of zero or less on one axis would leave the part flat or inside out, hence the
        // check on all three.
        EXPECT_GT(p->size.x, 0.0f) << part->name();
        EXPECT_GT(p->size.y, 0.0f) << part->name();
        EXPECT_GT(p->size.z, 0.0f) << part->name();
        for (int c = 0; c < 4; ++c) {
            EXPECT_GE(p->colour[c], 0.0f);
            EXPECT_LE(p->colour[c], 1.0f);
        }
    }
    EXPECT_GE(solids, 8);
    // The controller turns the root, so the shapes hang below it and none sits on the root itself.
    EXPECT_EQ(root.get<content::ModelPart>(), nullptr) << "the root is left to the controller";
    // Other tests look up these two by name: the hop is measured on "Rig", and the looks are
    // compared on "Body".
    for (const char* joint : {"Rig", "Body"})
        EXPECT_NE(kvx::find_descendant(root, joint), nullptr) << joint;
}

// Each clip name the controller plays must exist on the model: this catches a misspelt name
// on either side.
TEST_P(Model, HasEveryClipItsControllerNames) {
    kvx::Object& root = build();
    CharacterAnimations* controller = root.get<CharacterAnimations>();
    ASSERT_NE(controller, nullptr);
    // The component is fetched through its base class, so the concrete controller has to be told
    // by its class name.
    EXPECT_EQ(controller->class_name(), info().controller);
    kvx::ClipPlayer* player = root.get<kvx::ClipPlayer>();
    ASSERT_NE(player, nullptr);
    const CharacterClipSet& c = controller->clips();
    EXPECT_EQ(c.idle, info().clips->idle);
    for (std::string_view name : {c.idle, c.run, c.jump, c.fall}) {
        // An empty name means the controller has no clip for that action, which is allowed; a name
        // that is given must exist.
        if (!name.empty()) {
            EXPECT_TRUE(player->has_clip(name)) << name;
        }
    }
    // Comparing the two truth values checks both directions: forms D and None must have no jump
    // clip, and the other forms must have one.
    EXPECT_EQ(c.jump.empty(), c.jump_form == JumpForm::D || c.jump_form == JumpForm::None);
}

TEST_P(Model, ItsPartsMoveWhenAClipPlaysAndTheRootStays) {
    kvx::Object& root = build();
    // A turn other than zero makes the root check meaningful: a clip that reset the root's
    // rotation would otherwise go unnoticed.
    root.set_local_euler(kvx::Vec3(0.0f, 90.0f, 0.0f));  // as the controller turns it
    const LocalTransform root_before = transform_of(root);
    kvx::ClipPlayer& player = *root.get<kvx::ClipPlayer>();
    const CharacterClipSet& c = root.get<CharacterAnimations>()->clips();
    for (std::string_view name : {c.idle, c.run, c.jump, c.fall}) {
        if (name.empty()) continue;
        const std::vector<kvx::Object*> parts = parts_of(root);
        // Taken afresh for each clip, because the clip before has left the parts in some other
        // pose.
        std::vector<LocalTransform> before;
        for (kvx::Object* p : parts) before.push_back(transform_of(*p));
        // StopAll ends the previous clip, so the movement counted next belongs to this one.
        player.play(name, kvx::PlayMode::StopAll);
        frames(9);
        int moved = 0;
        for (size_t i = 0; i < parts.size(); ++i)
            if (!(transform_of(*parts[i]) == before[i])) ++moved;
        // Two parts at least, so a clip that shifts just one joint does not pass.
        EXPECT_GE(moved, 2) << name;
    }
    // Compared once, after all the clips, so a change made by any of them that lasts is caught.
    EXPECT_EQ(transform_of(root), root_before);
}

TEST_P(Model, TakesTheControllerAboveItAsCrc) {
    kvx::Object& player = engine.create_object("Player");
    UltimateController& controller = player.add<UltimateController>();
    // Places an object between the controller and the model, so the lookup has to climb further
    // than the direct parent.
    kvx::Object& turning = engine.create_object("model", &player);
    kvx::Object& root = build(&turning);
    EXPECT_EQ(root.parent(), &turning);
    EXPECT_EQ(root.get<CharacterAnimations>()->CRC.get(), &controller);

    // Without a parent CRC stays empty, even though the same engine holds a player with a
    // controller.
    kvx::Object& loose = content::build_character_model(engine, GetParam(), nullptr);
    EXPECT_FALSE(loose.get<CharacterAnimations>()->CRC);
}

TEST_P(Model, ThePageModelCarriesItsEffectAndPlaysItsIdle) {
    kvx::Object& page = engine.create_object(std::string(info().menu_page));
    // Hidden before the model is built, so the model is created, activated and run for a frame
    // while its page is off. Showing the page must still start the idle.
    page.set_active(false);  // the carousel shows one page at a time
    kvx::Object& root = content::build_menu_model(engine, GetParam(), &page);
    engine.activate_pending();
    // A page model's root is named after the menu effect, not after model_object as in
    // build_character_model.
    EXPECT_EQ(root.name(), info().menu_effect);
    frames(1);
    page.set_active(true);
    frames(3);
    // The ghost's page model is driven by an Animator with named states, so there is no clip to
    // ask about and the test ends here.
    if (GetParam() == CharacterModel::Ghost) {
        kvx::Animator* animator = root.get<kvx::Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_TRUE(animator->current_state().is_name("Idle"));
        EXPECT_TRUE(animator->has_state("FlyForward"));
        return;
    }
    kvx::ClipPlayer* player = root.get<kvx::ClipPlayer>();
    ASSERT_NE(player, nullptr);
    // The second character's cycle may have drawn its other idle already.
    EXPECT_TRUE(player->is_playing(info().clips->idle) || player->is_playing("happy_idle"));
}

INSTANTIATE_TEST_SUITE_P(All, Model, ::testing::ValuesIn(content::AllCharacterModels), model_name);

TEST(CharacterModels, EachLooksItsOwn) {
    kvx::Engine engine;
    // A look is the shape, the size and the colour without alpha. Inserting a look that is already
    // in the set yields false in second, and that fails the test with the later model's name.
    std::set<std::vector<float>> bodies;
    for (CharacterModel m : content::AllCharacterModels) {
        kvx::Object& root = content::build_character_model(engine, m, nullptr);
        // The search is limited to the model just built, which matters because the earlier models
        // in the same engine have a "Body" too.
        kvx::Object* body = kvx::find_descendant(root, "Body");
        ASSERT_NE(body, nullptr);
        const content::ModelPart* p = body->get<content::ModelPart>();
        ASSERT_NE(p, nullptr);
        const std::vector<float> look{static_cast<float>(p->shape),
                                      p->size.x,
                                      p->size.y,
                                      p->size.z,
                                      p->colour.x,
                                      p->colour.y,
                                      p->colour.z};
        EXPECT_TRUE(bodies.insert(look).second)
            << content::character_model_info(m).internal << " looks like another";
    }
}

namespace {

// What each page's menu behaviour plays, by clip name.
struct PageEffect {
    // One row: the page's model, the class name of the behaviour it must carry, and the clips that
    // behaviour needs on the model's player.
    CharacterModel model;
    const char* behaviour;
    std::vector<const char*> clips;
};

class Page : public ::testing::TestWithParam<PageEffect> {};

}  // namespace

TEST_P(Page, HasTheClipsOfItsMenuBehaviour) {
    const PageEffect& e = GetParam();
    kvx::Engine engine;
    kvx::Object& root = content::build_menu_model(engine, e.model, nullptr);
    const kvx::Behaviour* found = nullptr;
    // The behaviour's type differs from row to row, so it is found by class name among all
    // behaviours on the root.
    for (kvx::Behaviour* b : root.get_all<kvx::Behaviour>())
        if (b->class_name() == e.behaviour) found = b;
    EXPECT_NE(found, nullptr) << e.behaviour;
    kvx::ClipPlayer* player = root.get<kvx::ClipPlayer>();
    ASSERT_NE(player, nullptr);
    for (const char* clip : e.clips) EXPECT_TRUE(player->has_clip(clip)) << clip;
}

// Monster1, Monster6 and Monster9 share one behaviour class; what differs is the clip names, with
// Monster6 on Q-Mon9 and Monster9 on Q-Mon6.
INSTANTIATE_TEST_SUITE_P(
    Effects, Page,
    ::testing::Values(
        PageEffect{CharacterModel::Kivexr, "animationKivexMenu", {"idle"}},
        PageEffect{CharacterModel::Kivexy, "animationsKivexyMenu", {"idle", "happy_idle", "jump"}},
        PageEffect{CharacterModel::Owl, "owlCharacterMenuAnim", {"Owl_Hover", "Owl_Fly"}},
        PageEffect{CharacterModel::Dog,
                   "dogCharacterMenuAnim",
                   {"StandIdleLong", "StandToLay", "LayIdleLong"}},
        PageEffect{CharacterModel::Fox,
                   "foxCharacterMenuAnim",
                   {"Fox_Skeleton|Fox_Idle", "Fox_Skeleton|Fox_Jump_Up",
                    "Fox_Skeleton|Fox_Fall_Down", "Fox_Skeleton|Fox_Run"}},
        PageEffect{CharacterModel::Monster1,
                   "monster1CharacterMenuAnim",
                   {"Q-Mon1|Q-Mon_1 Idle", "Q-Mon1|Q-Mon_1 Run"}},
        PageEffect{CharacterModel::Monster6,
                   "monster1CharacterMenuAnim",
                   {"Q-Mon9|Q-Mon_9 Idle", "Q-Mon9|Q-Mon_9 Run"}},
        PageEffect{CharacterModel::Monster9,
                   "monster1CharacterMenuAnim",
                   {"Q-Mon6|Q-Mon_6 Idle", "Q-Mon6|Q-Mon_6 Run"}}),
    [](const ::testing::TestParamInfo<PageEffect>& info) {
        return std::string(content::character_model_info(info.param.model).internal);
    });

TEST(CharacterModels, TheSecondCharactersPageHopsWhenUnlocked) {
    kvx::Engine engine;
    kvx::Object& root = content::build_menu_model(engine, CharacterModel::Kivexy, nullptr);
    engine.activate_pending();
    engine.frame(kFrame);
    kvx::ClipPlayer& player = *root.get<kvx::ClipPlayer>();
    // With a looping clip the jump would have no end for the rest of the effect to follow.
    ASSERT_EQ(player.state("jump")->wrap, kvx::WrapMode::Once) << "the hop ends";
    kvx::Object* rig = kvx::find_descendant(root, "Rig");
    ASSERT_NE(rig, nullptr);
    // The effect is called by its name as a string; the result tells whether anything on the root
    // took the message, so a misspelt name fails here.
    ASSERT_TRUE(engine.send_message(root, "UnlockedKivexy_effect"));
    float highest = 0.0f;
    for (int i = 0; i < 30; ++i) {
        engine.frame(kFrame);
        // The rig comes down again within the clip, so the peak is kept over 30 frames, or half a
        // second; the height at the end alone would say little.
        highest = std::max(highest, rig->local_position().y);
    }
    EXPECT_GT(highest, 0.15f) << "off the ground";
}
