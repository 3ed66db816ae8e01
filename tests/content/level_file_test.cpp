/*
 * Checks how level text is read into a LevelFile and which message comes back when that fails.
 * HandMade is a good level whose fields, items, cell centres and walking distances are compared
 * with values worked out by hand. Base is a smaller good level that the table of malformed cases
 * varies: edited() swaps or appends lines, the parser runs on the outcome, and the whole error
 * text must match. Both texts are tied to the line numbers expected of them, so a line put in or
 * taken out shifts those numbers. The last tests cover size limits and reading from disk.
 */
#include "content/level_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using content::ItemKind;
using content::LevelCell;
using content::LevelFile;
using content::LevelTheme;
using content::PlacedItem;

// A small level that uses every header key, the player's start as a header line, grid letters
// and place lines with parameters.
const char* const HandMade = R"(// The third level of the second season, by hand.
scene level3_s02
theme summer
startPointsNumber 300   // points at the start line
pointSlowerNumber 20
cell_size 2.5
wall_height 4
player 1 1
facing east

grid
#########
#.S..c#E#
#.###.#.#
#f..x...#
#########
end

place dynamite 5 1 name=dyn_a
place enemy 3 3 name=guard model=soldier facing=180
place spawner 2 3 target=guard tremor=yes
place tutorial 1 2 hint=gold
place sound 7 3 sound=point clip=wind
)";

TEST(LevelFile, HandMadeFileReadsFieldByField) {
    const content::LevelFileResult result = content::parse_level_file(HandMade, "hand.lvl");
    // Stops the test when parsing failed, since the next line dereferences an optional that is
    // then empty. The streamed error shows what the parser objected to.
    ASSERT_TRUE(result) << result.error;
    const LevelFile& level = *result.level;
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(level.file_name, "hand.lvl");
    EXPECT_EQ(level.scene_name, "level3_s02");
    // A season has eight levels, so level 3 of season 2 is 8 * (2 - 1) + 3 = 11.
    EXPECT_EQ(level.build_index, 11);
    EXPECT_EQ(level.season, 2);
    EXPECT_EQ(level.level_in_season, 3);
    EXPECT_EQ(level.theme, LevelTheme::Summer);
    EXPECT_EQ(level.startPointsNumber, 300);
    EXPECT_EQ(level.pointSlowerNumber, 20);
    EXPECT_FLOAT_EQ(level.cell_size, 2.5f);
    EXPECT_FLOAT_EQ(level.wall_height, 4.0f);
    EXPECT_EQ(level.player_column, 1);
    EXPECT_EQ(level.player_row, 1);
    // Yaw is in degrees clockwise from north: the header's word "east" becomes 90, and the guard
    // below gives 180 as a number.
    EXPECT_FLOAT_EQ(level.player_yaw, 90.0f);
    EXPECT_EQ(level.columns, 9);
    EXPECT_EQ(level.rows, 5);
    EXPECT_EQ(level.cell(0, 0), LevelCell::Wall);
    EXPECT_EQ(level.cell(1, 1), LevelCell::Floor);
    EXPECT_EQ(level.cell(6, 1), LevelCell::Wall);
    // Also pins the argument order, column before row: with the two swapped, row 5 would lie
    // outside the five rows and read as wall.
    EXPECT_EQ(level.cell(5, 1), LevelCell::Floor);  // a letter stands on floor
    EXPECT_EQ(level.cell(-1, 2), LevelCell::Wall);  // outside reads as wall
    // Nine columns run from 0 to 8, so 9 is the first one past the east edge, as -1 is the first
    // past the west.
    EXPECT_EQ(level.cell(9, 2), LevelCell::Wall);

    // Grid letters first, row by row, then the place lines, each with its line.
    struct Expected {
        ItemKind kind;
        int column, row, line;
        const char* name;
    };
    // The coin and dyn_a both stand at column 5 row 1: a cell may hold more than one item. A name
    // is filled only by name=, so the spawner's stays empty although it has a target.
    const std::vector<Expected> expected{
        {ItemKind::StartLine, 2, 1, 13, ""},  {ItemKind::Coin, 5, 1, 13, ""},
        {ItemKind::Exit, 7, 1, 13, ""},       {ItemKind::Flower, 1, 3, 15, ""},
        {ItemKind::Mine, 4, 3, 15, ""},       {ItemKind::Dynamite, 5, 1, 19, "dyn_a"},
        {ItemKind::Enemy, 3, 3, 20, "guard"}, {ItemKind::Spawner, 2, 3, 21, ""},
        {ItemKind::Tutorial, 1, 2, 22, ""},   {ItemKind::Sound, 7, 3, 23, ""},
    };
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(level.items.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const PlacedItem& item = level.items[i];
        EXPECT_EQ(item.kind, expected[i].kind);
        EXPECT_EQ(item.column, expected[i].column);
        EXPECT_EQ(item.row, expected[i].row);
        EXPECT_EQ(item.line, expected[i].line);
        EXPECT_EQ(item.name, expected[i].name);
    }

    const PlacedItem* guard = level.find("guard");
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->text("model"), "soldier");
    EXPECT_FLOAT_EQ(guard->yaw(-1), 180.0f);
    EXPECT_EQ(level.find("nobody"), nullptr);
    // The five grid letters take indices 0 to 4 and the place lines follow in order: 5 dynamite, 6
    // guard, 7 spawner, 8 tutorial, 9 sound. One more letter in the grid would move the indices
    // used from here on.
    const PlacedItem& spawner = level.items[7];
    EXPECT_EQ(spawner.names("target"), std::vector<std::string>{"guard"});
    EXPECT_TRUE(spawner.yes("tremor"));
    EXPECT_FALSE(spawner.yes("missing"));
    // The argument is the fallback. A facing in a file lies from 0 to below 360, so -1 cannot be
    // mistaken for one that was given.
    EXPECT_FLOAT_EQ(spawner.yaw(-1), -1.0f);  // no facing given
    EXPECT_EQ(level.items[8].text("hint"), "gold");
    EXPECT_EQ(level.items[9].text("clip"), "wind");
    EXPECT_EQ(level.items[9].text("absent", "none"), "none");
    EXPECT_EQ(level.items[9].whole("absent", 7), 7);

    EXPECT_EQ(level.start_line().column, 2);
    EXPECT_EQ(level.exit().column, 7);
    EXPECT_EQ(level.count_of(ItemKind::Coin), 1);
    EXPECT_EQ(level.items_of(ItemKind::Mine).size(), 1u);
    EXPECT_EQ(content::item_kind_name(ItemKind::ShootEnemy), "shoot_enemy");
    EXPECT_EQ(content::item_kind_from_name("alarm_light"), ItemKind::AlarmLight);
    // The text begins with a valid kind name, so this shows that the whole word has to match.
    EXPECT_EQ(content::item_kind_from_name("coin2"), std::nullopt);
    EXPECT_EQ(content::theme_name(LevelTheme::Cemetery), "cemetery");
}

