#pragma once

#include "core/scene_format/enums/ui_enums.h"

namespace qv {

/// The orientation that the game interface of the shown world asks for; horizontal without one.
ScreenOrientationType ShownOrientation();

}  // namespace qv
