#pragma once

#include <cstdint>

namespace qv {

class Node;

namespace ui {
class Canvas;
}

/// The screen's interface is laid out for a landscape screen 720 units high, which a 1280 by 720 screen shows a
/// pixel each: others scale it by their height, so that what fits 1280 by 720 fits every landscape screen that is
/// at least as wide for its height, and grows with the screen.
void ScaleAsScreenInterface(ui::Canvas& canvas);

/// The node "GameUIRoot" of a world, which the widgets without a widget above them hang under: a rectangle that fills
/// "UIRoot", the screen canvas at the root of the world's scene. Both are made on first use, and made again once
/// "GameUIRoot" was destroyed.
Node& UiScreenRoot(int32_t owner);

}  // namespace qv
