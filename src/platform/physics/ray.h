#pragma once

#include <optional>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace kvx {

class Camera;
class Collider;
class Object;

// A half-line: an origin and a unit direction.
struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};
    Vec3 at(float distance) const { return origin + direction * distance; }
};

// The nearest collider a ray met.
struct RayHit {
    Ref<Object> object;
    Ref<Collider> collider;
    Vec3 point{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};  // of the surface hit, facing the ray
    float distance = 0.0f;
};

// Whether ray casts stop at trigger volumes as well as solid colliders.
enum class TriggerQuery { Hit, Ignore };

// The ray from a camera through a screen point (pixels, origin bottom-left, on a screen of
// width x height), starting on the near plane. Perspective cameras use the vertical field of
// view; orthographic ones cast parallel rays along the camera's forward.
Ray screen_ray(const Object& camera_object, const Camera& camera, float x, float y, float width,
               float height);
// The same on the engine's screen, from the camera's own object.
Ray screen_ray(const Camera& camera, float x, float y);

// The other way: the screen point (pixels, as above) where a world point shows on the engine's
// screen; nothing when the point is behind the camera or not beyond its near plane.
std::optional<Vec2> world_to_screen(const Camera& camera, const Vec3& world);

}  // namespace kvx