TEST(LevelFile, CellCentresPutRowZeroNorthAndColumnsEast) {
    // The level is taken by value because the result it comes from is a temporary. It is
    // dereferenced without a check, so HandMade must stay a level that parses.
    const LevelFile level = *content::parse_level_file(HandMade, "hand.lvl").level;
    // 9 x 5 cells of 2.5 m, south-west corner at the origin.
    const glm::vec3 north_west = level.cell_center(0, 0);
    // x is (column + 0.5) * 2.5, here 1.25. Rows are numbered from the north while z grows to the
    // north, so z is (5 - row - 0.5) * 2.5, which gives 11.25 for row 0.
    EXPECT_FLOAT_EQ(north_west.x, 1.25f);
    EXPECT_FLOAT_EQ(north_west.y, 0.0f);
    EXPECT_FLOAT_EQ(north_west.z, 11.25f);
    const glm::vec3 south_east = level.cell_center(8, 4);
    // The opposite corner by the same sums: (8 + 0.5) * 2.5 = 21.25 and (5 - 4 - 0.5) * 2.5 =
    // 1.25.
    EXPECT_FLOAT_EQ(south_east.x, 21.25f);
    EXPECT_FLOAT_EQ(south_east.z, 1.25f);
    EXPECT_EQ(level.player_position(), level.cell_center(1, 1));
}

// The distance counts steps from cell to neighbouring cell: 3 east, 2 south, 2 east and 2 north
// make 9, where a straight line through the wall would be 5. Items do not block the way, as the
// route crosses the cells of the coin and the sound.
TEST(LevelFile, FloorDistanceWalksAroundWalls) {
    const LevelFile level = *content::parse_level_file(HandMade, "hand.lvl").level;
    // Start line (2,1) to exit (7,1): east along row 1, down column 5, along row 3, up column 7.
    EXPECT_EQ(content::floor_distance(level, 2, 1, 7, 1), 9);
    EXPECT_EQ(content::floor_distance(level, 1, 1, 1, 1), 0);
    // No route gives nullopt, which a caller can tell apart from the 0 of standing on the spot.
    EXPECT_EQ(content::floor_distance(level, 1, 1, 0, 0), std::nullopt);  // a wall
}

