// The body plans' motion files: the shipped ones read, a channel's sum comes out as written, the
// writes land on their parts, and a file with a mistake gives its one line and still figures.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>

#include "content/character_looks.h"
#include "content/motion_file.h"
#include "platform/anim/pose.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "store/temp_dir.h"
#include "support/asset_tree.h"

namespace {

namespace fs = std::filesystem;
using content::rig::MotionPlan;
using content::rig::MotionRead;

// Tests the text format that moves a figure's parts, from single sums through whole files to built
// figures and files that change on disk. A sum is compiled into a TermCode, its phase functions
// are worked out for one phase u, and only then is it run with the style numbers. Whole files are
// parsed against the toy plan below, whose names also appear in the expected error texts, so
// renaming a part, clip or style number means changing those texts too.
constexpr std::array<std::string_view, 2> kParts{"Rig", "Arm"};
constexpr std::array<std::string_view, 2> kClips{"idle", "run"};
// Only run may use the style numbers; idle is left out so that the mistake tests can show a clip
// being refused them.
constexpr std::array<std::string_view, 1> kStyled{"run"};
// The order counts: style values are passed by position, bob first and stride second.
constexpr std::array<std::string_view, 2> kStyle{"bob", "stride"};
constexpr MotionPlan kPlan{"toy", kParts, kClips, kStyled, kStyle};

TEST(MotionFiles, EveryShippedPlanReadsWithEveryClip) {
    for (const MotionPlan& plan : content::rig::motion_plans()) {
        const MotionRead read = content::rig::load_motions(kvx::AssetRoot(), plan);
        ASSERT_TRUE(read) << read.error;
        // Equal counts together with each planned name being found mean that no clip is missing
        // and none is extra.
        ASSERT_EQ(read.motions->clips.size(), plan.clips.size());
        for (std::string_view clip : plan.clips) EXPECT_TRUE(read.motions->find(clip)) << clip;
    }
}

TEST(MotionFiles, ASumComesOutAsWritten) {
    struct Case {
        const char* text;
        float u;
        float value;
    };
    // bob = 0.5, stride = 30.
    const Case cases[] = {
        {"1+2*3", 0.0f, 7.0f},
        {"-2*3-1", 0.0f, -7.0f},
        {"2*(3-1)", 0.0f, 4.0f},
        {"-(4+2*wave)", 0.25f, -6.0f},
        {"wave(1,0.25)", 0.0f, 1.0f},
        {"wave(2,-0.25)", 0.0f, -1.0f},
        {"abs(wave(2))", 0.375f, 1.0f},
        {"ease", 0.5f, 0.5f},
        {"ease", 2.0f, 1.0f},
        {"arc", 0.5f, 1.0f},
        {"0.05*(1-ease)", 0.0f, 0.05f},
        {"lerp(-15,12,ease)", 1.0f, 12.0f},
        {"lerp(-15,12,2)", 0.0f, 12.0f},
        {"-stride*wave", 0.25f, -30.0f},
        {"-bob*0.6", 0.0f, -0.3f},
        {"1.5e1", 0.0f, 15.0f},
    };
    // In kStyle's order, so bob is 0.5 and stride 30: -bob*0.6 gives -0.3, and -stride*wave at u =
    // 0.25, where wave is 1, gives -30.
    const content::rig::StyleNumbers style{0.5f, 30.0f};
    for (const Case& c : cases) {
        content::rig::TermCode code;
        const content::rig::TermCompile compiled =
            content::rig::compile_terms(c.text, kStyle, code);
        // An empty problem means the text compiled; otherwise there is no valid range to run, so
        // the test stops here.
        ASSERT_EQ(compiled.problem, "") << c.text;
        float phases[content::rig::kMaxPhaseFunctions];
        // Must come before run(), which reads the phase functions from this buffer. For
        // -(4+2*wave) at u = 0.25 wave is 1, so the sum is -(4+2) = -6. Past the end, ease stays
        // at 1 and lerp stops at its target: lerp(-15,12,2) gives 12, not 39.
        code.phases_at(c.u, phases);
        EXPECT_NEAR(code.run(compiled.range, phases, style.data()), c.value, 1e-5f) << c.text;
    }
}

TEST(MotionFiles, WritesAddToTheRestPoseInOrderAndAPoseIsScaledByItsUse) {
    // The test looks only at run, but idle has to be there as well, because a file lacking one of
    // the plan's clips is refused.
    const MotionRead read = content::rig::parse_motions(
        "pose reach\n"
        "move Rig y=2\n"
        "turn Arm x=-80\n"
        "clip idle length=2\n"
        "clip run length=0.5\n"
        "use reach by=0.5\n"
        "move Rig x=bob\n"
        "stretch Arm y=stride\n"
        "turn Arm z=90\n",
        "toy.motion", kPlan);
    ASSERT_TRUE(read) << read.error;
    const content::rig::MotionClip* run = read.motions->find("run");
    ASSERT_TRUE(run);
    EXPECT_EQ(run->length, 0.5f);

    content::rig::RestPose rest;
    rest.entries.push_back(
        {"Rig", kvx::Vec3(0.0f, 1.0f, 0.0f), kvx::Quat(1, 0, 0, 0), kvx::Vec3(1.0f)});
    // A rest scale of 2 instead of 1 tells multiplying from replacing: a stretch by 3 must give 6.
    rest.entries.push_back({"Arm", kvx::Vec3(0.0f), kvx::Quat(1, 0, 0, 0), kvx::Vec3(2.0f)});
    kvx::Pose pose;
    content::rig::PoseWriter writer(pose, rest);
    // Here bob is 0.25 and stride 3. The sums in this file do not use u, so the phase of 0 has no
    // bearing on the result.
    run->pose(writer, 0.0f, {0.25f, 3.0f});

    EXPECT_EQ(*pose.find("Rig")->position, kvx::Vec3(0.25f, 2.0f, 0.0f));  // 1 + 2 * 0.5
    EXPECT_EQ(*pose.find("Arm")->scale, kvx::Vec3(2.0f, 6.0f, 2.0f));      // x and z left at 1
    // The pose's turn of -80 is halved to -40 by its use, and the clip's own turn of 90 is
    // multiplied on its right. Rotations about different axes do not commute, so swapping the two
    // writes would fail here.
    const kvx::Quat want = kvx::quat_from_euler(kvx::Vec3(-40.0f, 0.0f, 0.0f)) *
                           kvx::quat_from_euler(kvx::Vec3(0.0f, 0.0f, 90.0f));
    const kvx::Quat got = *pose.find("Arm")->rotation;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-6f);
}

