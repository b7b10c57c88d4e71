#pragma once

#include <LinearMath/btTransform.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/math/bounds.h"
#include "engine/math/quaternion.h"

// Bullet's arithmetic has no handedness of its own, so values cross over unchanged.
namespace qv::physics::internal {

/// No coordinate or size is larger than this, in metres.
inline constexpr float kMaxCoordinate = 1e7f;

/// No force, torque, stiffness or mass is larger than this, so that products of two still fit a float.
inline constexpr float kMaxMagnitude = 1e15f;

inline btVector3 Splat(float value) {
    return {value, value, value};
}

inline btVector3 ToBullet(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBullet(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline btTransform ToBullet(Vector3 position, Quaternion rotation) {
    return btTransform(ToBullet(rotation), ToBullet(position));
}
inline Vector3 FromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion FromBullet(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

/// Clamps a number from outside; NaN becomes the allowed value nearest to zero.
inline float Limited(float value, float low, float high) {
    return std::clamp(std::isnan(value) ? 0 : value, low, high);
}
inline float Limited(float value, float limit) {
    return Limited(value, -limit, limit);
}
inline Vector3 Limited(Vector3 v, float limit) {
    return {Limited(v.x, limit), Limited(v.y, limit), Limited(v.z, limit)};
}
inline float NonNegative(float value) {
    return Limited(value, 0, kMaxMagnitude);
}

/// False for NaN too.
inline bool IsInRange(Vector3 v) {
    return std::abs(v.x) <= kMaxCoordinate && std::abs(v.y) <= kMaxCoordinate && std::abs(v.z) <= kMaxCoordinate;
}

inline btVector3 NormalizedOr(const btVector3& v, const btVector3& fallback) {
    constexpr float kShortestSquared = 1e-24f;
    const float squared = v.length2();
    return squared > kShortestSquared && std::isfinite(squared) ? v / std::sqrt(squared) : fallback;
}

/// The axis of a rotation times its angle in radians, the short way round.
inline btVector3 RotationVector(const btQuaternion& q) {
    const btVector3 axis = btVector3(q.x(), q.y(), q.z()) * Sign(q.w());
    const float sine = axis.length();
    return sine > SIMD_EPSILON ? axis * (2 * std::atan2(sine, std::abs(q.w())) / sine) : axis * 2;
}

struct Interval {
    float from;
    float to;
};

struct Aabb {
    btVector3 min;
    btVector3 max;

    static Aabb Around(const btVector3& center, const btVector3& extents) {
        return {center - extents, center + extents};
    }

    btVector3 Center() const { return (min + max) * 0.5f; }
    btVector3 Extents() const { return (max - min) * 0.5f; }
    Aabb Grown(const btVector3& by) const { return {min - by, max + by}; }
    Aabb Scaled(const btVector3& scale) const { return Around(Center() * scale, Extents() * scale.absolute()); }
    Aabb Transformed(const btTransform& pose) const {
        return Around(pose * Center(), pose.getBasis().absolute() * Extents());
    }

    /// The part of a ray that lies inside.
    std::optional<Interval> Clip(const btVector3& origin, const btVector3& direction, float length) const {
        Interval inside{0, length};
        for (int axis = 0; axis < 3; ++axis) {
            if (direction[axis] == 0) {
                if (origin[axis] < min[axis] || origin[axis] > max[axis]) return std::nullopt;
                continue;
            }
            const float atMin = (min[axis] - origin[axis]) / direction[axis];
            const float atMax = (max[axis] - origin[axis]) / direction[axis];
            inside = {std::max(inside.from, std::min(atMin, atMax)), std::min(inside.to, std::max(atMin, atMax))};
        }
        return inside.from <= inside.to ? std::optional(inside) : std::nullopt;
    }
};

inline Bounds FromBullet(const Aabb& box) {
    return Bounds::FromMinMax(FromBullet(box.min), FromBullet(box.max));
}

}  // namespace qv::physics::internal
