#pragma once

#include <functional>

#include "engine/math/vector2.h"
#include "engine/scene/signal.h"

namespace qv {
class Behaviour;
}  // namespace qv

namespace qv::ui {

/// A pointer event as an immediate-mode interface sees it: in pixels from the screen's top left, y down.
struct GuiEvent {
    enum class Type { MouseDown, MouseUp, MouseDrag };

    Type type = Type::MouseDown;
    Vector2 mousePosition;
    int button = 0;  ///< 0 left, 1 right, 2 middle.
};

/// The second pointer stream: each frame, after the behaviours' late updates, every listener hears each press,
/// release and move of a held mouse button, wherever the pointer is and whatever lies under it. The interface's
/// event system, which hits elements, is apart from it.
class GuiEvents {
public:
    /// The stream; listening starts it.
    static Signal<const GuiEvent&>& Stream();
};

/// Calls `call` after `delay` seconds of game time and then every `interval` seconds, while `owner` is active and
/// enabled, until `owner` is destroyed. A frame longer than the interval makes one call, not several.
void InvokeRepeating(Behaviour& owner, std::function<void()> call, double delay, double interval);

}  // namespace qv::ui
