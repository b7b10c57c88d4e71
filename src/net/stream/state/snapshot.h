#pragma once

#include <cstdint>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace qv {

/// A vector in 1/65536 of its unit. Sums and differences wrap, because they are taken of what peers send.
struct QuantizedVector {
    int32_t x = 0, y = 0, z = 0;

    bool operator==(const QuantizedVector&) const = default;
    QuantizedVector operator+(QuantizedVector other) const;
    QuantizedVector operator-(QuantizedVector other) const;
};

/// A rotation as the index of its largest component (x, y, z, w) and 16-bit codes of the other three.
struct SmallestThree {
    uint32_t largest = 0, a = 0, b = 0, c = 0;

    bool operator==(const SmallestThree&) const = default;
};

/// Turns engine values into the integers of the physics-sync stream and back. Every peer must round alike.
namespace PySyncSnapshot {

/// Halves round up; what is out of range saturates, and NaN gives 0.
int32_t Quantize(float value);
QuantizedVector Quantize(Vector3 value);
float Unquantize(int32_t value);
Vector3 Unquantize(QuantizedVector value);

SmallestThree QuaternionToSmallestThree(Quaternion rotation);
/// Codes that are no rotation give the identity.
Quaternion SmallestThreeToQuaternion(SmallestThree code);

/// These bring each axis into the range that a packet can carry.
[[nodiscard]] QuantizedVector ClampPosition(QuantizedVector position);
[[nodiscard]] QuantizedVector ClampLinearVelocity(QuantizedVector velocity);
[[nodiscard]] QuantizedVector ClampAngularVelocity(QuantizedVector velocity);

}  // namespace PySyncSnapshot
}  // namespace qv
