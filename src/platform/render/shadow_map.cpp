/*
 * Keeps the depth texture the sun's view is drawn into and computes the matrices for drawing and
 * reading it. ensure() has to succeed before bind_for_drawing(). A camera's view volume can be
 * reduced to a sphere, which fit_sun_view then encloses in an orthographic box.
 */
#include "platform/render/shadow_map.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/textures.h"

namespace kvx {

ShadowMap::~ShadowMap() = default;

void ShadowMap::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    fbo_ = texture_ = 0;
    size_ = 0;
}

bool ShadowMap::ensure(int size) {
    if (fbo_ && size == size_) return true;
    // A new size means new objects. From here on the texture and framebuffer bindings end at 0, so
    // the caller must bind its own target again.
    release();
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    set_linear_clamped_sampling();
    // Makes a lookup return the result of comparing depths, as the sampler2DShadow in the solid
    // shader requires.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    const GLenum none = GL_NONE;
    // There is no colour attachment, so drawing and reading colour are both switched off.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        release();
        return false;
    }
    size_ = size;
    return true;
}

void ShadowMap::bind_for_drawing() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    // glClear obeys the depth mask; with it off, the last frame's depths would stay.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
}

SunView fit_sun_view(const Vec3& sun_direction, const Vec3& centre, float radius, float reach,
                     int size) {
    const Vec3 dir = glm::length(sun_direction) > 1e-6f ? glm::normalize(sun_direction)
                                                        : Vec3(0.0f, -1.0f, 0.0f);
    // An up vector parallel to the direction would leave lookAtLH without a sideways axis.
    const Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(0.0f, 1.0f, 0.0f);
    const Mat4 view = glm::lookAtLH(Vec3(0.0f), dir, up);
    // Whole metres of radius and whole texels of position: the map moves in steps no edge shows.
    radius = std::max(1.0f, std::ceil(radius));
    // Radius 31.2 becomes 32, so a 1024 map has texels of 0.0625 metres, and a centre at x 10.1
    // snaps down to 10.0625.
    const float texel = 2.0f * radius / static_cast<float>(std::max(size, 1));
    Vec3 c = Vec3(view * Vec4(centre, 1.0f));
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // Depth grows away from the sun, so `reach` is taken off the near side, where casters outside
    // the sphere stand.
    const Mat4 projection = glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius,
                                            c.y + radius, c.z - radius - reach, c.z + radius);
    SunView out;
    out.view_proj = projection * view;
    // Halves first, then shifts: -1 goes to 0 and 1 to 1.
    const Mat4 to_unit = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
    out.to_map = to_unit * out.view_proj;
    out.texel_metres = texel;
    return out;
}

void view_volume_sphere(const Mat4& inverse_view_proj, Vec3* centre, float* radius) {
    Vec3 corners[8];
    Vec3 sum(0.0f);
    for (int i = 0; i < 8; ++i) {
        // The three bits of i pick the signs, so 5 is (1, -1, 1).
        const Vec4 ndc((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f,
                       1.0f);
        const Vec4 w = inverse_view_proj * ndc;
        // Dividing by w undoes the perspective.
        corners[i] = Vec3(w) / w.w;
        sum += corners[i];
    }
    *centre = sum / 8.0f;
    // The farthest corner sets the radius, so all eight lie inside.
    float r = 0.0f;
    for (const Vec3& p : corners) r = std::max(r, glm::length(p - *centre));
    *radius = r;
}

}  // namespace kvx
