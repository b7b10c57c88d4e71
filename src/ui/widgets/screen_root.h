#pragma once

#include <cstdint>

namespace qv {

class Node;

/// The node "GameUIRoot" of a world: a screen canvas at the root of the world's scene, which the widgets without a
/// widget above them hang under. It is made on first use, and made again once it was destroyed.
Node& UiScreenRoot(int32_t owner);

}  // namespace qv