// Each '\r' has to be dropped before a line is used, or it would count as part of a value or as
// one more cell in a grid row. The indented row must likewise shrink to its five cells, and "end"
// has to be recognised with no newline after it.
TEST(LevelFile, PlayerLetterCrlfAndDefaults) {
    const char* text =
        "scene level1_s01\r\ntheme spring\r\nstartPointsNumber 5\r\npointSlowerNumber 1\r\n"
        "grid\r\n  #####  // indented, with a comment\r\n#PSE#\r\n#####\r\nend";
    const content::LevelFileResult result = content::parse_level_file(text, "crlf.lvl");
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.level->player_column, 1);
    EXPECT_EQ(result.level->player_row, 1);
    EXPECT_FLOAT_EQ(result.level->player_yaw, 0.0f);  // north unless said
    EXPECT_FLOAT_EQ(result.level->cell_size, 3.0f);
    EXPECT_FLOAT_EQ(result.level->wall_height, 3.0f);
    EXPECT_EQ(result.level->items.size(), 2u);  // the P is not an item
}

// Malformed files: each case edits one line of a good base (line numbers stay put) or adds
// lines after it, and names the error line expected.
const char* const Base =
    "scene level1_s01\n"       // 1
    "theme spring\n"           // 2
    "startPointsNumber 150\n"  // 3
    "pointSlowerNumber 30\n"   // 4
    "grid\n"                   // 5
    "#######\n"                // 6
    "#P.S..#\n"                // 7
    "#.###.#\n"                // 8
    "#c..E.#\n"                // 9
    "#######\n"                // 10
    "end\n";                   // 11

struct BadCase {
    // Labels the case in the test's failure output; it plays no part in building the text.
    std::string what;
    int line = 0;       // the first of the base's lines that `text` replaces, line for line
    std::string text;   // its lines replace as many lines of the base
    std::string added;  // lines added after the base
    // The complete message with file label and line, compared for equality, so rewording one in
    // the parser means changing it here too.
    std::string error;
};

// Lines added at the end of the base.
BadCase add(std::string what, std::string added, std::string error) {
    return {std::move(what), 0, {}, std::move(added), std::move(error)};
}
// Lines of the base replaced, and perhaps lines added.
BadCase edit(std::string what, int line, std::string text, std::string error,
             std::string added = {}) {
    // The members are filled in their declared order, added before error, while the parameters
    // come the other way round. Both are strings, so a mix-up would still compile.
    return {std::move(what), line, std::move(text), std::move(added), std::move(error)};
}

