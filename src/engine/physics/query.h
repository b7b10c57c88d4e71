#pragma once

#include <cstddef>
#include <cstdint>
#include <variant>

#include "engine/math/quaternion.h"
#include "engine/math/ray.h"

namespace qv::physics {

class Body;
class Collider;

inline constexpr int32_t kAllLayers = -1;
/// Every layer but number 2, which is kept for what queries should pass through.
inline constexpr int32_t kDefaultQueryLayers = ~(1 << 2);

/// No query returns more results than this.
inline constexpr size_t kMaxQueryResults = 1000;

enum class Triggers : uint8_t { Hit, Ignore };

/// Which colliders a query sees.
struct QueryFilter {
    int32_t layers = kDefaultQueryLayers;  ///< One bit a layer.
    Triggers triggers = Triggers::Hit;
};

/// Where a cast met a collider. The pointers are good for this frame only.
struct Hit {
    Collider* collider = nullptr;
    Body* body = nullptr;  ///< Null for a static collider.
    Vector3 point;
    Vector3 normal;  ///< Out of the collider.
    float distance = 0;
};

struct Sphere {
    Vector3 center;
    float radius = 0;
};

struct Box {
    Vector3 center;
    Vector3 halfExtents;
    Quaternion rotation;
};

/// All that lies within `radius` of a segment.
struct Capsule {
    Vector3 from;
    Vector3 to;
    float radius = 0;
};

/// A shape in world space to ask about.
using Volume = std::variant<Sphere, Box, Capsule>;

}  // namespace qv::physics
