#pragma once

#include <string>

#include "content/level_file.h"
#include "content/theme_file.h"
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
