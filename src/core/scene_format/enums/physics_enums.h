#pragma once

#include <cstdint>

// Files and messages store these values as numbers: append, never renumber.

namespace qv {

enum class PhysicMatType : int32_t { None = -1, Default = 1 };

enum class PhysicEffectType : int32_t { None, Explosion };

/// What the throttle of a vehicle controls.
enum class PowerModeType : int32_t { Speed, Force, Torque };

enum class CollisionDetection : int32_t { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };

enum class BodyInterpolation : int32_t { None, Interpolate, Extrapolate };

/// A bit set of the frozen axes of a rigid body.
enum class BodyConstraints : int32_t {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};

/// Whether a push lasts or is instant, and whether mass matters to it.
enum class ForceKind : int32_t { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

}  // namespace qv
