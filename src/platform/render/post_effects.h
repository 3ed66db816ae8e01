#pragma once

namespace kvx {

// An offscreen colour target that filter passes read as a texture. With samples > 1 the scene
// draws into a multisampled buffer that resolve() copies into the texture.
class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();  // frees nothing: GL objects die with the context, release() frees them
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // (Re)creates the buffers when the size or sampling changed; false when the driver refuses
    // (the target is then unusable and the caller draws without filters).
    bool ensure(int width, int height, int samples, bool with_depth);
    // Binds the buffer the scene draws into (the multisampled one where there is one).
    void bind_for_drawing() const;
    // Copies the multisampled picture into the texture; nothing without multisampling.
    void resolve() const;
    // Copies the picture into another framebuffer of `width` x `height`: the multisampled one
    // (resolving it on the way), or with `resolved` the texture that resolve() filled. A driver
    // may refuse the first (another format, a multisampled frame): GL_INVALID_OPERATION.
    void copy_into(unsigned framebuffer, int width, int height, bool resolved = false) const;
    void release();

    unsigned texture() const { return texture_; }
    unsigned framebuffer() const { return fbo_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }

private:
    unsigned fbo_ = 0;
    unsigned texture_ = 0;
    unsigned depth_ = 0;
    unsigned msaa_fbo_ = 0;
    unsigned msaa_colour_ = 0;
    unsigned msaa_depth_ = 0;
    int width_ = 0;
    int height_ = 0;
    int samples_ = 0;
    int requested_ = 0;  // what the caller asked for (the driver may give fewer)
    bool with_depth_ = false;
};

}  // namespace kvx
