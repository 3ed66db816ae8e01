#pragma once

#include "platform/core/math.h"

namespace kvx {

// The sun's depth picture of what stands round the camera, for shadows. Square, `size` texels a
// side, a depth texture compared on lookup (filtered: each lookup blends four comparisons).
class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();  // frees nothing: GL objects die with the context, release() frees them
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // (Re)creates the texture at this size; false when the driver refuses.
    bool ensure(int size);
    // Binds the depth target, clears it and sets the viewport.
    void bind_for_drawing() const;
    void release();

    unsigned texture() const { return texture_; }
    int size() const { return size_; }

private:
    unsigned fbo_ = 0;
    unsigned texture_ = 0;
    int size_ = 0;
};

// Where the sun looks from for one frame: its view and projection, and the world-to-map matrix.
struct SunView {
    Mat4 view_proj{1.0f};    // world to the sun's clip space
    Mat4 to_map{1.0f};       // world to map coordinates, 0 to 1 on every axis
    float texel_metres = 0;  // one map texel on the ground, in metres
};

// The sun's view of a sphere (`centre`, `radius`) with room for casters up to `reach` metres
// towards the sun. The view snaps to whole texels of a `size` map so that shadow edges stand
// still while the camera moves.
SunView fit_sun_view(const Vec3& sun_direction, const Vec3& centre, float radius, float reach,
                     int size);

// The sphere round a view volume: `inverse_view_proj` undoes its view and projection.
void view_volume_sphere(const Mat4& inverse_view_proj, Vec3* centre, float* radius);

}  // namespace kvx
