/*
 * Creates, binds and copies the offscreen buffers that a scene is drawn into before it reaches a
 * filter or another framebuffer. ensure() comes first; drawing then goes to the buffer that
 * bind_for_drawing() picks, and resolve() must run before texture() is sampled when that buffer is
 * multisampled. The GL calls need the same context current throughout, and release() has to be
 * called while it still is.
 */
#include "platform/render/post_effects.h"

#include <GLES3/gl3.h>

#include <algorithm>

#include "platform/render/textures.h"

namespace kvx {

RenderTarget::~RenderTarget() = default;

void RenderTarget::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (msaa_fbo_) glDeleteFramebuffers(1, &msaa_fbo_);
    if (msaa_colour_) glDeleteRenderbuffers(1, &msaa_colour_);
    if (msaa_depth_) glDeleteRenderbuffers(1, &msaa_depth_);
    // Zeroed names make a second release() harmless and make the next ensure() build afresh, since
    // it tests fbo_ first.
    fbo_ = texture_ = depth_ = msaa_fbo_ = msaa_colour_ = msaa_depth_ = 0;
    width_ = height_ = samples_ = requested_ = 0;
}

bool RenderTarget::ensure(int width, int height, int samples, bool with_depth) {
    // Compares with the requested count, not the granted one: asking for 4 where the driver gives
    // 2 would otherwise rebuild the buffers on each call.
    if (fbo_ && width == width_ && height == height_ && samples == requested_ &&
        with_depth == with_depth_)
        return true;
    release();
    const int requested = samples;
    GLint max_samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
    samples = std::min(samples, static_cast<int>(max_samples));
    // One sample is no multisampling, so 1 or less takes the plain path.
    if (samples < 2) samples = 0;

    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    set_linear_clamped_sampling();
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    // With multisampling, depth is attached to the multisampled framebuffer instead, since the
    // texture only receives the resolved colour.
    if (with_depth && samples == 0) {
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    if (ok && samples > 0) {
        glGenFramebuffers(1, &msaa_fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo_);
        glGenRenderbuffers(1, &msaa_colour_);
        glBindRenderbuffer(GL_RENDERBUFFER, msaa_colour_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  msaa_colour_);
        if (with_depth) {
            glGenRenderbuffers(1, &msaa_depth_);
            glBindRenderbuffer(GL_RENDERBUFFER, msaa_depth_);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width,
                                             height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      msaa_depth_);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // No multisampling here: draw straight into the texture with its own depth.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            release();
            if (!ensure(width, height, 0, with_depth)) return false;
            // The nested call stored 0; putting the caller's count back lets the next identical
            // ensure() return early rather than try the refused setup again.
            requested_ = requested;
            return true;
        }
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (!ok) {
        release();
        return false;
    }
    width_ = width;
    height_ = height;
    samples_ = samples;
    requested_ = requested;
    with_depth_ = with_depth;
    // One of this target's framebuffers is still bound here, so callers must bind what they draw
    // into next.
    return true;
}

void RenderTarget::bind_for_drawing() const {
    glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo_ ? msaa_fbo_ : fbo_);
}

void RenderTarget::resolve() const {
    if (!msaa_fbo_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    // A multisampled source cannot be scaled, so both rectangles are the same size.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

void RenderTarget::copy_into(unsigned framebuffer, int width, int height, bool resolved) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_fbo_ && !resolved ? msaa_fbo_ : fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Leaves the destination bound for both reading and drawing.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

}  // namespace kvx
