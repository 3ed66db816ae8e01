/*
 * Checks the reader of line-based data files against a small table of two line kinds, "box" and
 * "end". Text goes through parse(), which always uses that table and the name "test.dat"; good
 * text is then read back through the typed getters, and bad text must give no file and one exact
 * message. The messages are compared whole, so any change to their wording in the reader has to be
 * made here as well. The last test goes through the file system instead, with a path that does not
 * exist.
 */
#include "content/data_file.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using content::DataKind;
using content::DataParam;
using content::DataType;

// After the type come whether the parameter is required, the choices separated by '|', and the
// lowest and highest whole number. So "at" must be given, and count takes 1 to 9.
constexpr std::array<DataParam, 8> BoxParams{{
    {"at", DataType::Vec2, true},
    {"spot", DataType::Vec3},
    {"tint", DataType::Colour},
    {"label", DataType::Text},
    {"count", DataType::Whole, false, {}, 1, 9},
    {"scale", DataType::Number},
    {"shown", DataType::YesNo},
    {"side", DataType::Choice, false, "left|right"},
}};
// The two numbers bound how many words may follow the kind: exactly one for box, none for end. The
// last text is the noun used in the messages, as in "box needs 1 name" and "end takes no words".
constexpr std::array<DataKind, 2> Kinds{{
    {"box", 1, 1, BoxParams, "name"},
    {"end", 0, 0, {}, "words"},
}};

content::DataFileResult parse(const std::string& text) {
    return content::parse_data_file(text, "test.dat", Kinds);
}

TEST(DataFile, ReadsEveryTypeCommentsAndQuotes) {
    // The text mixes the awkward cases: a '#' that begins a colour, one inside quotes and one that
    // begins a comment, a \r\n line end, an indented line and escaped quotes within a name.
    const auto read = parse(
        "# a comment line\n"
        "\n"
        "box first at=1.5,-2 spot=1,2,3 tint=#ff800040 label=\"two words # kept\"  # note\r\n"
        "  box \"a \\\"b\\\" c\" at=0,0 tint=0.5,0.25,1 count=9 scale=-0.125 shown=yes side=left\n"
        "box e at=0,0 label=\"\"\n"
        "end\n");
    ASSERT_TRUE(read) << read.error;
    const content::DataFile& file = *read.file;
    ASSERT_EQ(file.lines.size(), 4u);
    const content::DataLine& first = file.lines[0];
    EXPECT_EQ(first.line, 3);
    EXPECT_EQ(first.kind, "box");
    EXPECT_EQ(first.word(0), "first");
    EXPECT_EQ(first.vec2("at"), kvx::Vec2(1.5f, -2.0f));
    EXPECT_EQ(first.vec3("spot"), kvx::Vec3(1, 2, 3));
    EXPECT_EQ(first.colour("tint"), kvx::Vec4(1.0f, 128 / 255.0f, 0.0f, 64 / 255.0f));
    EXPECT_EQ(first.text("label"), "two words # kept");
    EXPECT_EQ(first.whole("count", 4), 4);  // absent: the fallback
    EXPECT_FALSE(first.yes_no("shown"));
    const content::DataLine& second = file.lines[1];
    EXPECT_EQ(second.word(0), "a \"b\" c");
    // Three numbers leave out the alpha, which then becomes 1.
    EXPECT_EQ(second.colour("tint"), kvx::Vec4(0.5f, 0.25f, 1.0f, 1.0f));
    EXPECT_EQ(second.whole("count"), 9);
    EXPECT_EQ(second.number("scale"), -0.125);
    EXPECT_TRUE(second.yes_no("shown"));
    EXPECT_EQ(second.choice("side"), "left");
    // An empty value still counts as given, so has() is true and the fallback "x" is not used.
    EXPECT_TRUE(file.lines[2].has("label"));
    EXPECT_EQ(file.lines[2].text("label", "x"), "");
    EXPECT_EQ(file.error_at(file.lines[3], "no end here"), "test.dat:6: no end here");
}

TEST(DataFile, RefusesBadLinesWithOneLineNamingIt) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"circle a at=0,0", "test.dat:1: unknown kind 'circle'"},
        {"\"box\" a at=0,0", "test.dat:1: unknown kind 'box'"},
        {"box a at=0,0 size=3", "test.dat:1: unknown parameter 'size' for box"},
        {"box a at=0,0 at=1,1", "test.dat:1: at given twice"},
        {"box a", "test.dat:1: box needs at="},
        {"box at=0,0", "test.dat:1: box needs 1 name"},
        {"box a b at=0,0", "test.dat:1: box needs 1 name"},
        {"end now", "test.dat:1: end takes no words"},
        {"box a at=0,0 b", "test.dat:1: 'b' after the parameters: write key=value"},
        {"box a at=\"0,0", "test.dat:1: quote not closed"},
        {"box a at=0", "test.dat:1: at must be two numbers x,y"},
        {"box a at=0,0,0", "test.dat:1: at must be two numbers x,y"},
        {"box a at=x,0", "test.dat:1: at must be two numbers x,y"},
        {"box a at=0,0 spot=1,2", "test.dat:1: spot must be three numbers x,y,z"},
        {"box a at=0,nan", "test.dat:1: at must be two numbers x,y"},
        {"box a at=0,0 tint=#ff00", "test.dat:1: tint must be a colour #rrggbb, #rrggbbaa or r,g,b,a from 0 to 1"},
        {"box a at=0,0 tint=#gg0000", "test.dat:1: tint must be a colour #rrggbb, #rrggbbaa or r,g,b,a from 0 to 1"},
        {"box a at=0,0 tint=1,2,0", "test.dat:1: tint must be a colour #rrggbb, #rrggbbaa or r,g,b,a from 0 to 1"},
        {"box a at=0,0 count=0", "test.dat:1: count must be a whole number from 1 to 9"},
        {"box a at=0,0 count=2.5", "test.dat:1: count must be a whole number from 1 to 9"},
        {"box a at=0,0 scale=", "test.dat:1: scale must be a number"},
        {"box a at=0,0 shown=true", "test.dat:1: shown must be yes or no"},
        {"box a at=0,0 side=up", "test.dat:1: side must be one of left, right"},
        {"# fine\nend\n\nbox \x01\xff at=0,0 wide=1", "test.dat:4: unknown parameter 'wide' for box"},
    };
    for (const Case& c : cases) {
        const auto read = parse(c.text);
        EXPECT_FALSE(read.file) << c.text;
        EXPECT_EQ(read.error, c.error) << c.text;
    }
    // Too large a file is refused as a whole, before any line is read.
    const auto big = parse(std::string((1 << 20) + 1, '#'));
    EXPECT_EQ(big.error, "test.dat: the file is larger than 1048576 bytes");
    EXPECT_EQ(big.error_line, 0);
}

TEST(DataFile, AMissingFileIsAnErrorNamingIt) {
    // Nothing was read, so the message carries the path as given and no line number.
    const auto read = content::read_data_file("/nonexistent/dir/menu.layout", Kinds);
    EXPECT_FALSE(read.file);
    EXPECT_EQ(read.error, "/nonexistent/dir/menu.layout: not found");
}

}  // namespace
