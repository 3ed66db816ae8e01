// The theme and look files: the shipped ones read, and every kind of mistake gives its one line
// and the plain fallback.
#include <gtest/gtest.h>

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "content/character_looks.h"
#include "content/figure_file.h"
#include "content/menu_backdrop.h"
#include "content/theme_file.h"
#include "platform/anim/pose.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/shape.h"

namespace {

using content::LevelTheme;

// Feeds theme, look, backdrop and figure files to their parsers, first the shipped ones and then
// short texts written here. A read hands back an error string and a result together; an empty
// error means success, and for themes, backdrops and figures a failed read still carries a plain
// fallback that can be used. Tables of bad texts pin the start of the message and, where there is
// one, the line number. Looks go one step further: the parsed look is built into objects in a bare
// engine and checked there by name.
TEST(LookFiles, EveryShippedThemeReads) {
    for (LevelTheme theme :
         {LevelTheme::Spring, LevelTheme::Summer, LevelTheme::Autumn, LevelTheme::Cemetery}) {
        const content::ThemeLookRead read = content::load_theme_look(kvx::AssetRoot(), theme);
        EXPECT_EQ(read.error, "") << content::theme_file_path(kvx::AssetRoot(), theme);
        // The fallback look has an empty path texture, so a filled one shows that the values came
        // from the file.
        EXPECT_FALSE(read.look.path_texture.empty());
    }
    const content::MenuBackdropRead backdrop = content::load_menu_backdrop(kvx::AssetRoot());
    EXPECT_EQ(backdrop.error, "");
    EXPECT_FALSE(backdrop.backdrop.hedges.empty());
}

const std::string kTheme =
    "floor texture=f colour=1,1,1,1\n"
    "path texture=p colour=1,0.96,0.9,1\n"
    "wall texture=w colour=1,1,1,1 face=wf top=wt\n"
    "sky top=0.26,0.52,0.92 horizon=0.72,0.86,1.0\n"
    "ambient colour=0.42,0.45,0.50\n"
    "fog on=yes colour=0.72,0.86,1.0 start=60 end=240\n"
    "sun colour=1.0,0.97,0.90 intensity=1.15 direction=0.4,-0.8,0.45\n";

TEST(LookFiles, AThemeReadsEveryValueExactly) {
    const content::ThemeLookRead read = content::parse_theme_look(kTheme, "t.theme");
    ASSERT_EQ(read.error, "");
    const content::ThemeLook& t = read.look;
    // The texture names differ from one another, so a value stored in the wrong field shows up.
    EXPECT_EQ(t.path_texture, "p");
    EXPECT_EQ(t.wall_face_texture, "wf");
    EXPECT_EQ(t.wall_top_texture, "wt");
    // Compared without a tolerance: the parser must arrive at the same float as the literal, so a
    // reading that is off in the last bit fails.
    EXPECT_EQ(t.path_colour, kvx::Vec4(1.0f, 0.96f, 0.9f, 1.0f));
    EXPECT_EQ(t.ambient, kvx::Vec3(0.42f, 0.45f, 0.50f));
    EXPECT_TRUE(t.fog);
    EXPECT_EQ(t.fog_end, 240.0f);
    EXPECT_EQ(t.sun_intensity, 1.15f);
    EXPECT_EQ(t.sun_direction, kvx::Vec3(0.4f, -0.8f, 0.45f));
}

// Copies the text line by line and swaps those of the given kind for the replacement, or drops
// them when it is empty. The replacement may hold several lines, which pushes the later ones down.
// The text has to end with a newline, because the walk steps on from the one it found.
std::string replace_line(const std::string& text, const std::string& kind,
                         const std::string& with) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        // The space after the kind makes it match as a whole word, so a longer kind that merely
        // begins the same way is left alone.
        if (line.rfind(kind + " ", 0) == 0)
            out += with.empty() ? "" : with + "\n";
        else
            out += line + "\n";
        at = end + 1;
    }
    return out;
}

