#include "engine/input/clipboard.h"

#include <SDL.h>

#include <memory>

namespace qv::input {
namespace {

std::string privateClipboard;

}  // namespace

std::string ClipboardText() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        return privateClipboard;
    }
    const std::unique_ptr<char, decltype(&SDL_free)> text(SDL_GetClipboardText(), SDL_free);
    return text ? text.get() : "";
}

void SetClipboardText(const std::string& utf8) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_SetClipboardText(utf8.c_str());
    } else {
        privateClipboard = utf8;
    }
}

}  // namespace qv::input
