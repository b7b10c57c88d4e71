#pragma once

#include <cstdint>

namespace qv::physics {

/// How two surfaces' coefficients become one. Where the surfaces disagree, the later mode in this list is used.
enum class Combine : uint8_t { Average, Minimum, Multiply, Maximum };

/// The surface of a collider.
struct Material {
    float staticFriction = 0.6f;
    float dynamicFriction = 0.6f;  ///< Takes over once the surfaces slide.
    float bounciness = 0;          ///< In [0, 1]. Impacts slower than 2 m/s never bounce.
    Combine frictionCombine = Combine::Average;
    Combine bounceCombine = Combine::Average;

    bool operator==(const Material&) const = default;
};

}  // namespace qv::physics