TEST(LookFiles, BadThemesGiveTheirLineAndThePlainFallback) {
    struct Case {
        const char* kind;  // the line replaced
        const char* with;  // "" drops it
        const char* error;
    };
    const Case cases[] = {
        {"fog", "", "t.theme: no fog line"},
        {"fog", "fog on=yes colour=1,1,1 start=60 end=20", "t.theme:6: fog end must be beyond"},
        {"fog", "fog on=maybe colour=1,1,1 start=6 end=20", "t.theme:6: "},
        {"sun", "sun colour=1,1,1 intensity=1 direction=0,1,0", "t.theme:7: sun direction must"},
        {"sky", "sky top=2,0,0 horizon=1,1,1", "t.theme:4: "},
        {"wall", "wall texture=w colour=1,1,1", "t.theme:3: wall needs face="},
        {"ambient", "ambient colour=1,1,1\nambient colour=1,1,1", "t.theme:6: second ambient"},
        {"path", "pth texture=p colour=1,1,1", "t.theme:2: unknown kind 'pth'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.with);
        const content::ThemeLookRead read =
            content::parse_theme_look(replace_line(kTheme, c.kind, c.with), "t.theme");
        // rfind from position 0 can match only at the very start, so this asks whether the message
        // begins with the expected text. Entries that end after the line number leave the wording
        // open.
        EXPECT_EQ(read.error.rfind(c.error, 0), 0u) << read.error;
        EXPECT_EQ(read.look.path_texture, "");  // the fallback, nothing half read
        // In the sun case the path and fog lines were good and came before the bad one, so finding
        // neither here shows that the values already read were thrown away.
        EXPECT_FALSE(read.look.fog);
    }
}

TEST(LookFiles, EveryShippedLookReads) {
    // Goes through the list of models, so a model added there is covered without a change here.
    for (content::CharacterModel m : content::AllCharacterModels) {
        const std::string_view id = content::looks::look_id(m);
        EXPECT_EQ(content::looks::load_look(kvx::AssetRoot(), id).error, "") << id;
    }
    // Looks loaded by name. One that no character model maps to is read by this test only if it
    // stands in this list.
    for (const char* id : {"elephant", "reporter", "arthur", "soldier", "gun", "howitzer", "rifle",
                           "minigun", "shotgun"})
        EXPECT_EQ(content::looks::load_look(kvx::AssetRoot(), id).error, "") << id;
}

// A part hangs on an earlier one, a pair mirrors its turn, and the joint keeps its own turn.
TEST(LookFiles, ALookBuildsItsPartsInOrderOnTheirParents) {
    // Neighbouring literals join into one line of the file, so the euler= pieces belong to the
    // Nose and Horn lines before them. Muzzle has to come before Nose, which hangs on it.
    const content::looks::LookRead read = content::looks::parse_look(
        "plan biped\n"
        "head eyes=0\n"
        "style lean=4\n"
        "part Muzzle parent=Head at=0,-0.08,0.2 shape=sphere size=0.2,0.1,0.1 colour=#ff0000\n"
        "part Nose parent=Muzzle at=0,0.04,0.06 shape=box size=0.1,0.1,0.1 colour=#00ff00 "
        "euler=0,0,15\n"
        "pair Horn parent=Head at=0.2,0.1,0 shape=cone size=0.1,0.2,0.1 colour=#0000ff "
        "euler=0,0,20\n"
        "hands size=0.2 colour=#ffffff shape=box\n",
        "t.look");
    // A read tests true on success; this has to stop the test before the look is dereferenced
    // below.
    ASSERT_TRUE(read) << read.error;
    kvx::Engine engine;
    content::rig::ModelKit kit(engine);
    kvx::Object& root = engine.create_object("Figure");
    const content::looks::Figure figure = content::looks::build(kit, root, *read.look);
    EXPECT_EQ(figure.plan, content::looks::Plan::Biped);
    EXPECT_EQ(figure.biped.lean, 4.0f);
    kvx::Object* nose = kvx::find_descendant(root, "Nose");
    ASSERT_NE(nose, nullptr);
    EXPECT_EQ(nose->parent()->name(), "Muzzle");
    // The file gives degrees. Exact equality holds only while the builder turns them into a
    // rotation the same way as quat_from_euler.
    EXPECT_EQ(nose->local_rotation(), kvx::quat_from_euler(kvx::Vec3(0.0f, 0.0f, 15.0f)));
    EXPECT_EQ(nose->get<kvx::Shape>()->shape, kvx::ShapeKind::Box);
    kvx::Object* left = kvx::find_descendant(root, "HornL");
    kvx::Object* right = kvx::find_descendant(root, "HornR");
    ASSERT_TRUE(left && right);
    // One pair line makes both horns. The left one mirrors what is written: x goes from 0.2 to
    // -0.2 and the turn about z from 20 to -20.
    EXPECT_EQ(left->local_position().x, -0.2f);
    EXPECT_EQ(left->local_rotation(), kvx::quat_from_euler(kvx::Vec3(0.0f, 0.0f, -20.0f)));
    EXPECT_EQ(kvx::find_descendant(root, "EyeL"), nullptr);  // eyes=0
    ASSERT_NE(kvx::find_descendant(root, "ArmRHand"), nullptr);
    EXPECT_EQ(kvx::find_descendant(root, "ArmRHand")->get<kvx::Shape>()->shape,
              kvx::ShapeKind::Box);
}

TEST(LookFiles, BadLooksGiveTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"body size=1,1,1\n", "t.look: the first line must be the plan"},
        {"", "t.look: the first line must be the plan"},
        {"plan snake\n", "t.look:1: unknown plan 'snake'"},
        {"plan biped\nplan biped\n", "t.look:2: second plan line"},
        {"plan biped\nbody colour=#fff\n", "t.look:2: "},
        {"plan biped\nlegs length=1\nlegs length=2\n", "t.look:3: second legs line"},
        {"plan biped\ntail length=1\n", "t.look:2: plan biped has no tail line"},
        {"plan quadruped\nstyle lean=3\n", "t.look:2: lean is not for plan quadruped"},
        {"plan quadruped\nhands size=0.1 colour=#ffffff\n",
         "t.look:2: plan quadruped has no hands"},
        {"plan ghost\nbody size=1,1,1\n", "t.look:2: plan ghost has no body line"},
        {"plan biped\npart X parent=Hed at=0,0,0 shape=box size=1,1,1 colour=#ffffff\n",
         "t.look:2: no part 'Hed' to hang it on"},
        {"plan biped\npart Y parent=X at=0,0,0 shape=box size=1,1,1 colour=#ffffff\n"
         "part X parent=root at=0,0,0 shape=box size=1,1,1 colour=#ffffff\n",
         "t.look:2: no part 'X'"},
        {"plan biped\npart Head parent=Body at=0,0,0 shape=box size=1,1,1 colour=#ffffff\n",
         "t.look:2: a part 'Head' is already made"},
        {"plan biped\nhead eyes=0.1\neyes parent=Head at=0,0,0 size=0.1\n",
         "t.look:3: a part 'EyeL' is already made"},
        {"plan bird\npart Body parent=root at=0,0,0 shape=blob size=1,1,1 colour=#ffffff\n",
         "t.look:2: "},
        {"plan bird\njoint Rig parent=root\n", "t.look:2: joint needs at="},
        {"plan biped\nmuzzle at=0,0,1\n", "t.look:2: plan biped has no muzzle line"},
        {"plan parts\nstyle bob=1\n", "t.look:2: plan parts has no style line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const content::looks::LookRead read = content::looks::parse_look(c.text, "t.look");
        EXPECT_FALSE(read);
        EXPECT_EQ(read.error.rfind(c.error, 0), 0u) << read.error;
    }
}