TEST(MotionFiles, AFileWithAMistakeGivesItsOneLine) {
    const std::string good = "clip idle length=1\nclip run length=1\n";
    struct Case {
        std::string text;
        const char* error;
    };
    // The messages are compared in full, including line numbers and lists of names. A missing clip
    // belongs to no line, so that message has no number. A pose with style numbers is faulted at
    // the use line, 4, and not where it is written, since it only becomes wrong once a clip
    // without style uses it.
    const Case cases[] = {
        {"clip walk length=1\n" + good, "toy.motion:1: unknown clip 'walk' (idle, run)"},
        {good + "clip idle length=2\n", "toy.motion:3: second clip idle"},
        {"clip idle length=1\n", "toy.motion: no clip run (a toy needs idle, run)"},
        {"move Rig y=1\n" + good, "toy.motion:1: move before any clip or pose line"},
        {good + "turn Hed x=1\n", "toy.motion:3: no part 'Hed' in a toy's motions (Rig, Arm)"},
        {good + "turn Arm x=2*wav\n",
         "toy.motion:3: x: 'wav' is not a number, u, pi, wave, ease, arc, kick, abs, lerp, sin, "
         "min, max or a style number: "
         "bob, stride"},
        {good + "turn Arm y=2*(1+wave\n", "toy.motion:3: y: ')' missing"},
        {good + "turn Arm y=2*3)\n", "toy.motion:3: y: unexpected ')'"},
        {good + "turn Arm y=2+\n", "toy.motion:3: y: a number or a name missing at the end"},
        {good + "turn Arm z=\"\"\n", "toy.motion:3: z: nothing written"},
        {good + "turn Arm z=wave(x)\n",
         "toy.motion:3: z: wave takes numbers: wave(cycles) or wave(cycles,phase)"},
        {good + "turn Arm z=lerp(1,2)\n", "toy.motion:3: z: lerp(from,to,amount): ',' missing"},
        {good + "turn Arm z=1.2.3\n", "toy.motion:3: z: '1.2.3' is not a number"},
        {good + "turn Arm z=" + std::string(12, '(') + "1" + std::string(12, ')') + "\n",
         "toy.motion:3: z: nested too deeply"},
        {"clip idle length=1\nturn Arm x=stride\nclip run length=1\n",
         "toy.motion:2: the style numbers are for run only"},
        {"pose p\nmove Rig y=bob\nclip idle length=1\nuse p\nclip run length=1\n",
         "toy.motion:4: pose p: the style numbers are for run only"},
        {"pose p\nmove Rig y=1\n" + good + "use q\n", "toy.motion:5: no pose 'q' before this line"},
        {"pose p\nuse p\n" + good, "toy.motion:2: use belongs to a clip"},
        {good + "use p\npose p\n", "toy.motion:3: no pose 'p' before this line"},
        {"clip idle length=0\nclip run length=1\n",
         "toy.motion:1: length must be a number from 0.01 to 600"},
    };
    for (const Case& c : cases) {
        const MotionRead read = content::rig::parse_motions(c.text, "toy.motion", kPlan);
        EXPECT_FALSE(read) << c.text;
        EXPECT_EQ(read.error, c.error) << c.text;
    }
}

