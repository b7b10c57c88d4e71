#include "net/stream/state/prediction.h"

#include <algorithm>

#include "net/stream/state/sync_constants.h"

namespace qv::PySyncPrediction {
namespace {

using namespace PySyncContants;

/// A number with 26 fractional bits, ten more than a quantised value has.
using Fixed = int64_t;

constexpr int FixedPointFractionalBits = 26;
constexpr int FixedPointIntermediateBits = 10;
constexpr int FixedPointQuantizeBits = 16;
constexpr Fixed FixedPointOne = Fixed{1} << FixedPointFractionalBits;
constexpr Fixed FixedPointDeltaTime = FixedPointOne / PhysicsFrameRate;
/// 9.801 m/s^2.
constexpr Fixed FixedPointGravity = 657'734'016;
/// Factors per step.
constexpr Fixed FixedPointLinearDrag = 66'969'052;
constexpr Fixed FixedPointAngularDrag = 67'039'100;
constexpr Fixed FixedPointQuantizeMask = -(Fixed{1} << FixedPointQuantizeBits);
constexpr Fixed FixedPointQuantizeRound = Fixed{1} << (FixedPointQuantizeBits - 1);

/// Wraps, where a baseline that a peer has pushed out of range would overflow.
constexpr Fixed Multiply(Fixed a, Fixed b) {
    return static_cast<Fixed>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)) >> FixedPointFractionalBits;
}

constexpr Fixed kGravityStep = Multiply(FixedPointGravity, FixedPointDeltaTime);

/// Rounds to the grid of 1/1024 and clamps. The bounds are the wire's, taken as whole units: peers do the same.
Fixed Settle(Fixed value, int32_t min, int32_t max) {
    return std::clamp((value + FixedPointQuantizeRound) & FixedPointQuantizeMask, min * FixedPointOne,
                      max * FixedPointOne);
}

void PredictAxis(int numFrames, int32_t QuantizedVector::*axis, QuantizedMotion& motion) {
    const bool vertical = axis == &QuantizedVector::y;
    Fixed position = Fixed{motion.position.*axis} << FixedPointIntermediateBits;
    Fixed velocity = Fixed{motion.linear_velocity.*axis} << FixedPointIntermediateBits;
    Fixed spin = Fixed{motion.angular_velocity.*axis} << FixedPointIntermediateBits;
    for (int frame = 0; frame < numFrames; ++frame) {
        velocity = Multiply(vertical ? velocity - kGravityStep : velocity, FixedPointLinearDrag);
        position += Multiply(velocity, FixedPointDeltaTime);
        position = vertical ? Settle(position, PositionMinimumY, PositionMaximumY)
                            : Settle(position, PositionMinimumXZ, PositionMaximumXZ);
        velocity = Settle(velocity, LinearVelocityMinimum, LinearVelocityMaximum);
        spin = Settle(Multiply(spin, FixedPointAngularDrag), AngularVelocityMinimum, AngularVelocityMaximum);
    }
    motion.position.*axis = static_cast<int32_t>(position >> FixedPointIntermediateBits);
    motion.linear_velocity.*axis = static_cast<int32_t>(velocity >> FixedPointIntermediateBits);
    motion.angular_velocity.*axis = static_cast<int32_t>(spin >> FixedPointIntermediateBits);
}

}  // namespace

QuantizedMotion PredictBallistic(int numFrames, const QuantizedMotion& start) {
    QuantizedMotion motion = start;
    for (const auto axis : {&QuantizedVector::x, &QuantizedVector::y, &QuantizedVector::z}) {
        PredictAxis(numFrames, axis, motion);
    }
    return motion;
}

}  // namespace qv::PySyncPrediction
