/*
 * Draws a frame into an offscreen colour and depth-stencil framebuffer, copies it to a destination
 * and reads it back. A frame runs begin, the drawing, then present; read_rgba gives pixels only
 * after a present, because drawn_ is set there and cleared when release drops the buffers. A zero
 * fbo_ means that nothing is allocated, and begin, present and read_rgba all test it.
 */
#include "platform/window/frame_target.h"

#include <GLES3/gl3.h>

#include "platform/render/screenshot.h"

namespace kvx {

FrameTarget::~FrameTarget() {
    release();
}

// Zeroes the names and the size too, so a second call deletes nothing and the next begin allocates
// anew.
void FrameTarget::release() {
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    fbo_ = colour_ = depth_ = 0;
    width_ = height_ = 0;
    drawn_ = false;
}

bool FrameTarget::begin(int width, int height, std::string* error) {
    if (width <= 0 || height <= 0) {
        if (error) *error = "the frame size must be positive";
        return false;
    }
    if (!fbo_ || width != width_ || height != height_) {
        release();
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glGenRenderbuffers(1, &colour_);
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // Leaves fbo_ at zero, so the next begin tries again from scratch instead of binding a
            // half-made target.
            release();
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            if (error) *error = "the frame's framebuffer is incomplete";
            return false;
        }
        width_ = width;
        height_ = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
    return true;
}

void FrameTarget::present(unsigned destination) {
    if (!fbo_) return;
    drawn_ = true;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
    // Both rectangles are the same size, so pixels go across one to one; depth and stencil stay
    // behind.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, destination);
    glViewport(0, 0, width_, height_);
}

std::vector<uint8_t> FrameTarget::read_rgba() {
    if (!fbo_ || !drawn_) return {};
    GLint previous = 0;
    // The read binding is put back afterwards, so taking a screenshot does not redirect the
    // caller's later reads.
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    std::vector<uint8_t> rgba = read_framebuffer_rgba(width_, height_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    return rgba;
}

}  // namespace kvx
