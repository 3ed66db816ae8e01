#pragma once

#include "platform/core/math.h"

namespace kvx {

class Camera;
class Object;

// The object's local-to-world matrix: its parents' matrices times translation, rotation, scale.
Mat4 world_matrix(const Object& object);

// A camera's view: world to camera space (camera scale ignored), left-handed, +Z into the frame.
Mat4 view_matrix(const Object& camera_object);
// GL clip space for a left-handed view: perspective by vertical field of view or orthographic by
// half height. `aspect` is width over height of the target.
Mat4 projection_matrix(const Camera& camera, float aspect);

// The six planes of a view's clip volume, in world space, pointing inward.
struct Frustum {
    Vec4 planes[6];  // xyz: unit normal, w: offset; inside where dot(xyz, p) + w >= 0

    static Frustum from_view_proj(const Mat4& view_proj);
    // False only when the sphere lies wholly outside one of the planes.
    bool sees(const Vec3& centre, float radius) const;
};

// The matrix turning normals into world space: the inverse transpose of the upper 3 x 3. A
// degenerate matrix (a zero scale) falls back to the rotation part alone.
glm::mat3 normal_matrix(const Mat4& model);

}  // namespace kvx
