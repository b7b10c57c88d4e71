#include "engine/base/sdl_functions.h"

#include <atomic>

namespace qv {
namespace {

std::atomic<bool> opened = false;

}  // namespace

const SdlFunctions& Sdl() {
    const SdlFunctions& functions = OpenedLibrary<SdlFunctions>();
    static const bool marked = (opened = true);
    static_cast<void>(marked);
    return functions;
}

Uint32 SdlWasInit(Uint32 flags) {
    // A process that has not loaded SDL, through this table or otherwise, has started none of it.
    return opened || SharedLibrary::IsLoaded(QV_SDL2_2_0_LIBRARY) ? Sdl().SDL_WasInit(flags) : 0;
}

}  // namespace qv
