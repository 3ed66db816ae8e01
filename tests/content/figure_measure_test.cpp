// Figures in the level's measures: lengths added up as the game's own code adds them, measures
// picked by cell, lights and particles on their own object, shapes turned to fit the maze, and
// the cemetery's scatter the same on every load within its caps.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "content/figure_file.h"
#include "content/figure_length.h"
#include "content/level_figures.h"
#include "content/level_file.h"
#include "content/level_look.h"
#include "content/level_marker.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/render/light.h"
#include "platform/render/particles.h"
#include "platform/render/shape.h"

namespace {

namespace fs = std::filesystem;

// A name's position here is the index of its value in the units passed to value(), so both lists
// must keep the same order.
const std::vector<std::string> kNames{"cell", "wall", "half"};

TEST(FigureMeasures, LengthsAddUpFromLeftToRightInTheirUnits) {
    const float cell = 2.7f, wall = 1.3f, half = 0.5f * cell - 0.25f;
    const std::vector<float> units{cell, wall, half};
    struct Case {
        const char* text;
        float value;
    };
    // The expected values repeat the arithmetic in the order of the text, because floats added in
    // another order can differ in the last bit. In "1e1cell" the exponent belongs to the number,
    // so it means ten cells.
    const Case cases[] = {
        {"0.6", 0.6f},
        {"-4.371139e-08", -4.371139e-08f},
        {"0.96cell", cell * 0.96f},
        {"0.5cell-0.15", 0.5f * cell - 0.15f},
        {"-0.5cell+0.15", -(0.5f * cell - 0.15f)},
        {"wall+8", wall + 8.0f},
        {"2half+0.3", 2.0f * half + 0.3f},
        {"-half", -half},
        {"1e1cell", 10.0f * cell},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<content::FigureLength> l = content::parse_figure_length(c.text, kNames);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->value(units), c.value);  // the very same float
    }
    // Refused in turn: nothing at all, an unknown name, a product, a doubled sign, a lone sign, a
    // space, digits after a name and a stray comma.
    for (const char* bad :
         {"", "cel", "0.5cell*2", "cell--1", "+", "0.5 cell", "2cell3", "half,"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(content::parse_figure_length(bad, kNames));
    }
}

// A measure held between its bounds, and one picked by the cell from the bits it reads.
TEST(FigureMeasures, MeasuresClampAndPickByCell) {
    const content::FigureRead read = content::parse_figure(
        "measure arch value=wall-0.2 min=1 max=2.8\n"
        "measure tall value=2.2 steps=10 step=0.15 bits=9\n"
        "measure along value=-0.5 steps=100 per=100 bits=4 scale=0.5cell\n"
        "shape box size=1,arch,tall colour=#ffffff\n",
        "t.figure");
    ASSERT_EQ(read.error, "");
    const auto& m = read.figure.measures;
    ASSERT_EQ(m.size(), 3u);
    // The three walls reach both bounds and the space between: 0.5 gives 0.3, raised to 1; 2 gives
    // 1.8, kept; 4 gives 3.8, cut to 2.8.
    for (float wall : {0.5f, 2.0f, 4.0f}) {
        const std::vector<float> units{3.0f, wall};
        EXPECT_EQ(m[0].value_at(units, 0), std::max(1.0f, std::min(wall - 0.2f, 2.8f))) << wall;
    }
    // The pick is shifted right by bits and taken modulo steps. For 0xffffffff, tall gets 8388607
    // % 10 = 7 and so 2.2 + 7 * 0.15 = 3.25; along gets 268435455 % 100 = 55 and so (0.55 - 0.5) *
    // 1.25 = 0.0625.
    for (uint32_t pick : {0u, 0x1234567u, 0xffffffffu}) {
        const std::vector<float> units{2.5f, 3.0f};
        EXPECT_EQ(m[1].value_at(units, pick), 2.2f + static_cast<float>((pick >> 9) % 10) * 0.15f);
        EXPECT_EQ(m[2].value_at(units, pick),
                  (static_cast<float>((pick >> 4) % 100) / 100.0f - 0.5f) * 0.5f * 2.5f);
    }
}

// One wrong line discards the whole figure, even when the lines before it were good, and a single
// plain shape takes its place.
TEST(FigureMeasures, BadLinesGiveTheirLineAndThePlainBlock) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Order matters in several cases: a measure can be used only below its own line, so neither
    // "arch" one line early nor "a" within its own value is known. The name "cell" is taken from
    // the start.
    const Case cases[] = {
        {"shape box size=1,1,1 colour=#ffffff at=0.5cel,0,0\n",
         "t.figure:1: at must be three lengths"},
        {"shape box size=1,arch,1 colour=#ffffff\nmeasure arch value=1\n",
         "t.figure:1: size must be three lengths"},
        {"measure a value=1\nmeasure a value=2\n", "t.figure:2: a measure 'a' is already named"},
        {"measure cell value=1\n", "t.figure:1: a measure 'cell' is already named"},
        {"measure a1 value=1\n", "t.figure:1: a measure's name is letters only"},
        {"measure a value=a\n", "t.figure:1: value must be a length"},
        {"stand up=1\nstand up=2\n", "t.figure:2: second stand line"},
        {"scatter one_in=5\nscatter one_in=5\n", "t.figure:2: second scatter line"},
        {"scatter one_in=5 which=5\n", "t.figure:1: which must be below one_in"},
        {"scatter which=1\n", "t.figure:1: scatter needs one_in="},
        {"light colour=1,1,1 range=2\nparticles rays on=light\n",
         "t.figure:2: particles on=light need a light line with at= above"},
        {"light colour=1,1,1\n", "t.figure:1: light needs range="},
        {"light colour=1,1,1 range=2 at=0,1\n", "t.figure:1: at must be three lengths"},
        {"particles glitter\n", "t.figure:1: unknown particle look 'glitter'"},
        {"particles rays burst=5000\n", "t.figure:1: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const content::FigureRead read = content::parse_figure(c.text, "t.figure");
        // Only the beginning is compared, so the burst case can check the line number alone.
        EXPECT_EQ(read.error.rfind(c.error, 0), 0u) << read.error;
        ASSERT_EQ(read.figure.pieces.size(), 1u);  // the plain block, nothing half read
        EXPECT_EQ(read.figure.pieces[0].kind, content::FigurePiece::Kind::Shape);
        EXPECT_TRUE(read.figure.measures.empty());
        EXPECT_FALSE(read.figure.scatter);
        EXPECT_FALSE(read.figure.stand);
    }
}

// An asset tree of its own, with the shipped themes and figures, so a test may change a figure.
class FigureTree : public ::testing::Test {
protected:
    // The process id keeps test programs running side by side out of each other's files. The
    // destructor removes the tree, so every test starts again from the shipped figures.
    fs::path dir_ = fs::temp_directory_path() / ("kvx3_figures_" + std::to_string(::getpid()));

