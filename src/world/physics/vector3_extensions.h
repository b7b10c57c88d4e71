#pragma once

#include <string>

#include "engine/math/vector3.h"

/// Comparing and rounding vectors by decimal places.
namespace qv::Vector3Extensions {

/// Every axis is within the float epsilon of zero.
bool IsZero(Vector3 vec);
/// At least one axis is.
bool IsXYZZero(Vector3 vec);
/// No axis differs by more than one unit of that decimal place. A negative place counts as 0.
bool EqualApproximately(Vector3 one, Vector3 two, int32_t decimalPlace);
/// Halves go to the even neighbour. Throws std::out_of_range unless the place is in [0, 15].
Vector3 RoundDecimal(Vector3 vec, int32_t decimalPlace);
/// "x:1 y:2.5 z:3".
std::string PrintVec3(Vector3 vec);

}  // namespace qv::Vector3Extensions
