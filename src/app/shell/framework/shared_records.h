#pragma once

#include <any>
#include <string>
#include <utility>

#include "engine/math/vector3.h"

namespace qv {

/// A named notice with a value, for the application's Lua modules.
struct NotiData {
    NotiData(std::string name, std::any param) : evName(std::move(name)), evParam(std::move(param)) {}

    std::string evName;
    std::any evParam;
};

/// The nine anchor points of a unit rectangle, with z 0.
namespace Pivot {

inline constexpr Vector3 LeftTop{0, 1, 0};
inline constexpr Vector3 MiddleTop{0.5f, 1, 0};
inline constexpr Vector3 RightTop{1, 1, 0};
inline constexpr Vector3 LeftMiddle{0, 0.5f, 0};
inline constexpr Vector3 Middle{0.5f, 0.5f, 0};
inline constexpr Vector3 RightMiddle{1, 0.5f, 0};
inline constexpr Vector3 LeftBottom{0, 0, 0};
inline constexpr Vector3 MiddleBottom{0.5f, 0, 0};
inline constexpr Vector3 RightBottom{1, 0, 0};

}  // namespace Pivot

}  // namespace qv
