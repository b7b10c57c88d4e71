#pragma once

#include <cstdint>

#include "engine/math/quaternion.h"

namespace qv::StartSpawnHelper {

inline constexpr Vector3 DefaultStartPos{0, 5, 0};

struct StartPos {
    Vector3 position = DefaultStartPos;
    Quaternion rotation;
    /// In seconds.
    float forceFiledDuration = 0;
};

/// Where a character starts: at a random spot on the spawn point with that GUID (-1 for none) or else on the first open
/// one. The editor's two quick ways to play start at the camera; `immediatelyPlay` only once, and becomes `normalPlay`.
StartPos GetStartPos(int32_t spawnGuid, int32_t owner);

}  // namespace qv::StartSpawnHelper
