#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "engine/math/rect.h"
#include "engine/math/vector2.h"

namespace qv {

/// What input needs to know of the user interface and the editor.
struct InputHooks {
    static InputHooks& Get();

    /// Whether a widget lies under that finger or, without one, under the mouse. The interface's widgets answer it.
    std::function<bool(std::optional<int32_t> fingerId)> isPointerOverUi = [](auto) { return false; };
    /// Where the caret of the text field that has the keyboard stands, in pixels; none while no field has it.
    std::function<std::optional<Vector2>()> focusedCaret = [] { return std::nullopt; };
    /// While the cursor is locked the interface draws a picture in its place: whether it shows, and where, in pixels
    /// from the screen's bottom left.
    std::function<void(bool shown, Vector2 position)> showCursorImage = [](bool, Vector2) {};

    /// The part of the window in which Studio shows the game, in pixels; nothing for all of it. The editor keeps both.
    std::optional<Rect> studioGameView;
    /// Studio is playing, and its scene view is the window in use.
    bool isStudioPlayingInSceneView = false;

    /// Where the game is shown.
    Rect GameView() const;
};

}  // namespace qv