    // Copying without the recursive option brings the files directly inside each folder, but no
    // folders nested deeper.
    FigureTree() {
        fs::create_directories(dir_);
        for (const char* sub : {"themes", "figures"})
            fs::copy(std::string(KVX3_ASSETS_DIR) + "/" + sub, dir_ / sub);
    }
    ~FigureTree() override { fs::remove_all(dir_); }
    // Replaces a shipped figure of the same name or adds a new one. The stream is a temporary that
    // closes at the end of the statement, so the text is on disk before an engine reads it.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / "figures" / (name + ".figure"), std::ios::binary) << text;
    }
};

TEST_F(FigureTree, AFigureFitsItsLevelAndItsPlace) {
    write("post",
          "measure half value=0.5cell-0.25\n"
          "stand out=0.5cell-0.12 up=0.8wall turn=0,half,0\n"
          "shape cylinder size=0.3,wall,0.3 colour=1,1,1,1 cemetery_colour=0,0,0,1 "
          "at=half,0.5wall,0 turns=no\n"
          "shape box size=2half+0.3,0.3,0.3 colour=1,1,1,1 at=0,wall,0 additive=yes shadow=no\n"
          "shape box size=0.1,1,0.1 colour=1,1,1,1 from=0,1,0 at=0,0.5,0 turn=50,0,0\n"
          "light colour=0.5,1,0.5 intensity=1.5 range=2.5cell at=0,0.6wall,0\n"
          "particles rays rate=6 colour=1,1,1,1 on=light\n");
    kvx::Engine engine{kvx::AssetRoot(dir_.string())};
    // Computed just as the figure's own "half" measure is, since the results below are compared
    // for exact equality. Here it comes to 0.5 * 2.5 - 0.25 = 1.
    const float cell = 2.5f, wall = 1.1f, half = 0.5f * cell - 0.25f;
    content::LevelFigures figures(engine, content::LevelTheme::Cemetery, {cell, wall, 1.0f, 1.0f});
    const content::FigureStanding st = figures.standing("post");
    EXPECT_EQ(st.out, 0.5f * cell - 0.12f);
    EXPECT_EQ(st.up, 0.8f * wall);
    EXPECT_EQ(st.turn, kvx::Vec3(0.0f, half, 0.0f));

    kvx::Object& o = engine.create_object("Post");
    // A quarter turn about the vertical axis, standing for a figure fitted into a passage that
    // runs the other way.
    const kvx::Quat across = glm::angleAxis(glm::radians(90.0f), kvx::Vec3(0.0f, 1.0f, 0.0f));
    figures.dress(o, "post", content::FigurePlace{0, across});
    const std::vector<kvx::Shape*> s = o.get_all<kvx::Shape>();
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0]->size, kvx::Vec3(0.3f, wall, 0.3f));
    // With turns=no the shape's place still follows the figure while the shape itself keeps its
    // direction: (1, 0.55, 0) moves to about (0, 0.55, -1) and the rotation stays the identity.
    EXPECT_EQ(s[0]->offset, across * kvx::Vec3(half, 0.5f * wall, 0.0f));
    EXPECT_EQ(s[0]->rotation, kvx::Quat(1.0f, 0.0f, 0.0f, 0.0f));  // turns=no
    EXPECT_EQ(s[0]->colour, kvx::Vec4(0.0f, 0.0f, 0.0f, 1.0f));    // the cemetery's
    EXPECT_EQ(s[1]->size.x, 2.0f * half + 0.3f);
    EXPECT_EQ(s[1]->rotation, across);
    EXPECT_TRUE(s[1]->additive);
    EXPECT_FALSE(s[1]->casts_shadow);
    const kvx::Quat lean = glm::angleAxis(glm::radians(50.0f), kvx::Vec3(1.0f, 0.0f, 0.0f));
    // "from" is the pivot: "at" is leaned by the shape's own turn and added to it, and the
    // figure's quarter turn is applied to the sum. Leaning after the addition would swing the
    // pivot as well.
    EXPECT_EQ(s[2]->offset, across * (kvx::Vec3(0.0f, 1.0f, 0.0f) + lean * kvx::Vec3(0, 0.5f, 0)));
    EXPECT_EQ(s[2]->rotation, across * lean);

    EXPECT_EQ(o.get<kvx::Light>(), nullptr);
    kvx::Object* light = o.find_child("Post_light");
    ASSERT_NE(light, nullptr);
    // This place lies on the vertical axis, so the quarter turn leaves it unchanged.
    EXPECT_EQ(light->local_position(), kvx::Vec3(0.0f, 0.6f * wall, 0.0f));
    ASSERT_NE(light->get<kvx::Light>(), nullptr);
    EXPECT_EQ(light->get<kvx::Light>()->range, 2.5f * cell);
    // on=light puts the emitter on the light's child object, not on the post.
    ASSERT_NE(light->get<kvx::ParticleEmitter>(), nullptr);
    EXPECT_EQ(light->get<kvx::ParticleEmitter>()->look, kvx::ParticleEmitter::Look::Rays);
    EXPECT_EQ(light->get<kvx::ParticleEmitter>()->rate, 6.0f);
}

