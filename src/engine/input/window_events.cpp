/*
 * Carries SDL's events into the engine's input state and the engine's cursor settings back to SDL.
 * Each pump first applies the cursor, then drains the queue, and OnEvent hands each event to a
 * small handler that converts it. Handlers turn SDL's top-left origin into a bottom-left one
 * before they call `inject`; focus, pause and quit go to `FrameLoop` instead. The last cursor
 * image and the pause state are kept in function statics, so they are shared by all windows and
 * last as long as the process.
 */
#include "engine/input/window_events.h"

#include "engine/base/sdl_functions.h"
#include "engine/input/cursor.h"
#include "engine/input/inject.h"
#include "engine/input/sdl_keys.h"
#include "engine/math/scalar.h"
#include "engine/scene/frame_loop.h"

namespace qv::input {
namespace {

constexpr int kBitsPerPixel = 32;

// Gives 0 by 0 when the id no longer names a window, for instance when an event outlives it.
Vector2 WindowSize(uint32_t windowId) {
    int width = 0, height = 0;
    if (SDL_Window* window = Sdl().SDL_GetWindowFromID(windowId)) {
        Sdl().SDL_GetWindowSize(window, &width, &height);
    }
    return {static_cast<float>(width), static_cast<float>(height)};
}

/// SDL counts rows from the top.
Vector2 FromBottomLeft(uint32_t windowId, int x, int y) {
    // Pixel rows run from 0 to height - 1, hence the 1: in a window 600 high, row 0 becomes 599
    // and row 599 becomes 0.
    return {static_cast<float>(x), WindowSize(windowId).y - 1 - static_cast<float>(y)};
}

// Serves keyboard and mouse alike, since mouse buttons are key codes too. The repeats that SDL
// sends for a held key are not filtered out here and arrive as further presses.
void SetKey(KeyCode key, uint8_t state) {
    state == SDL_PRESSED ? inject::Press(key) : inject::Release(key);
}

void OnMouseMotion(const SDL_MouseMotionEvent& event) {
    // The relative motion needs only its sign turned, as a difference does not depend on the
    // origin.
    inject::MouseTo(FromBottomLeft(event.windowID, event.x, event.y),
                    {static_cast<float>(event.xrel), static_cast<float>(-event.yrel)});
}

void OnMouseButton(const SDL_MouseButtonEvent& event) {
    // The pointer is moved first, so that the press is injected when the position is already that
    // of the click.
    inject::MouseTo(FromBottomLeft(event.windowID, event.x, event.y), {});
    SetKey(MouseButtonFromSdl(event.button), event.state);
}

void OnFinger(const SDL_TouchFingerEvent& event, TouchPhase phase) {
    // SDL gives finger positions as fractions of the window: (0.5, 0.25) in a window of 800 by 600
    // becomes (400, 450).
    const Vector2 position = Vector2::Scale({event.x, 1 - event.y}, WindowSize(event.windowID));
    inject::Finger(event.fingerId, phase, position, event.pressure);
}

void OnWindow(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: return FrameLoop::FocusChanged().EmitGuarded(true);
        // Keys let go while another window has the focus are not reported to this one, so
        // everything is released here, before listeners hear of the loss.
        case SDL_WINDOWEVENT_FOCUS_LOST: inject::ReleaseAll(); return FrameLoop::FocusChanged().EmitGuarded(false);
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: {
            // "Restored" also ends being maximised, and a maximised window comes back without it.
            static bool paused = false;
            const bool minimised = event.event == SDL_WINDOWEVENT_MINIMIZED;
            // Emits only on a change: minimising emits true, coming back emits false, and a later
            // "restored" that merely ends being maximised finds `paused` false already and emits
            // nothing.
            if (std::exchange(paused, minimised) != minimised) {
                FrameLoop::PauseChanged().EmitGuarded(minimised);
            }
        }
    }
}

void OnEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: return SetKey(KeyFromSdl(event.key.keysym), event.key.state);
        case SDL_TEXTINPUT: return inject::Text(event.text.text);
        case SDL_TEXTEDITING: return inject::Composition(event.edit.text);
        case SDL_MOUSEMOTION: return OnMouseMotion(event.motion);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return OnMouseButton(event.button);
        case SDL_MOUSEWHEEL: return inject::Scroll({event.wheel.preciseX, event.wheel.preciseY});
        case SDL_FINGERDOWN: return OnFinger(event.tfinger, TouchPhase::Began);
        case SDL_FINGERMOTION: return OnFinger(event.tfinger, TouchPhase::Moved);
        case SDL_FINGERUP: return OnFinger(event.tfinger, TouchPhase::Ended);
        case SDL_WINDOWEVENT: return OnWindow(event.window);
        case SDL_QUIT: return FrameLoop::RequestQuit();
    }
}

SDL_Cursor* MakeCursor(const CursorImage& image) {
    // The surface borrows the image's pixels without copying them, and SDL only reads them here,
    // which is what makes the const_cast acceptable. The cursor gets its own copy, so the surface
    // can be freed at once.
    SDL_Surface* surface =
        Sdl().SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Color32*>(image.pixels.data()), image.size.x, image.size.y,
                                                 kBitsPerPixel, image.size.x * sizeof(Color32), SDL_PIXELFORMAT_RGBA32);
    SDL_Cursor* cursor = Sdl().SDL_CreateColorCursor(surface, image.hotSpot.x, image.hotSpot.y);
    Sdl().SDL_FreeSurface(surface);
    return cursor;
}

void ApplyCursor() {
    static std::shared_ptr<const CursorImage> shown;
    // Images are compared by pointer, so pixels changed in place would go unnoticed. Holding the
    // shared pointer keeps the old address from being reused by a new image, which would then look
    // unchanged.
    if (const auto image = GetCursorImage(); std::exchange(shown, image) != image) {
        Sdl().SDL_FreeCursor(Sdl().SDL_GetCursor());  // Falls back on the default cursor, which this never frees.
        // A null cursor only makes SDL redraw the current one, which is the default after the line
        // above.
        Sdl().SDL_SetCursor(image ? MakeCursor(*image) : nullptr);
    }
    // SDL itself does nothing when a setting is as it was.
    Sdl().SDL_ShowCursor(IsCursorVisible() ? SDL_ENABLE : SDL_DISABLE);
    Sdl().SDL_SetRelativeMouseMode(GetCursorLock() == CursorLock::Locked ? SDL_TRUE : SDL_FALSE);
    const std::optional<Vector2> warp = TakeCursorWarp();
    // Grabbing and warping need a window; a warp taken while none has the keyboard focus is
    // dropped.
    if (SDL_Window* window = Sdl().SDL_GetKeyboardFocus()) {
        Sdl().SDL_SetWindowMouseGrab(window, GetCursorLock() == CursorLock::Confined ? SDL_TRUE : SDL_FALSE);
        int width = 0;
        int height = 0;
        Sdl().SDL_GetWindowSize(window, &width, &height);
        if (warp) Sdl().SDL_WarpMouseInWindow(window, RoundToInt(warp->x), height - RoundToInt(warp->y));
    }
}

}  // namespace

void PumpWindowEvents() {
    if (!SdlWasInit(SDL_INIT_VIDEO)) {
        return;
    }
    // Runs before the events, so cursor changes that listeners make while the queue is drained
    // take effect at the next call.
    ApplyCursor();
    for (SDL_Event event; Sdl().SDL_PollEvent(&event);) {
        OnEvent(event);
    }
}

Subscription PumpWindowEventsEachFrame() {
    return inject::Polling().Connect(PumpWindowEvents);
}

}  // namespace qv::input
