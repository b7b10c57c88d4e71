/*
 * Passes text to and from SDL's clipboard once SDL's video part is initialised, and until then
 * keeps it in a string of this process.
 */
#include "engine/input/clipboard.h"

#include <memory>

#include "engine/base/sdl_functions.h"

namespace qv::input {
namespace {

std::string privateClipboard;

}  // namespace

std::string ClipboardText() {
    if (!SdlWasInit(SDL_INIT_VIDEO)) {
        return privateClipboard;
    }
    // The caller owns SDL's string, so it is released with SDL's own function after the copy.
    const std::unique_ptr<char, decltype(&SDL_free)> text(Sdl().SDL_GetClipboardText(), Sdl().SDL_free);
    return text ? text.get() : "";
}

void SetClipboardText(const std::string& utf8) {
    if (SdlWasInit(SDL_INIT_VIDEO)) {
        Sdl().SDL_SetClipboardText(utf8.c_str());
    } else {
        privateClipboard = utf8;
    }
}

}  // namespace qv::input
