#pragma once

#include <cstdint>

#include "net/stream/state/rigid_body_state.h"
#include "net/stream/state/sync_constants.h"

namespace qv::PySyncPrediction {

/// A number with 26 fractional bits, ten more than a quantised value has: 1.0 is a metre, a metre per second or a
/// radian per second.
using Fixed = int64_t;

inline constexpr int FixedPointFractionalBits = 26;
/// Between a quantised value and its fixed-point form.
inline constexpr int FixedPointIntermediateBits = 10;
/// Cleared by the rounding of each step.
inline constexpr int FixedPointQuantizeBits = 16;
inline constexpr Fixed FixedPointOne = Fixed{1} << FixedPointFractionalBits;
inline constexpr Fixed FixedPointOneHalf = FixedPointOne / 2;
/// One physics step.
inline constexpr Fixed FixedPointDeltaTime = FixedPointOne / PySyncContants::PhysicsFrameRate;
/// 9.801 m/s^2.
inline constexpr Fixed FixedPointGravity = 657'734'016;
/// Factors per step.
inline constexpr Fixed FixedPointLinearDrag = 66'969'052;
inline constexpr Fixed FixedPointAngularDrag = 67'039'100;
inline constexpr Fixed FixedPointQuantizeMask = -(Fixed{1} << FixedPointQuantizeBits);
inline constexpr Fixed FixedPointQuantizeRound = Fixed{1} << (FixedPointQuantizeBits - 1);
/// The wire's bounds, as whole units: peers clamp the same.
inline constexpr Fixed FixedPointPositionMinimumXZ = PySyncContants::PositionMinimumXZ * FixedPointOne;
inline constexpr Fixed FixedPointPositionMaximumXZ = PySyncContants::PositionMaximumXZ * FixedPointOne;
inline constexpr Fixed FixedPointPositionMinimumY = PySyncContants::PositionMinimumY * FixedPointOne;
inline constexpr Fixed FixedPointPositionMaximumY = PySyncContants::PositionMaximumY * FixedPointOne;
inline constexpr Fixed FixedPointLinearVelocityMinimum = PySyncContants::LinearVelocityMinimum * FixedPointOne;
inline constexpr Fixed FixedPointLinearVelocityMaximum = PySyncContants::LinearVelocityMaximum * FixedPointOne;
inline constexpr Fixed FixedPointAngularVelocityMinimum = PySyncContants::AngularVelocityMinimum * FixedPointOne;
inline constexpr Fixed FixedPointAngularVelocityMaximum = PySyncContants::AngularVelocityMaximum * FixedPointOne;

/// The motion after `numFrames` physics steps under gravity and drag. Integer arithmetic only, so that a sender and a
/// receiver who start from the same baseline agree to the bit.
QuantizedMotion PredictBallistic(int numFrames, const QuantizedMotion& start);

}  // namespace qv::PySyncPrediction
