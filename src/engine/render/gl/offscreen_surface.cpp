/*
 * Opens an OpenGL 4.5 core context through EGL without a window or a pixel buffer, so drawing has
 * to go to framebuffer objects. The factory at the end builds a surface whose constructor opens
 * the display, creates the context and makes it current on the calling thread. Its destructor
 * gives back the context alone. The size is just remembered for callers, so resizing allocates
 * nothing.
 */
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "engine/render/surface.h"

namespace qv::render {
namespace {

// The display stays initialised for the life of the process: unloading a driver and loading it again is slow.
EGLDisplay OpenDisplay() {
    // Client extensions are asked for with no display, because they tell whether this kind of
    // display can be opened at all.
    if (!epoxy_has_egl() || !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        throw GraphicsError("Drawing without a display needs Mesa's EGL driver (libegl-mesa0)");
    }
    EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, nullptr, nullptr);
    // EGL creates OpenGL ES contexts unless desktop OpenGL is bound before eglCreateContext.
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_API)) {
        throw GraphicsError("No OpenGL driver could be started (libgl1-mesa-dri has one that runs anywhere)");
    }
    return display;
}

class OffscreenSurface final : public Surface {
public:
    explicit OffscreenSurface(Vector2Int size) : size_(size), display_(OpenDisplay()) {
        const EGLint attributes[] = {
            EGL_CONTEXT_MAJOR_VERSION,           4,       EGL_CONTEXT_MINOR_VERSION, 5, EGL_CONTEXT_OPENGL_PROFILE_MASK,
            EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        context_ = eglCreateContext(display_, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        if (context_ == EGL_NO_CONTEXT || !eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) {
            // A constructor that throws never gets its destructor run, so the context is given
            // back here.
            eglDestroyContext(display_, context_);
            throw GraphicsError("The graphics driver does not offer OpenGL 4.5");
        }
    }

    ~OffscreenSurface() override {
        // A current context would only be marked for deletion, so it is let go first.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }

    Vector2Int Size() const override { return size_; }
    void Resize(Vector2Int size) override { size_ = size; }

    // Nothing else would keep frames from piling up in the driver.
    void Present(uint32_t, Vector2Int) override { glFinish(); }

private:
    Vector2Int size_;
    EGLDisplay display_;
    EGLContext context_ = EGL_NO_CONTEXT;
};

}  // namespace

std::unique_ptr<Surface> OpenOffscreen(Vector2Int size) {
    return std::make_unique<OffscreenSurface>(size);
}

}  // namespace qv::render
