/*
 * Creates a GL ES 3 context without a window and a framebuffer of fixed size to draw into, and
 * reads finished frames back as pixels. Natively the context comes from EGL with no surface; in a
 * browser it is a WebGL 2 context on the page's canvas, and both are kept in the same pointer
 * fields. create() leaves the new context current and its framebuffer bound, while bind() restores
 * that after other contexts or framebuffers were used. Reading binds first and then flips the
 * rows, since GL starts at the bottom.
 */
#include "platform/render/offscreen_gl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kvx {

namespace {

#ifndef __EMSCRIPTEN__
// Prefers Mesa's surfaceless platform, which needs no display server, and falls back to the
// default display. A display is returned only once it has initialised.
EGLDisplay open_display() {
    auto get_platform_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // Asking without a display lists the client extensions. EGL versions that lack this query
    // return null, hence the check before strstr().
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (get_platform_display && extensions &&
        std::strstr(extensions, "EGL_MESA_platform_surfaceless")) {
        EGLDisplay d = get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY,
                                            nullptr);
        if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    }
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
    return EGL_NO_DISPLAY;
}
#endif

}  // namespace

std::unique_ptr<OffscreenGl> OffscreenGl::create(int width, int height, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return std::unique_ptr<OffscreenGl>();
    };
    if (width <= 0 || height <= 0) return fail("the frame size must be positive");
#ifdef __EMSCRIPTEN__
    // A page has no EGL display: a WebGL 2 context on its canvas, drawing into our framebuffer.
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.antialias = false;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE web_context =
        emscripten_webgl_create_context("#canvas", &attributes);
    // Emscripten reports failure as zero or a negative handle.
    if (web_context <= 0) return fail("no WebGL 2 context on the page's canvas");
    emscripten_webgl_make_context_current(web_context);
    EGLDisplay display = EGL_NO_DISPLAY;
    // The handle is an integer; it is packed into the pointer type so that context_ serves both
    // platforms, and web_context_of() unpacks it.
    EGLContext context = reinterpret_cast<EGLContext>(static_cast<intptr_t>(web_context));
#else
    EGLDisplay display = open_display();
    if (display == EGL_NO_DISPLAY) return fail("no EGL display");
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("EGL has no GL ES");
    // No window: any surface type will do (the default asks for window surfaces).
    const EGLint config_attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE,
                                        EGL_DONT_CARE, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // The call can succeed and still match nothing, so the count has to be tested as well.
    if (!eglChooseConfig(display, config_attributes, &config, 1, &count) || count == 0)
        return fail("no GL ES 3 configuration");
    const EGLint context_attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION,
                                         0, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, context_attributes);
    if (context == EGL_NO_CONTEXT) return fail("cannot create a GL ES 3.0 context");
    // Works only where EGL supports contexts without a surface. No OffscreenGl owns the context
    // yet, so it is destroyed by hand on failure.
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        eglDestroyContext(display, context);
        return fail("cannot use a context without a surface");
    }
#endif

    std::unique_ptr<OffscreenGl> gl(new OffscreenGl());
    // Handed over before the framebuffer is built, so from here on the destructor cleans up,
    // including on the incomplete-framebuffer return below.
    gl->display_ = display;
    gl->context_ = context;
    gl->width_ = width;
    gl->height_ = height;
    glGenFramebuffers(1, &gl->fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, gl->fbo_);
    glGenRenderbuffers(1, &gl->colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, gl->colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gl->colour_);
    glGenRenderbuffers(1, &gl->depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, gl->depth_);
    // Depth and stencil share one buffer, attached at the combined attachment point.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              gl->depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return fail("the offscreen framebuffer is incomplete");
    glViewport(0, 0, width, height);
    return gl;
}

#ifdef __EMSCRIPTEN__
namespace {
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE web_context_of(void* context) {
    return static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(reinterpret_cast<intptr_t>(context));
}
}  // namespace

OffscreenGl::~OffscreenGl() {
    // GL deletes act on the current context, so this object's own must be current before its
    // buffers are deleted.
    emscripten_webgl_make_context_current(web_context_of(context_));
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &colour_);
    glDeleteRenderbuffers(1, &depth_);
    emscripten_webgl_make_context_current(0);
    emscripten_webgl_destroy_context(web_context_of(context_));
}

void OffscreenGl::bind() {
    emscripten_webgl_make_context_current(web_context_of(context_));
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}
#else
OffscreenGl::~OffscreenGl() {
    auto display = static_cast<EGLDisplay>(display_);
    // The deletes below apply to whichever context is current, which may be another one by now.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context_));
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &colour_);
    glDeleteRenderbuffers(1, &depth_);
    // EGL puts off destroying a context that is still current, so it is released first.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, static_cast<EGLContext>(context_));
}

void OffscreenGl::bind() {
    eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE,
                   static_cast<EGLContext>(context_));
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}
#endif

// Leaves this context current and its framebuffer bound. The result has four bytes per pixel, top
// row first.
std::vector<uint8_t> OffscreenGl::read_rgba() {
    bind();
    // Widened to size_t before multiplying, so large frames do not overflow int.
    std::vector<uint8_t> pixels(static_cast<size_t>(width_) * height_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    flip_rows(pixels, width_, height_);
    return pixels;
}

void flip_rows(std::vector<uint8_t>& rgba, int width, int height) {
    const size_t row = static_cast<size_t>(width) * 4;
    // Swaps each row with its mirror, stopping at the middle. With height 5, rows 0 and 1 trade
    // places with 4 and 3, and row 2 stays.
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rgba.begin() + y * row, rgba.begin() + (y + 1) * row,
                         rgba.begin() + (height - 1 - y) * row);
}

}  // namespace kvx