TEST(MotionFiles, TheShotsSumsComeOutAsWritten) {
    struct Case {
        const char* text;
        float u;
        float value;
    };
    // kick(0.2,0.6) climbs to 1 at u = 0.2 and is back at 0 by 0.6. ease holds its input between 0
    // and 1, so (0.5-0.75)/0.25 = -1 gives 0. In the last case (0.625-0.4)/0.45 is 0.5, so the
    // sine is 1 and the result -0.08.
    const Case cases[] = {
        {"u", 0.3f, 0.3f},
        {"360*u", 0.5f, 180.0f},
        {"8/2/2", 0.0f, 2.0f},  // left to right
        {"2*3/4-1", 0.0f, 0.5f},
        {"kick(0.2,0.6)", 0.1f, 0.5f},  // halfway up
        {"kick(0.2,0.6)", 0.2f, 1.0f},
        {"kick(0.2,0.6)", 0.4f, 0.5f},  // halfway back
        {"kick(0.2,0.6)", 0.9f, 0.0f},
        {"ease((u-0.75)/0.25)", 0.875f, 0.5f},
        {"ease((u-0.75)/0.25)", 0.5f, 0.0f},
        {"max(ease,0.001)", 0.0f, 0.001f},
        {"min(2,-3)", 0.0f, -3.0f},
        {"sin(pi*0.5)", 0.0f, 1.0f},
        {"-0.08*sin(pi*(u-0.4)/0.45)", 0.625f, -0.08f},
    };
    for (const Case& c : cases) {
        content::rig::TermCode code;
        const content::rig::TermCompile compiled =
            content::rig::compile_terms(c.text, kStyle, code);
        ASSERT_EQ(compiled.problem, "") << c.text;
        float phases[content::rig::kMaxPhaseFunctions];
        code.phases_at(c.u, phases);
        // None of these sums names a style number, so an empty set is enough.
        EXPECT_NEAR(code.run(compiled.range, phases, {}), c.value, 1e-5f)
            << c.text << " at " << c.u;
    }
}

