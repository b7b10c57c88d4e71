/*
 * Opens a resizable OpenGL 4.5 core window through SDL and shows finished framebuffers in it. The
 * constructor does the work in a fixed order: video system, driver check, context attributes,
 * window, context; a step that fails throws GraphicsError. After that the methods pass the window
 * handle on to SDL, and Present copies a framebuffer into the window and swaps. Destruction runs
 * the other way round, which the order of the members ensures.
 */
#include <epoxy/gl.h>

#include <fmt/core.h>
#include <algorithm>

#include "engine/base/sdl_functions.h"
#include "engine/render/surface.h"

// Last, for the window system's macros that it brings.
#include <SDL_syswm.h>

namespace qv::render {
namespace {

// SDL keeps only its latest error, so call this straight after the call that failed, before
// another SDL call can replace the text.
[[noreturn]] void Fail(std::string_view what) {
    throw GraphicsError(fmt::format("{}: {}", what, Sdl().SDL_GetError()));
}

// SDL counts the starts of a subsystem, so each successful start is matched by one quit. When the
// constructor throws, the destructor does not run, and a failed start is not counted down.
struct VideoSystem {
    VideoSystem() {
        if (Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Fail("There is no display to open a window on");
        }
    }
    ~VideoSystem() { Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

class WindowSurface final : public Surface {
public:
    // The members are built before this body runs, so SDL's video is up and the current driver has
    // a name. A throw from here destroys them again, which closes a window already opened and
    // quits video.
    WindowSurface(const std::string& title, Vector2Int size, std::optional<Vector2Int> position) {
        // Without a display SDL falls back on drivers that show nothing, unless it was told to use them.
        const std::string_view driver = Sdl().SDL_GetCurrentVideoDriver();
        if ((driver == "offscreen" || driver == "dummy") && !Sdl().SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
            throw GraphicsError("There is no display to open a window on");
        }
        // SDL reads these attributes while it creates the window and the context, so they must be
        // set before both. Present needs version 4.5 for its blit between named framebuffers.
        Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
        Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        // The window's own framebuffer only receives finished colours in Present, so it asks for
        // no depth bits.
        Sdl().SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        const int x = position ? position->x : SDL_WINDOWPOS_CENTERED;
        const int y = position ? position->y : SDL_WINDOWPOS_CENTERED;
        window_.reset(
            Sdl().SDL_CreateWindow(title.c_str(), x, y, size.x, size.y, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE));
        if (!window_) {
            Fail("An OpenGL window cannot be opened");
        }
        // This also makes the context current on the calling thread, and the GL calls in Present
        // rely on that.
        context_.reset(Sdl().SDL_GL_CreateContext(window_.get()));
        if (!context_) {
            Fail("The graphics driver does not offer OpenGL 4.5");
        }
        // A game is watched more than it is touched: the display must not dim or sleep while the window is open.
        Sdl().SDL_DisableScreenSaver();
    }

    Vector2Int Size() const override {
        Vector2Int size;
        Sdl().SDL_GL_GetDrawableSize(window_.get(), &size.x, &size.y);
        return size;
    }

    void Resize(Vector2Int size) override { Sdl().SDL_SetWindowSize(window_.get(), size.x, size.y); }
    void SetTitle(const std::string& title) override { Sdl().SDL_SetWindowTitle(window_.get(), title.c_str()); }
    intptr_t NativeWindow() const override {
        SDL_SysWMinfo info;
        // SDL checks this version to learn which layout of the struct the caller was built with,
        // so it must be filled in before the query.
        SDL_VERSION(&info.version);
        if (!Sdl().SDL_GetWindowWMInfo(window_.get(), &info)) return 0;
#if defined(SDL_VIDEO_DRIVER_X11)
        if (info.subsystem == SDL_SYSWM_X11) return static_cast<intptr_t>(info.info.x11.window);
#endif
        // Window systems other than X11 give 0, the same as a failed query.
        return 0;
    }
    void SetVerticalSync(bool on) override { Sdl().SDL_GL_SetSwapInterval(on ? 1 : 0); }
    void SetFullscreen(bool on) override {
        Sdl().SDL_SetWindowFullscreen(window_.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    bool IsFullscreen() const override {
        // SDL_WINDOW_FULLSCREEN_DESKTOP contains the bit of SDL_WINDOW_FULLSCREEN, so this test
        // also recognises the mode that SetFullscreen sets.
        return (Sdl().SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
    }

    void Maximize() override { Sdl().SDL_MaximizeWindow(window_.get()); }
    void Minimize() override { Sdl().SDL_MinimizeWindow(window_.get()); }
    int RefreshRate() const override {
        SDL_DisplayMode mode;
        const int display = Sdl().SDL_GetWindowDisplayIndex(window_.get());
        // A negative index means that SDL could not tell the window's display. The result is 0
        // then, and also when the mode cannot be read or names no rate.
        return display >= 0 && Sdl().SDL_GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
    }
    // Lists the sizes of the display that the window is on, by width and then height: 1920 x 1080
    // at 60 and 144 Hz and 1280 x 720 at 60 Hz give 1280 x 720, 1920 x 1080. The list is empty
    // when the display is unknown.
    std::vector<Vector2Int> Resolutions() const override {
        std::vector<Vector2Int> sizes;
        const int display = Sdl().SDL_GetWindowDisplayIndex(window_.get());
        const int count = display >= 0 ? Sdl().SDL_GetNumDisplayModes(display) : 0;
        for (int index = 0; index < count; ++index) {
            SDL_DisplayMode mode;
            if (Sdl().SDL_GetDisplayMode(display, index, &mode) != 0) continue;
            const Vector2Int size{mode.w, mode.h};
            // A size comes once for each refresh rate.
            if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
        }
        // SDL lists the largest first.
        std::sort(sizes.begin(), sizes.end(),
                  [](Vector2Int a, Vector2Int b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        return sizes;
    }
    float Dpi() const override {
        float diagonal = 0;
        const int display = Sdl().SDL_GetWindowDisplayIndex(window_.get());
        return display >= 0 && Sdl().SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) == 0 ? diagonal : 0;
    }

    void Present(uint32_t framebuffer, Vector2Int size) override {
        const Vector2Int window = Size();
        // Framebuffer 0 is the window's. The whole picture is stretched over the whole window, so
        // a frame drawn just before a resize still fills it.
        glBlitNamedFramebuffer(framebuffer, 0, 0, 0, size.x, size.y, 0, 0, window.x, window.y, GL_COLOR_BUFFER_BIT,
                               GL_NEAREST);
        // Some systems swap only while the window's own framebuffer is bound.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Sdl().SDL_GL_SwapWindow(window_.get());
    }

private:
    // Must stay the first member: members are destroyed in reverse, and the context and the window
    // have to go while video is still running.
    VideoSystem video_;
    // The deleters come from the same function table as the other SDL calls. A unique_ptr that is
    // still null does not call its deleter, so a constructor that stops halfway frees just what it
    // made.
    std::unique_ptr<SDL_Window, decltype(&SDL_DestroyWindow)> window_{nullptr, Sdl().SDL_DestroyWindow};
    std::unique_ptr<void, decltype(&SDL_GL_DeleteContext)> context_{nullptr, Sdl().SDL_GL_DeleteContext};
};

}  // namespace

std::unique_ptr<Surface> OpenWindow(const std::string& title, Vector2Int size, std::optional<Vector2Int> position) {
    return std::make_unique<WindowSurface>(title, size, position);
}

}  // namespace qv::render