const std::vector<BadCase> BadCases = {
    // Header
    edit("unknown keyword", 2, "colour red", "t.lvl:2: unknown keyword 'colour'"),
    add("header twice", "theme summer", "t.lvl:12: theme given twice (first on line 2)"),
    edit("scene not a level", 1, "scene menu",
         "t.lvl:1: scene 'menu' is not a level scene (level1_s01 to level8_s04)"),
    edit("scene out of range", 1, "scene level9_s01",
         "t.lvl:1: scene 'level9_s01' is not a level scene (level1_s01 to level8_s04)"),
    edit("value missing", 1, "scene", "t.lvl:1: scene needs one value"),
    edit("unknown theme", 2, "theme winter",
         "t.lvl:2: unknown theme 'winter' (spring, summer, autumn, cemetery)"),
    edit("points zero", 3, "startPointsNumber 0",
         "t.lvl:3: startPointsNumber must be a positive whole number"),
    edit("points negative", 3, "startPointsNumber -5",
         "t.lvl:3: startPointsNumber must be a positive whole number"),
    edit("points not a number", 3, "startPointsNumber lots",
         "t.lvl:3: startPointsNumber must be a positive whole number"),
    edit("points too many", 3, "startPointsNumber 2000000",
         "t.lvl:3: startPointsNumber must be at most 1000000"),
    edit("slower not whole", 4, "pointSlowerNumber 1.5",
         "t.lvl:4: pointSlowerNumber must be a positive whole number"),
    edit("slower too large", 4, "pointSlowerNumber 100001",
         "t.lvl:4: pointSlowerNumber must be at most 100000"),
    edit("points missing", 3, "// none", "t.lvl:1: startPointsNumber missing"),
    add("cell too small", "cell_size 0.5",
        "t.lvl:12: cell_size must be a number of metres from 1 to 20"),
    add("wall not finite", "wall_height inf",
        "t.lvl:12: wall_height must be a number of metres from 0.5 to 20"),
    add("facing unknown", "facing up",
        "t.lvl:12: facing must be north, east, south, west or degrees from 0 to below 360"),
    add("facing full turn", "facing 360",
        "t.lvl:12: facing must be north, east, south, west or degrees from 0 to below 360"),
    // Player start
    add("player needs two numbers", "player 1", "t.lvl:12: player needs a column and a row"),
    add("player twice", "player 2 1", "t.lvl:12: second player start (first on line 7)"),
    edit("player missing", 7, "#..S..#",
         "t.lvl:5: player start missing (a 'P' in the grid or a player line)"),
    edit("player outside", 7, "#..S..#",
         "t.lvl:12: player start at column 9 row 9 is outside the grid", "player 9 9"),
    edit("player on a wall", 7, "#..S..#",
         "t.lvl:12: player start at column 0 row 0 is on a wall cell", "player 0 0"),
    // Grid
    edit("grid with values", 5, "grid 7 5", "t.lvl:5: grid takes no values; its rows follow it"),
    edit("short row", 8, "#.###.##", "t.lvl:8: grid row 2 has 8 cells, expected 7"),
    edit("unknown character", 8, "#.#Q#.#",
         "t.lvl:8: unknown grid character 'Q' at column 3 row 2"),
    edit("space in a row", 8, "#.# #.#", "t.lvl:8: unknown grid character ' ' at column 3 row 2"),
    edit("grid not closed", 11, "// end forgotten", "t.lvl:5: grid not closed with 'end'"),
    edit("keyword inside the grid", 11, "place coin 1 1",
         "t.lvl:11: grid not closed with 'end' before this line"),
    edit("open edge", 8, "..###.#",
         "t.lvl:8: the grid's edge must be wall, but column 0 row 2 is floor"),
    edit("grid too small", 8, "end\n//\n//\n//", "t.lvl:5: the grid must be at least 3 x 3 cells"),
    edit("grid missing", 5, "//\n//\n//\n//\n//\n//\n//", "t.lvl:1: grid missing"),
    edit("grid rows without grid", 5, "// no grid", "t.lvl:6: unknown keyword '#######'"),
    // Items
    add("unknown kind", "place coin2 1 1", "t.lvl:12: unknown item kind 'coin2'"),
    add("place too short", "place coin 1", "t.lvl:12: place needs a kind, a column and a row"),
    add("place not numbers", "place coin a 1",
        "t.lvl:12: place needs a column and a row (whole numbers from 0)"),
    add("outside the grid", "place coin 40 2",
        "t.lvl:12: coin at column 40 row 2 is outside the grid (7 x 5)"),
    add("far outside the grid", "place coin 99999999999999999999 2",
        "t.lvl:12: place needs a column and a row (whole numbers from 0)"),
    add("on a wall", "place coin 0 0", "t.lvl:12: coin at column 0 row 0 is on a wall cell"),
    add("not key=value", "place coin 1 1 shiny", "t.lvl:12: expected key=value, found 'shiny'"),
    add("unknown parameter", "place mine 1 1 power=3",
        "t.lvl:12: unknown parameter 'power' for mine"),
    add("parameter twice", "place tutorial 1 1 hint=move hint=turn", "t.lvl:12: hint given twice"),
    add("name twice", "place coin 1 1 name=a name=b", "t.lvl:12: name given twice"),
    add("bad name", "place enemy 1 1 name=bad-name",
        "t.lvl:12: name 'bad-name' must be 1 to 64 letters, digits or '_'"),
    add("required parameter", "place tutorial 1 1", "t.lvl:12: tutorial needs hint="),
    add("unknown choice", "place tutorial 1 1 hint=jump",
        "t.lvl:12: unknown hint 'jump' (move, turn, attack, get_close, gold, congrats)"),
    add("whole out of range", "place cutscene 1 1 level=6",
        "t.lvl:12: level must be a whole number from 1 to 5"),
    add("number out of range", "place alarm_light 1 1 speed=99",
        "t.lvl:12: speed must be a number from 0 to 50"),
    add("yes or no", "place spawner 1 1 target=a tremor=maybe",
        "t.lvl:12: tremor must be yes or no"),
    add("bad identifier", "place sound 1 1 sound=point clip=a/b",
        "t.lvl:12: clip 'a/b' must be 1 to 64 letters, digits or '_'"),
    add("bad target list", "place spawner 1 1 target=a,,b",
        "t.lvl:12: target must be item names separated by commas"),
    add("too many targets", "place spawner 1 1 target=a,b,c,d,e",
        "t.lvl:12: target names more than 4 items"),
    add("bad facing", "place enemy 1 1 facing=up",
        "t.lvl:12: facing must be north, east, south, west or degrees from 0 to below 360"),
    add("dynamite without a name", "place dynamite 1 1",
        "t.lvl:12: dynamite needs a name (name=...)"),
    add("duplicate name", "place enemy 1 1 name=dyn_7\nplace dynamite 2 1 name=dyn_7",
        "t.lvl:13: duplicate name 'dyn_7' (first on line 12)"),
    add("second exit", "place exit 5 1", "t.lvl:12: second exit (first on line 9)"),
    add("second start line", "place start_line 5 1",
        "t.lvl:12: second start_line (first on line 7)"),
    add("second clouds", "place clouds 1 1\nplace clouds 2 1",
        "t.lvl:13: second clouds (first on line 12)"),
    edit("start line missing", 7, "#P....#", "t.lvl:5: start line missing"),
    edit("exit missing", 9, "#c....#", "t.lvl:5: exit missing"),
    edit("exit on the player", 9, "#c....#", "t.lvl:12: the exit is on the player start cell",
         "place exit 1 1"),
    add("unknown target", "place enemy_zoom 1 1 target=ghost", "t.lvl:12: unknown target 'ghost'"),
    add("target not an enemy", "place coin 2 1 name=gold\nplace spawner 1 1 target=gold",
        "t.lvl:13: target 'gold' is not an enemy"),
    add("spawner of two",
        "place enemy 1 1 name=a\nplace enemy 2 1 name=b\nplace spawner 1 1 target=a,b",
        "t.lvl:14: a spawner releases one enemy or four"),
    add("tremor with four",
        "place enemy 1 1 name=a\nplace enemy 2 1 name=b\nplace enemy 3 1 name=c\n"
        "place enemy 4 1 name=d\nplace spawner 1 1 target=a,b,c,d tremor=yes",
        "t.lvl:16: a spawner with tremor=yes releases one enemy"),
    add("zoom on two",
        "place enemy 1 1 name=a\nplace shoot_enemy 2 1 name=b\nplace enemy_zoom 1 1 target=a,b",
        "t.lvl:14: enemy_zoom has one target"),
    add("walk for two",
        "place enemy 1 1 name=a\nplace enemy 2 1 name=b\nplace enemy_target 1 1 target=a,b",
        "t.lvl:14: enemy_target has one target"),
    add("walk for one who stands", "place shoot_enemy 2 1 name=a\nplace enemy_target 1 1 target=a",
        "t.lvl:13: enemy_target: 'a' is not an enemy that walks"),
    edit("walk to a walled-in cell", 9, "#c#.#E#",
         "t.lvl:13: enemy_target: 'a' cannot walk to column 3 row 3",
         "place enemy 1 3 name=a\nplace enemy_target 3 3 target=a"),
    // A level that cannot be finished
    edit("exit cut off", 8, "#.#####\n#c.#E.#",
         "t.lvl:9: exit at column 4 row 3 cannot be reached from the player start"),
    edit("start line cut off", 7, "#P#S..#\n#.###.#\n#c.#E.#",
         "t.lvl:7: start_line at column 3 row 1 cannot be reached from the player start"),
};