// Each bound in or out as written, so a write starts and stops on the very phase it names.
TEST(MotionFiles, AWindowedWriteIsMadeOnlyInsideItsWindow) {
    // The windows with <= stand in quotes, as the value then contains an equals sign itself. The
    // four writes use separate axes or parts, so each window can be read off on its own.
    const MotionRead read = content::rig::parse_motions(
        "clip idle length=1\n"
        "move Rig x=1 when=u<0.2\n"
        "move Rig y=1 when=\"0.2<=u\"\n"
        "move Rig z=1 when=0.4<u<0.85\n"
        "stretch Arm y=2 when=\"0.4<=u<=0.85\"\n"
        "clip run length=1\n",
        "toy.motion", kPlan);
    ASSERT_TRUE(read) << read.error;
    struct Case {
        float u;
        kvx::Vec3 rig;
        float arm;
    };
    // The values sit on the bounds. At 0.2 the x write has just ended and the y write begins; at
    // 0.4 and 0.85 the z write is still out while the stretch is in. Phases of -1 and 3 show that
    // an open side has no limit at 0 or 1.
    const Case cases[] = {
        {-1.0f, {1, 0, 0}, 1}, {0.1f, {1, 0, 0}, 1},  {0.2f, {0, 1, 0}, 1}, {0.4f, {0, 1, 0}, 2},
        {0.5f, {0, 1, 1}, 2},  {0.85f, {0, 1, 0}, 2}, {0.9f, {0, 1, 0}, 1}, {3.0f, {0, 1, 0}, 1},
    };
    // Resting at zero with a scale of 1, the parts show the writes directly, with nothing to
    // subtract.
    content::rig::RestPose rest;
    rest.entries.push_back({"Rig", kvx::Vec3(0.0f), kvx::Quat(1, 0, 0, 0), kvx::Vec3(1.0f)});
    rest.entries.push_back({"Arm", kvx::Vec3(0.0f), kvx::Quat(1, 0, 0, 0), kvx::Vec3(1.0f)});
    for (const Case& c : cases) {
        kvx::Pose pose;
        content::rig::PoseWriter writer(pose, rest);
        read.motions->find("idle")->pose(writer, c.u, {});
        EXPECT_EQ(*pose.find("Rig")->position, c.rig) << c.u;
        // Read even where the window is shut: at u = 0.1 the arm must still be in the pose, with
        // its rest scale of 1.
        EXPECT_EQ(pose.find("Arm")->scale->y, c.arm) << c.u;
    }
}

TEST(MotionFiles, AMistakeInAShotsSumOrWindowGivesItsOneLine) {
    struct Case {
        const char* line;
        const char* error;
    };
    // Covers malformed calls as well as text that reads correctly but makes no sense:
    // kick(0.5,0.2) would end before its peak, and 0.8<u<0.2 contains no phase at all.
    const Case cases[] = {
        {"turn Arm x=kick(0.5,0.2)", "x: kick(attack,release): 0 < attack < release"},
        {"turn Arm x=kick(0,0.2)", "x: kick(attack,release): 0 < attack < release"},
        {"turn Arm x=kick(u,1)", "x: kick takes numbers: kick(attack,release)"},
        {"turn Arm x=kick", "x: kick takes numbers: kick(attack,release)"},
        {"turn Arm x=kick(0.1)", "x: kick(attack,release): ',' missing"},
        {"turn Arm x=max(1)", "x: max(a,b): ',' missing"},
        {"turn Arm x=sin", "x: sin(x): '(' missing"},
        {"turn Arm x=ease(u", "x: ease(x): ')' missing"},
        {"turn Arm x=2/", "x: a number or a name missing at the end"},
        {"turn Arm x=1 when=t<0.5", "when: write it A<u, u<B or A<u<B, with <= to take a bound in"},
        {"turn Arm x=1 when=u", "when: write it A<u, u<B or A<u<B, with <= to take a bound in"},
        {"turn Arm x=1 when=0.2>u", "when: write it A<u, u<B or A<u<B, with <= to take a bound in"},
        {"turn Arm x=1 when=u<u<1", "when: write it A<u, u<B or A<u<B, with <= to take a bound in"},
        {"turn Arm x=1 when=u<half", "when: 'half' is not a number"},
        {"turn Arm x=1 when=0.8<u<0.2", "when: the window is empty"},
    };
    for (const Case& c : cases) {
        const std::string text =
            "clip idle length=1\n" + std::string(c.line) + "\nclip run length=1\n";
        const MotionRead read = content::rig::parse_motions(text, "toy.motion", kPlan);
        EXPECT_FALSE(read) << c.line;
        EXPECT_EQ(read.error, "toy.motion:2: " + std::string(c.error)) << c.line;
    }
}