TEST(LookFiles, BadBackdropsGiveTheirLineAndTheBareLawn) {
    const std::string good =
        "seasons lawn=spring sand=summer\n"
        "air ambient=0.5,0.5,0.5 fog=yes fog_start=25 fog_end=90\n"
        "sun direction=0,-1,0 intensity=1\n"
        "lawn size=80\n"
        "hedge at=1,0,2 length=8 depth=1.2 along=z\n";
    const content::MenuBackdropRead read = content::parse_menu_backdrop(good, "m.backdrop");
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.backdrop.hedges.size(), 1u);
    EXPECT_FALSE(read.backdrop.hedges[0].along_x);
    EXPECT_EQ(read.backdrop.hedges[0].depth, 1.2f);
    struct Case {
        // A std::string and not a plain pointer as in the other tables, because some texts are
        // joined on the spot and a pointer into such a temporary would dangle.
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {good + "lawn size=20\n", "m.backdrop:6: second lawn line"},
        {"seasons lawn=spring sand=summer\nlawn size=8\n", "m.backdrop: no air line"},
        {good + "hedge at=0,0,0 length=1 depth=1 along=y\n", "m.backdrop:6: "},
        {good + "light at=0,1,0 colour=1,1,1 intensity=1 range=2\n", "m.backdrop:6: light needs"},
        {"seasons lawn=winter sand=summer\n", "m.backdrop:1: "},
        {"air ambient=1,1,1 fog=yes fog_start=9 fog_end=3\n",
         "m.backdrop:1: fog_end must be beyond"},
        {"sun direction=0,1,0 intensity=1\n", "m.backdrop:1: sun direction must"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const content::MenuBackdropRead bad = content::parse_menu_backdrop(c.text, "m.backdrop");
        EXPECT_EQ(bad.error.rfind(c.error, 0), 0u) << bad.error;
        EXPECT_TRUE(bad.backdrop.hedges.empty());  // the bare lawn, nothing half read
        EXPECT_FALSE(bad.backdrop.path);
    }
}

