/*
 * Builds the matrices that take an object from its own space to the screen and tests spheres
 * against the view they describe. Projections are left-handed with GL clip depth from -w to w, and
 * Frustum relies on that depth range when it reads its planes from projection times view.
 * Out-of-range camera values are replaced, not refused.
 */
#include "platform/render/render_math.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/object.h"
#include "platform/render/camera.h"

namespace kvx {

Mat4 world_matrix(const Object& object) {
    // Read right to left: scale acts first, then rotation, then translation; the recursion puts
    // the root's matrix leftmost.
    Mat4 local = glm::translate(Mat4(1.0f), object.local_position()) *
                 glm::mat4_cast(object.local_rotation()) *
                 glm::scale(Mat4(1.0f), object.local_scale());
    return object.parent() ? world_matrix(*object.parent()) * local : local;
}

Mat4 view_matrix(const Object& camera_object) {
    const Mat4 placed = glm::translate(Mat4(1.0f), camera_object.position()) *
                        glm::mat4_cast(glm::normalize(camera_object.rotation()));
    return glm::inverse(placed);
}

Mat4 projection_matrix(const Camera& camera, float aspect) {
    // The negated test catches NaN as well.
    if (!(aspect > 0.0f) || !std::isfinite(aspect)) aspect = 1.0f;
    const float near_plane = std::max(camera.near_plane, 1e-4f);
    // Keeps far beyond near; equal planes would divide by zero in the projection.
    const float far_plane = std::max(camera.far_plane, near_plane * 1.001f + 1e-3f);
    if (camera.orthographic) {
        const float h = camera.orthographic_size > 0.0f ? camera.orthographic_size : 1.0f;
        return glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, near_plane, far_plane);
    }
    const float fov = clamp(camera.field_of_view, 1.0f, 179.0f);
    return glm::perspectiveLH_NO(glm::radians(fov), aspect, near_plane, far_plane);
}

Frustum Frustum::from_view_proj(const Mat4& m) {
    // Rows of the matrix: clip x, y, z against w give the planes (GL clip depth -w to w).
    auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    const Vec4 w = row(3);
    const Vec4 raw[6] = {w + row(0), w - row(0), w + row(1), w - row(1), w + row(2), w - row(2)};
    Frustum f;
    for (int i = 0; i < 6; ++i) {
        const float len = glm::length(Vec3(raw[i]));
        // A plane without a usable normal becomes 0, 0, 0, 1, which passes a sphere of any
        // non-negative radius, so it culls nothing.
        f.planes[i] = len > 1e-20f && std::isfinite(len) ? raw[i] / len : Vec4(0, 0, 0, 1);
    }
    return f;
}

bool Frustum::sees(const Vec3& centre, float radius) const {
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    return true;
}

glm::mat3 normal_matrix(const Mat4& model) {
    const glm::mat3 m(model);
    const float det = glm::determinant(m);
    // A uniform scale of 2 gives the rotation over 2, so results are not unit length.
    if (std::fabs(det) > 1e-12f && std::isfinite(det)) return glm::transpose(glm::inverse(m));
    // A flat solid: keep only the directions of its axes.
    glm::mat3 r;
    for (int i = 0; i < 3; ++i) {
        const float len = glm::length(m[i]);
        r[i] = len > 1e-12f ? m[i] / len : glm::vec3(i == 0, i == 1, i == 2);
    }
    return r;
}

}  // namespace kvx