// A figure of a plan whose file fails: its clips hold the built pose, and the log has the line.
TEST(MotionFiles, APlanWhoseFileFailsStandsStill) {
    kvx::test::TempDir folder;
    // The edits below are made in a tree under the temporary folder, so the shipped motion files
    // stay as they are for the other tests.
    const fs::path tree = fs::path(folder.path()) / "assets";
    ASSERT_TRUE(test_support::make_asset_tree(tree));
    const fs::path biped = tree / "looks" / "biped.motion";
    // The two plans fail in different ways: biped has a misspelt clip and quadruped has no file.
    // The searched text must match the shipped line exactly, including its four spaces.
    ASSERT_TRUE(test_support::edit_file(biped, "clip    run length=0.6", "clip    rn length=0.6"));
    fs::remove(tree / "looks" / "quadruped.motion");

    // Created after the edits, so the figures are built from the damaged tree from the outset.
    kvx::Engine engine{kvx::AssetRoot(tree.string())};
    content::rig::ModelKit kit(engine);
    for (content::CharacterModel which :
         {content::CharacterModel::Kivexr, content::CharacterModel::Dog}) {
        kvx::Object& root = engine.create_object("figure");
        const content::looks::Figure figure = content::looks::build(kit, root, which);
        const auto clips =
            content::looks::level_clips(figure, *content::character_model_info(which).clips);
        // Without this check an empty list would skip the loop and the test would pass having
        // compared nothing.
        ASSERT_FALSE(clips.empty());
        for (const content::rig::ClipPtr& clip : clips) {
            kvx::Pose pose;
            // Sampled away from the start, where a working clip could have moved the parts. Each
            // one must equal its rest entry exactly, as no write touches it.
            clip->sample(0.3f, pose);
            for (const content::rig::RestPose::Entry& e : figure.rest->entries) {
                const kvx::PartPose* p = pose.find(e.part);
                ASSERT_TRUE(p) << e.part;
                EXPECT_EQ(*p->position, e.position) << clip->name << " " << e.part;
                EXPECT_EQ(*p->rotation, e.rotation) << clip->name << " " << e.part;
            }
        }
    }
    // The 21 is the line of the run clip in the shipped biped.motion, so adding or removing lines
    // above it there means changing this number.
    EXPECT_TRUE(engine.log().contains(biped.string() +
                                      ":21: unknown clip 'rn' (idle, happy_idle, run, jump, hop)"));
    EXPECT_TRUE(
        engine.log().contains((tree / "looks" / "quadruped.motion").string() + ": not found"));
}

TEST(MotionFiles, AnEditedFileIsReadAgainAndAnUnchangedOneIsShared) {
    kvx::test::TempDir folder;
    const fs::path tree = fs::path(folder.path()) / "assets";
    ASSERT_TRUE(test_support::make_asset_tree(tree));
    const kvx::AssetRoot assets(tree.string());
    // Taken by position: the plan at index 3 has to be the one that reads ghost.motion, so
    // reordering motion_plans() breaks this test.
    const MotionPlan& ghost = content::rig::motion_plans()[3];
    kvx::Log log;

    const auto first = content::rig::shared_motions(assets, ghost, log);
    ASSERT_TRUE(first);
    // Compares the returned handles, not their contents: an unchanged file must give back the very
    // same motions instead of a second copy.
    EXPECT_EQ(content::rig::shared_motions(assets, ghost, log), first);
    EXPECT_EQ(first->find("idle")->length, 2.4f);

    ASSERT_TRUE(
        test_support::edit_file(tree / "looks" / "ghost.motion", "length=2.4", "length=3.25"));
    // Nothing tells the loader about the edit; asking again is enough for the new length to show.
    const auto edited = content::rig::shared_motions(assets, ghost, log);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->find("idle")->length, 3.25f);

    ASSERT_TRUE(
        test_support::edit_file(tree / "looks" / "ghost.motion", "length=3.25", "length=slow"));
    // A file that has gone bad gives nothing, not the last motions that could be read.
    EXPECT_FALSE(content::rig::shared_motions(assets, ghost, log));
    // Counts over the whole test: the three successful calls log nothing and the failed one adds a
    // single line.
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
