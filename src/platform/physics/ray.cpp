/*
 * Converts between screen pixels and world space for a camera, in both directions. Both ways pass
 * through coordinates from -1 to 1 across the screen and a camera space whose z axis points
 * forward. The two must keep the same aspect and field of view formulas, or a projected point
 * would no longer lie on the ray cast back through its pixel.
 */
#include "platform/physics/ray.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/camera.h"

namespace kvx {

Ray screen_ray(const Object& camera_object, const Camera& camera, float x, float y, float width,
               float height) {
    // On a screen 800 pixels wide, x = 600 gives nx = 0.5. A zero or negative size picks the
    // middle of the view rather than dividing by zero.
    const float nx = width > 0.0f ? 2.0f * x / width - 1.0f : 0.0f;
    const float ny = height > 0.0f ? 2.0f * y / height - 1.0f : 0.0f;
    const float aspect = height > 0.0f ? width / height : 1.0f;
    const Quat rotation = camera_object.rotation();
    const Vec3 position = camera_object.position();
    Ray ray;
    if (camera.orthographic) {
        const float half_h = camera.orthographic_size;
        const Vec3 local(nx * half_h * aspect, ny * half_h, camera.near_plane);
        ray.origin = position + rotation * local;
        ray.direction = rotation * Vec3(0.0f, 0.0f, 1.0f);
    } else {
        const float t = std::tan(glm::radians(camera.field_of_view) * 0.5f);
        const Vec3 local(nx * t * aspect, ny * t, 1.0f);
        // local has z = 1, so multiplying by near_plane lands on the near plane; distances along
        // the ray count from there, not from the camera.
        ray.origin = position + rotation * (local * camera.near_plane);
        ray.direction = glm::normalize(rotation * local);
    }
    return ray;
}

Ray screen_ray(const Camera& camera, float x, float y) {
    const Engine& e = camera.engine();
    return screen_ray(camera.object(), camera, x, y, static_cast<float>(e.screen_width),
                      static_cast<float>(e.screen_height));
}

std::optional<Vec2> world_to_screen(const Camera& camera, const Vec3& world) {
    const Engine& e = camera.engine();
    const float width = static_cast<float>(e.screen_width);
    const float height = static_cast<float>(e.screen_height);
    if (width <= 0.0f || height <= 0.0f) return std::nullopt;
    const Object& o = camera.object();
    const Vec3 local = glm::inverse(o.rotation()) * (world - o.position());
    if (local.z <= camera.near_plane) return std::nullopt;
    const float aspect = width / height;
    float nx = 0.0f, ny = 0.0f;
    if (camera.orthographic) {
        nx = local.x / (camera.orthographic_size * aspect);
        ny = local.y / camera.orthographic_size;
    } else {
        const float t = std::tan(glm::radians(camera.field_of_view) * 0.5f);
        nx = local.x / (local.z * t * aspect);
        ny = local.y / (local.z * t);
    }
    // Points past the screen's sides are not rejected: they give values below 0 or beyond width
    // and height.
    return Vec2(0.5f * (nx + 1.0f) * width, 0.5f * (ny + 1.0f) * height);
}

}  // namespace kvx
