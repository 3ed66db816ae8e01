#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/shape.h"

namespace kvx {
class Collider;
class Engine;
class Object;
}  // namespace kvx

// Small pieces the level's builders share when they dress the things a level file places.
namespace content {

class LevelMarker;

namespace level_parts {

// A solid on `o`, at `offset` from it.
kvx::Shape& shape(kvx::Object& o, kvx::ShapeKind kind, const kvx::Vec3& size,
                  const kvx::Vec4& colour, const kvx::Vec3& offset = kvx::Vec3(0.0f),
                  const kvx::Quat& rotation = kvx::Quat(1.0f, 0.0f, 0.0f, 0.0f));

// A new object under `parent`, at `at` in its space.
kvx::Object& child(kvx::Engine& e, std::string name, kvx::Object& parent, const kvx::Vec3& at,
                   bool active = true);

// A trigger volume standing on the floor of `o`'s cell: half_width each way, `height` tall.
kvx::Collider& player_volume(kvx::Object& o, float half_width, float height);

// Every live object that carries a level marker, gathered before anything is added (dressing
// them creates objects).
std::vector<std::pair<kvx::Object*, const LevelMarker*>> placed_markers(kvx::Engine& e);

}  // namespace level_parts
}  // namespace content
