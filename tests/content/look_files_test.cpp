// The theme and look files: the shipped ones read, and every kind of mistake gives its one line
// and the plain fallback.
#include <gtest/gtest.h>

#include <string>

#include "content/theme_file.h"

namespace {

using content::LevelTheme;

TEST(LookFiles, EveryShippedThemeReads) {
    for (LevelTheme theme :
         {LevelTheme::Spring, LevelTheme::Summer, LevelTheme::Autumn, LevelTheme::Cemetery}) {
        const content::ThemeLookRead read = content::load_theme_look(theme);
        EXPECT_EQ(read.error, "") << content::theme_file_path(theme);
        EXPECT_FALSE(read.look.path_texture.empty());
    }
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
    EXPECT_EQ(t.path_texture, "p");
    EXPECT_EQ(t.wall_face_texture, "wf");
    EXPECT_EQ(t.wall_top_texture, "wt");
    EXPECT_EQ(t.path_colour, kvx::Vec4(1.0f, 0.96f, 0.9f, 1.0f));
    EXPECT_EQ(t.ambient, kvx::Vec3(0.42f, 0.45f, 0.50f));
    EXPECT_TRUE(t.fog);
    EXPECT_EQ(t.fog_end, 240.0f);
    EXPECT_EQ(t.sun_intensity, 1.15f);
    EXPECT_EQ(t.sun_direction, kvx::Vec3(0.4f, -0.8f, 0.45f));
}

std::string replace_line(const std::string& text, const std::string& kind,
                         const std::string& with) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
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
        EXPECT_EQ(read.error.rfind(c.error, 0), 0u) << read.error;
        EXPECT_EQ(read.look.path_texture, "");  // the fallback, nothing half read
        EXPECT_FALSE(read.look.fog);
    }
}

}  // namespace