TEST(LookFiles, EveryShippedFigureReads) {
    for (const char* id : {"coin",
                           "flower",
                           "mushroom",
                           "dynamite",
                           "mine",
                           "enemy",
                           "shoot_enemy",
                           "cemetery_lantern",
                           "lantern",
                           "wrench",
                           "bob",
                           "gun_stand",
                           "gun_disc",
                           "menu_flower",
                           "start_line",
                           "start_posts",
                           "exit",
                           "exit_pad",
                           "coin_burst",
                           "flower_burst",
                           "mushroom_burst",
                           "ice",
                           "trapdoor",
                           "alarm_light_marker",
                           "vault_door_marker",
                           "god_ray_marker",
                           "clouds_marker",
                           "gravestone",
                           "grave_cross",
                           "dead_tree"}) {
        const content::FigureRead read = content::load_figure(kvx::AssetRoot(), id);
        EXPECT_EQ(read.error, "") << id;
        // The fallback block is a piece too, so this says something only together with the empty
        // error above.
        EXPECT_FALSE(read.figure.pieces.empty()) << id;
    }
}

// The values land as written: a single turn is exactly that turn about its axis, so a figure
// moved into its file draws as it did.
TEST(LookFiles, AFigureReadsEveryValueExactly) {
    const content::FigureRead read = content::parse_figure(
        "shape cylinder size=0.6,0.08,0.6 colour=1,0.8,0.18,1 turn=90,0,0 glow=0.3\n"
        "shape sphere size=0.16,0.16,0.04 varied=yes at=0.040172204,0.12363735,0 "
        "cemetery_glow=0.45 texture=metal tiling=0.3,1\n"
        "shape box size=1,1,1 colour=#ff0000 turn=0,120,30 lit=no\n"
        "sparkle colour=1,0.95,0.6,1\n"
        "variant colour=1,0.45,0.7,1\n",
        "t.figure");
    ASSERT_EQ(read.error, "");
    const auto& p = read.figure.pieces;
    // Five lines give four pieces: the sparkle is a piece in file order, while the variant goes
    // into its own list.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].shape, kvx::ShapeKind::Cylinder);
    EXPECT_EQ(p[0].colour, kvx::Vec4(1.0f, 0.80f, 0.18f, 1.0f));
    EXPECT_EQ(p[0].turn, glm::angleAxis(glm::radians(90.0f), kvx::Vec3(1.0f, 0.0f, 0.0f)));
    EXPECT_EQ(p[0].glow, 0.3f);
    EXPECT_FALSE(p[0].cemetery_glow);
    EXPECT_TRUE(p[1].varied);
    // The long decimals check that no digits are lost on the way to a float.
    EXPECT_EQ(p[1].at, kvx::Vec3(0.040172204f, 0.12363735f, 0.0f));
    EXPECT_FALSE(p[1].glow);
    EXPECT_EQ(p[1].cemetery_glow, 0.45f);
    EXPECT_EQ(p[1].texture, "metal");
    EXPECT_EQ(p[1].tiling, kvx::Vec2(0.3f, 1.0f));
    // A quaternion product applies its right side first, so the piece turns 120 degrees about y
    // and then 30 about z. Swapping the two would give a different pose.
    EXPECT_EQ(p[2].turn, glm::angleAxis(glm::radians(30.0f), kvx::Vec3(0.0f, 0.0f, 1.0f)) *
                             glm::angleAxis(glm::radians(120.0f), kvx::Vec3(0.0f, 1.0f, 0.0f)));
    EXPECT_TRUE(p[0].lit);
    EXPECT_FALSE(p[2].lit);
    EXPECT_EQ(p[3].kind, content::FigurePiece::Kind::Sparkle);
    ASSERT_EQ(read.figure.variants.size(), 1u);
    EXPECT_EQ(read.figure.variants[0], kvx::Vec4(1.0f, 0.45f, 0.7f, 1.0f));
}

