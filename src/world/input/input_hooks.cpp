/*
 * Answers where the game is shown: Studio's recorded view when there is one, otherwise the whole
 * screen, measured anew on each call.
 */
#include "world/input/input_hooks.h"

#include "core/runtime/app_service.h"
#include "engine/render/settings.h"

namespace qv {

InputHooks& InputHooks::Get() {
    static InputHooks hooks;
    return hooks;
}

Rect InputHooks::GameView() const {
    if (studioGameView && CoreFunction::IsStudioAppType()) return *studioGameView;
    const Vector2Int screen = render::ScreenSize();
    return {0, 0, static_cast<float>(screen.x), static_cast<float>(screen.y)};
}

}  // namespace qv
