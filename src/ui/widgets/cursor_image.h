#pragma once

#include "engine/math/vector2.h"

namespace qv {

/// Shows or hides the picture that stands in for the system's cursor while it is locked: half the size of its
/// texture, centred at `position`, in pixels from the screen's bottom left. It never takes the pointer's hits.
void ShowCursorImage(bool shown, Vector2 position);

}  // namespace qv
