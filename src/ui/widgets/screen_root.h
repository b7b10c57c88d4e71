#pragma once

#include <cstdint>

namespace qv {

class Node;

/// The node "GameUIRoot" of a world, which the widgets without a widget above them hang under: a rectangle that fills
/// "UIRoot", the screen canvas at the root of the world's scene. Both are made on first use, and made again once
/// "GameUIRoot" was destroyed.
Node& UiScreenRoot(int32_t owner);

}  // namespace qv
