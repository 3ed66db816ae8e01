#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "content/level_file.h"
#include "platform/core/asset_root.h"
#include "platform/core/math.h"

// The menu's backdrop as its file, assets/themes/menu.backdrop, gives it (assets/themes/README.md
// has the format): what it borrows from the seasons, its light, and where its lawn, path, hedges
// and flowers lie.
namespace content {

// The values here are the fallback when the file cannot be read: a bare lawn under the spring
// sky, lit from above.
struct MenuBackdrop {
    LevelTheme lawn = LevelTheme::Spring;  // the lawn, the hedges, the sky and the sunlight
    LevelTheme sand = LevelTheme::Summer;  // the path and the stage
    kvx::Vec3 ambient{0.45f};
    bool fog = false;
    float fog_start = 25.0f;
    float fog_end = 90.0f;
    kvx::Vec3 sun_direction{0.0f, -1.0f, -0.2f};
    float sun_intensity = 1.0f;
    struct Light {
        std::string name;
        kvx::Vec3 at{0.0f};
        kvx::Vec3 colour{1.0f};
        float intensity = 1.0f;
        float range = 5.0f;
    };
    std::vector<Light> lights;
    float lawn_size = 80.0f;
    bool path = false;
    kvx::Vec2 path_size{0.0f};
    kvx::Vec3 path_at{0.0f};
    bool stage = false;
    kvx::Vec2 stage_size{0.0f};  // across, high
    kvx::Vec3 stage_at{0.0f};
    kvx::Vec4 stage_colour{1.0f};
    struct Hedge {
        kvx::Vec3 at{0.0f};
        float length = 1.0f;
        float depth = 1.0f;
        bool along_x = true;
    };
    std::vector<Hedge> hedges;
    struct Flower {
        kvx::Vec3 at{0.0f};
        kvx::Vec4 petals{1.0f};
    };
    std::vector<Flower> flowers;
};

struct MenuBackdropRead {
    MenuBackdrop backdrop;  // the fallback above when the file failed
    std::string error;      // one line, "FILE:LINE: problem"; empty when the file was read
};

// The one place the backdrop's file is found: <assets>/themes/menu.backdrop.
std::string menu_backdrop_path(const kvx::AssetRoot& assets);
// Reads the file afresh, so an edited backdrop shows the next time the menu is built.
MenuBackdropRead load_menu_backdrop(const kvx::AssetRoot& assets);
// Reads a backdrop from its text; file_name only labels the error line.
MenuBackdropRead parse_menu_backdrop(std::string_view text, std::string_view file_name);

}  // namespace content
