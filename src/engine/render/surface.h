#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/math/vector2.h"

namespace qv::render {

/// The machine cannot draw. The message says what is missing, in words meant for the player.
class GraphicsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Where the picture goes, and the OpenGL 4.5 context that comes with it. A process has one at a time, on its main
/// thread.
class Surface {
public:
    virtual ~Surface() = default;

    /// In pixels. It changes when the player resizes the window.
    virtual Vector2Int Size() const = 0;
    virtual void Resize(Vector2Int size) = 0;

    /// These do nothing offscreen.
    virtual void SetTitle(const std::string&) {}
    virtual void SetFullscreen(bool) {}
    /// False offscreen.
    virtual bool IsFullscreen() const { return false; }
    virtual void SetVerticalSync(bool) {}
    /// Fills the screen's work area, or hides the window in the desktop's task bar.
    virtual void Maximize() {}
    virtual void Minimize() {}
    /// Of the display that shows the window: its refresh rate in hertz and its diagonal dots per inch; 0 offscreen or
    /// where the system does not say.
    virtual int RefreshRate() const { return 0; }
    virtual float Dpi() const { return 0; }
    /// The full-screen sizes that that display supports, in pixels, the smallest first; none offscreen.
    virtual std::vector<Vector2Int> Resolutions() const { return {}; }
    /// The window system's handle of the window (an X11 window's id), for the desktop's dialogs; 0 offscreen.
    virtual intptr_t NativeWindow() const { return 0; }

    /// Shows the colour of a framebuffer. Called by the renderer.
    virtual void Present(uint32_t framebuffer, Vector2Int size) = 0;
};

/// A resizable window, centred unless `position` (of its top left corner, in screen pixels) is given. Its events are
/// left in SDL's queue for engine/input. Throws GraphicsError.
std::unique_ptr<Surface> OpenWindow(const std::string& title, Vector2Int size,
                                    std::optional<Vector2Int> position = std::nullopt);

/// Needs no display. Throws GraphicsError.
std::unique_ptr<Surface> OpenOffscreen(Vector2Int size);

}  // namespace qv::render