// Splits without the newlines. Empty text gives no lines at all, and a final newline does not
// produce an extra empty one, so "a\n" and "a" both give one line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Builds the text of one case: a fresh copy of the base, then the replacements, then the
// additions. Replacing goes line for line and keeps the count, so added lines start at 12 whatever
// was edited.
std::string edited(const BadCase& c) {
    std::vector<std::string> lines = lines_of(Base);
    const std::vector<std::string> replacement = lines_of(c.text);
    for (size_t i = 0; i < replacement.size(); ++i) {
        lines.at(static_cast<size_t>(c.line - 1) + i) = replacement[i];
    }
    for (const std::string& line : lines_of(c.added)) lines.push_back(line);
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// Guards the table below: if the base had a problem of its own, a case could report that instead
// of the one its edit brings in.
TEST(LevelFile, BaseOfTheMalformedCasesIsGood) {
    const content::LevelFileResult result = content::parse_level_file(Base, "t.lvl");
    EXPECT_TRUE(result) << result.error;
}

TEST(LevelFile, MalformedFilesNameFileLineAndProblem) {
    for (const BadCase& c : BadCases) {
        // The cases share one test, so the trace tells which of them failed. The checks are
        // EXPECT, which lets the remaining cases run after a failure.
        SCOPED_TRACE(c.what);
        const content::LevelFileResult result = content::parse_level_file(edited(c), "t.lvl");
        // A failed parse hands back no level, not one filled up to the bad line.
        EXPECT_FALSE(result.level.has_value());
        EXPECT_EQ(result.error, c.error);
        // Guards the table as well: an expected text with a line break in it could pass the
        // comparison above but not this.
        EXPECT_EQ(result.error.find('\n'), std::string::npos);
    }
}

TEST(LevelFile, WholeFileProblems) {
    EXPECT_EQ(content::parse_level_file("", "e.lvl").error, "e.lvl:1: scene missing");
    EXPECT_EQ(content::parse_level_file("// only a comment\n", "e.lvl").error,
              "e.lvl:1: scene missing");
    // One byte over the limit of 1048576. The slashes would read as a single comment, so without
    // the size check the message would be about a missing scene.
    const std::string huge(1024 * 1024 + 1, '/');
    const content::LevelFileResult big = content::parse_level_file(huge, "big.lvl");
    EXPECT_EQ(big.error, "big.lvl: the file is larger than 1048576 bytes");
    // Zero stands for no particular line, and the message accordingly carries no line number.
    EXPECT_EQ(big.error_line, 0);
    // Text from outside is quoted back short and printable.
    const content::LevelFileResult odd =
        content::parse_level_file("\x01\xff" + std::string(60, 'k') + "\n", "odd.lvl");
    // The keyword is 62 characters long. The two unprintable bytes become a '?' each, and 40
    // characters are kept, 2 + 38, before the dots.
    EXPECT_EQ(odd.error, "odd.lvl:1: unknown keyword '??" + std::string(38, 'k') + "...'");
    EXPECT_EQ(odd.error_line, 1);
}

TEST(LevelFile, GridSizeIsBounded) {
    std::string text =
        "scene level1_s01\ntheme spring\nstartPointsNumber 1\npointSlowerNumber 1\n"
        "grid\n";
    const std::string wide = "#" + std::string(200, '.') + "#\n";
    EXPECT_EQ(content::parse_level_file(text + wide, "w.lvl").error,
              "w.lvl:6: grid rows are longer than 200 cells");
    std::string tall = text;
    for (int i = 0; i < 201; ++i) tall += "###\n";
    EXPECT_EQ(content::parse_level_file(tall, "h.lvl").error,
              "h.lvl:206: the grid has more than 200 rows");
}

TEST(LevelFile, MissingOrUnreadableFileIsNamed) {
    const std::string missing = "/nonexistent/levels/level9_s09.lvl";
    const content::LevelFileResult result = content::load_level_file(missing);
    EXPECT_FALSE(result.level.has_value());
    // The path itself is the label here, with no line number, as no line was read.
    EXPECT_EQ(result.error, missing + ": the level file cannot be opened");

    const std::string folder = testing::TempDir();
    // Searched for instead of compared, so the test does not fix what else the message may say.
    EXPECT_NE(
        content::load_level_file(folder).error.find(folder + ": the level file is a directory"),
        std::string::npos);
}

TEST(LevelFile, LoadReadsTheFileAndLabelsErrorsWithItsPath) {
    const std::string path = testing::TempDir() + "/level_file_test_bad.lvl";
    {
        // The inner block closes the stream, so the text is on disk before the file is loaded.
        // Binary mode keeps the newlines exactly as written.
        std::ofstream out(path, std::ios::binary);
        out << Base << "place coin2 1 1\n";
    }
    EXPECT_EQ(content::load_level_file(path).error, path + ":12: unknown item kind 'coin2'");
    {
        std::ofstream out(path, std::ios::binary);
        // Opening without append empties the file first, so the bad twelfth line is gone and only
        // the good base remains.
        out << Base;
    }
    EXPECT_TRUE(content::load_level_file(path));
    // Reached even when a check above fails, since EXPECT does not leave the test, so the file is
    // not left behind in the temporary folder.
    std::filesystem::remove(path);
}

}  // namespace
