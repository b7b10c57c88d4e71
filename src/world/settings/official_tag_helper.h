#pragma once

#include <cstdint>

#include "core/scene_format/enums/object_enums.h"

namespace qv::OfficialTagHelper {

/// The world's game-settings flag for an official template type: false without game settings and for a type
/// outside JoyStick to Score_ServerScript. Only the game process's choice of templates decides what is added; this
/// reading differs from it for FirstSight, VitrualStick and Animate.
bool GetInnerProcessProperty(OfficialTagType type, int32_t owner);

}  // namespace qv::OfficialTagHelper
