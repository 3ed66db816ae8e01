#pragma once

#include <string>
#include <string_view>

#include "content/level_file.h"
#include "platform/core/asset_root.h"
#include "platform/core/math.h"

// The look of a level theme, read from its file in assets/themes/ (assets/themes/README.md has
// the format), so a season is recoloured without a rebuild.
namespace content {

// The look of one level theme. The values here are the fallback used when the theme's file
// cannot be read: a plain untextured maze under a grey sky.
struct ThemeLook {
    std::string floor_texture;
    std::string wall_texture;
    kvx::Vec4 floor_colour{1.0f};  // tint of the texture
    kvx::Vec4 wall_colour{1.0f};
    kvx::Vec3 sky_top{0.5f, 0.55f, 0.6f};
    kvx::Vec3 sky_horizon{0.8f, 0.82f, 0.85f};
    kvx::Vec3 ambient{0.45f};
    bool fog = false;
    kvx::Vec3 fog_colour{0.8f, 0.82f, 0.85f};
    float fog_start = 100.0f;
    float fog_end = 400.0f;
    kvx::Vec3 sun_colour{1.0f};
    float sun_intensity = 1.0f;
    kvx::Vec3 sun_direction{0.3f, -0.9f, 0.3f};  // the way the light travels, downward
    // The maze of a level: its floor is the path, and walls have darker faces with upright
    // detail under lighter tops, so corridors and turns read at a glance from above.
    std::string path_texture;
    kvx::Vec4 path_colour{1.0f};
    std::string wall_face_texture;
    std::string wall_top_texture;
};

struct ThemeLookRead {
    ThemeLook look;     // the fallback above when the file failed
    std::string error;  // one line, "FILE:LINE: problem"; empty when the file was read
};

// The one place a theme's file is found: <assets>/themes/<theme>.theme.
std::string theme_file_path(const kvx::AssetRoot& assets, LevelTheme theme);
// Reads the theme's file afresh, so an edited file shows on the next level built.
ThemeLookRead load_theme_look(const kvx::AssetRoot& assets, LevelTheme theme);
// Reads a theme from its text; file_name only labels the error line.
ThemeLookRead parse_theme_look(std::string_view text, std::string_view file_name);

}  // namespace content