TEST(LookFiles, BadFiguresGiveTheirLineAndThePlainBlock) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"shape disc size=1,1,1 colour=#ffffff\n", "t.figure:1: unknown shape 'disc'"},
        {"shape box colour=#ffffff\n", "t.figure:1: shape needs size="},
        {"shape box size=1,1,1\n", "t.figure:1: a shape needs colour= or varied=yes"},
        {"sparkle colour=#ffffff\nshape box size=1,1,1 varied=no\n",
         "t.figure:2: a shape needs colour= or varied=yes"},
        {"shape box size=1,1,1 colour=#ffffff glow=2\n", "t.figure:1: "},
        {"shape box size=1,1,1 colour=#ffffff turn=90,0\n", "t.figure:1: "},
        {"sparkle\n", "t.figure:1: sparkle needs colour="},
        {"shape size=1,1,1 colour=#ffffff\n", "t.figure:1: shape needs 1 shape"},
        {"shap box size=1,1,1 colour=#ffffff\n", "t.figure:1: unknown kind 'shap'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const content::FigureRead read = content::parse_figure(c.text, "t.figure");
        EXPECT_EQ(read.error.rfind(c.error, 0), 0u) << read.error;
        // Stops here on a wrong count, since the next line reads the first piece. In the case that
        // opens with a sparkle, a count of one would also fit a half-read figure; the Box check
        // tells the two apart.
        ASSERT_EQ(read.figure.pieces.size(), 1u);  // the plain block, nothing half read
        EXPECT_EQ(read.figure.pieces[0].shape, kvx::ShapeKind::Box);
        EXPECT_TRUE(read.figure.variants.empty());
    }
    // A file that cannot be found has no line to name, so the message begins with its path, and
    // the same single block comes back.
    const content::FigureRead missing = content::load_figure(kvx::AssetRoot(), "no_such_figure");
    EXPECT_EQ(missing.error.rfind(content::figure_file_path(kvx::AssetRoot(), "no_such_figure"), 0),
              0u)
        << missing.error;
    EXPECT_EQ(missing.figure.pieces.size(), 1u);
}

// A look that fails still makes a figure: the plain biped, and the log says why.
TEST(LookFiles, AMissingLookGivesThePlainFigure) {
    kvx::Engine engine;
    content::rig::ModelKit kit(engine);
    kvx::Object& root = engine.create_object("Figure");
    // This form of build takes a name and returns just the figure, with no error to look at, so
    // the fallback has to be recognised by its plan and its parts.
    const content::looks::Figure figure = content::looks::build(kit, root, "no_such_look");
    EXPECT_EQ(figure.plan, content::looks::Plan::Biped);
    EXPECT_NE(kvx::find_descendant(root, "Head"), nullptr);
    EXPECT_NE(figure.rest, nullptr);
}

}  // namespace
