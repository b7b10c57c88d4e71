#pragma once

// For the engine's sources alone, as it brings in the SDL headers.

#include <SDL.h>

// SDL_syswm.h would bring the window system's headers, and their macros, into every source that includes this one.
struct SDL_SysWMinfo;
extern "C" DECLSPEC SDL_bool SDLCALL SDL_GetWindowWMInfo(SDL_Window* window, SDL_SysWMinfo* info);

#include "engine/base/shared_library.h"

namespace qv {

/// The functions of SDL that the program calls.
struct SdlFunctions {
    SharedLibrary library{QV_SDL2_2_0_LIBRARY};
    QV_LIBRARY_FUNCTION(library, SDL_CreateColorCursor);
    QV_LIBRARY_FUNCTION(library, SDL_CreateRGBSurfaceWithFormatFrom);
    QV_LIBRARY_FUNCTION(library, SDL_CreateWindow);
    QV_LIBRARY_FUNCTION(library, SDL_DestroyWindow);
    QV_LIBRARY_FUNCTION(library, SDL_FreeCursor);
    QV_LIBRARY_FUNCTION(library, SDL_FreeSurface);
    QV_LIBRARY_FUNCTION(library, SDL_GL_CreateContext);
    QV_LIBRARY_FUNCTION(library, SDL_GL_DeleteContext);
    QV_LIBRARY_FUNCTION(library, SDL_GL_GetDrawableSize);
    QV_LIBRARY_FUNCTION(library, SDL_GL_SetAttribute);
    QV_LIBRARY_FUNCTION(library, SDL_GL_SetSwapInterval);
    QV_LIBRARY_FUNCTION(library, SDL_GL_SwapWindow);
    QV_LIBRARY_FUNCTION(library, SDL_GetClipboardText);
    QV_LIBRARY_FUNCTION(library, SDL_GetCurrentDisplayMode);
    QV_LIBRARY_FUNCTION(library, SDL_GetCurrentVideoDriver);
    QV_LIBRARY_FUNCTION(library, SDL_GetCursor);
    QV_LIBRARY_FUNCTION(library, SDL_GetDisplayDPI);
    QV_LIBRARY_FUNCTION(library, SDL_GetDisplayMode);
    QV_LIBRARY_FUNCTION(library, SDL_GetError);
    QV_LIBRARY_FUNCTION(library, SDL_GetHint);
    QV_LIBRARY_FUNCTION(library, SDL_GetKeyboardFocus);
    QV_LIBRARY_FUNCTION(library, SDL_GetNumDisplayModes);
    QV_LIBRARY_FUNCTION(library, SDL_GetPowerInfo);
    QV_LIBRARY_FUNCTION(library, SDL_GetWindowDisplayIndex);
    QV_LIBRARY_FUNCTION(library, SDL_GetWindowFlags);
    QV_LIBRARY_FUNCTION(library, SDL_GetWindowFromID);
    QV_LIBRARY_FUNCTION(library, SDL_GetWindowSize);
    QV_LIBRARY_FUNCTION(library, SDL_DisableScreenSaver);
    QV_LIBRARY_FUNCTION(library, SDL_InitSubSystem);
    QV_LIBRARY_FUNCTION(library, SDL_IsTextInputActive);
    QV_LIBRARY_FUNCTION(library, SDL_MaximizeWindow);
    QV_LIBRARY_FUNCTION(library, SDL_MinimizeWindow);
    QV_LIBRARY_FUNCTION(library, SDL_PollEvent);
    QV_LIBRARY_FUNCTION(library, SDL_QuitSubSystem);
    QV_LIBRARY_FUNCTION(library, SDL_SetClipboardText);
    QV_LIBRARY_FUNCTION(library, SDL_SetCursor);
    QV_LIBRARY_FUNCTION(library, SDL_SetRelativeMouseMode);
    QV_LIBRARY_FUNCTION(library, SDL_SetTextInputRect);
    QV_LIBRARY_FUNCTION(library, SDL_SetWindowFullscreen);
    QV_LIBRARY_FUNCTION(library, SDL_SetWindowMouseGrab);
    QV_LIBRARY_FUNCTION(library, SDL_SetWindowSize);
    QV_LIBRARY_FUNCTION(library, SDL_SetWindowTitle);
    QV_LIBRARY_FUNCTION(library, SDL_GetWindowWMInfo);
    QV_LIBRARY_FUNCTION(library, SDL_ShowCursor);
    QV_LIBRARY_FUNCTION(library, SDL_StartTextInput);
    QV_LIBRARY_FUNCTION(library, SDL_StopTextInput);
    QV_LIBRARY_FUNCTION(library, SDL_WarpMouseInWindow);
    QV_LIBRARY_FUNCTION(library, SDL_WasInit);
    QV_LIBRARY_FUNCTION(library, SDL_free);
};

/// Opened by the first window, clipboard or power query of the process, so that the room server, which has none, maps
/// neither SDL nor the display and sound libraries behind it. Throws std::runtime_error where SDL is not installed.
const SdlFunctions& Sdl();

/// SDL_WasInit without loading SDL: a process that has not loaded it has started none of its parts.
Uint32 SdlWasInit(Uint32 flags);

}  // namespace qv
