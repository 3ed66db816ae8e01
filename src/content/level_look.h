#pragma once

#include <string>

#include "content/level_file.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace kvx {
class Engine;
class Object;
}  // namespace kvx

// What a level looks like: the floor and the wall blocks textured by the level's theme, the sky,
// fog and sun of the theme, the start line and the exit, the pick-ups, and a simple figure for
// every placed thing the player should see. Looks are visible shapes only: no colliders, nothing
// a behaviour reads, so they can change without changing how a level plays.
namespace content {

// The look of one level theme.
struct ThemeLook {
    const char* floor_texture;
    const char* wall_texture;
    kvx::Vec4 floor_colour;  // tint of the texture
    kvx::Vec4 wall_colour;
    kvx::Vec3 sky_top;
    kvx::Vec3 sky_horizon;
    kvx::Vec3 ambient;
    bool fog;
    kvx::Vec3 fog_colour;
    float fog_start;
    float fog_end;
    kvx::Vec3 sun_colour;
    float sun_intensity;
    kvx::Vec3 sun_direction;  // the way the light travels, downward
    // The maze of a level: its floor is the path, and walls have darker faces with upright
    // detail under lighter tops, so corridors and turns read at a glance from above.
    const char* path_texture;
    kvx::Vec4 path_colour;
    const char* wall_face_texture;
    const char* wall_top_texture;
};

const ThemeLook& theme_look(LevelTheme theme);

// Metres one repeat of a floor or wall texture covers, so texels keep one size everywhere.
inline constexpr float LookTextureMetres = 2.0f;

// The name of the child that holds the look of a placed thing: "Coin_3_look".
std::string look_name(const kvx::Object& owner);

// Turns its object about its own up axis and lets it bob: the look of a pick-up whose own
// behaviour does not turn it.
class LookSpinner : public kvx::Behaviour {
public:
    KVX_BEHAVIOUR(LookSpinner)

    float degrees_per_second = 90.0f;
    float bob_height = 0.0f;  // metres up and down around where it started
    float bob_period = 2.0f;  // seconds

    void first_frame() override;
    void frame() override;

private:
    kvx::Vec3 rest_{0.0f};
    float phase_ = 0.0f;
};

// Adds the looks to the level just built from `level` (the builder's objects found by their
// fixed names). Called once, last, by build_level_from_file.
void build_level_look(kvx::Engine& engine, const LevelFile& level);

}  // namespace content
