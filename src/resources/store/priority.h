#pragma once

#include <cstdint>

namespace qv {

/// The order of downloads: a lower value starts first.
enum class PriorityEnum : int32_t {
    Frist = 0,
    Before = 1,
    SceneLoadDown = 2,
    Mesh = 3,
    UI = 4,
    Animation = 5,
    Material = 6,
    Texture = 7,
    String = 8,
    None = 9,
    Audio = 10,
    KnowAssetType = 11,
    After = 12,
    Count = 13,  ///< Not a priority.
};

}  // namespace qv