// Copies of names and positions rather than object pointers, because the engine that owns the
// objects is gone when build_cemetery() returns.
struct Cemetery {
    std::vector<std::string> names;
    std::vector<kvx::Vec3> places;
};

Cemetery build_cemetery(const fs::path& assets) {
    const content::LevelFileResult read = content::parse_level_file(
        "scene level3_s01\ntheme cemetery\nstartPointsNumber 300\npointSlowerNumber 10\n"
        "grid\n###########\n#PS.......#\n#.#.#.#.#.#\n#.........#\n#.#.#.#.#E#\n#.........#\n"
        "###########\nend\n",
        "c.lvl");
    // ASSERT_TRUE cannot be used in a function that returns a value, so a bad level is reported
    // here and an empty result goes back.
    EXPECT_TRUE(read) << read.error;
    Cemetery out;
    if (!read) return out;
    // A new engine for each build, so figures rewritten between two builds are read again from
    // disk and nothing placed earlier remains.
    kvx::Engine engine{kvx::AssetRoot(assets.string())};
    content::build_level_look(engine, *read.level);
    if (kvx::Object* decor = engine.find_object("CemeteryDecor"))
        for (kvx::Object* o : decor->children()) {
            out.names.push_back(o->name());
            out.places.push_back(o->position());
        }
    return out;
}

// The same cells get the same things on every load; a cap holds, crosses counting as
// gravestones; a scattered figure with a mistake is left out and the rest still stand.
TEST_F(FigureTree, TheCemeteryScattersTheSameWithinItsCaps) {
    const Cemetery first = build_cemetery(dir_);
    // Without this check two empty cemeteries would count as equal and the comparison below would
    // prove nothing.
    ASSERT_FALSE(first.names.empty());
    const Cemetery again = build_cemetery(dir_);
    EXPECT_EQ(again.names, first.names);
    EXPECT_EQ(again.places, first.places);

    auto count = [](const Cemetery& c, const std::string& prefix) {
        int n = 0;
        for (const std::string& name : c.names) n += name.rfind(prefix, 0) == 0;
        return n;
    };
    // With one_in=1 every candidate cell would take a gravestone, so it is the cap that brings the
    // count down to 3.
    write("gravestone",
          "scatter one_in=1 cap=3\nshape box size=0.6,0.7,0.16 colour=0.5,0.5,0.5,1\n");
    write("grave_cross", "scatter one_in=2 bits=3\nshape box size=0.1,1,0.1 colour=1,1,1,1\n");
    // "wal" is no known name, which makes the figure faulty. It must be left out altogether, not
    // replaced by the plain block.
    write("dead_tree", "scatter one_in=1\nshape box size=1,1,1 colour=1,1,1,1 at=0.5wal,0,0\n");
    const Cemetery capped = build_cemetery(dir_);
    EXPECT_EQ(count(capped, "Grave_"), 3);
    EXPECT_EQ(count(capped, "DeadTree_"), 0);
    // The lantern's figure is untouched, so its count must match the first build whatever happened
    // to the other figures.
    EXPECT_EQ(count(capped, "Lantern_"), count(first, "Lantern_"));
}

}  // namespace
