/*
 * Steps a body's quantised motion forward under gravity and drag, one axis at a time. Values are
 * widened to 26 fractional bits, stepped, rounded to a coarser grid after each step and narrowed
 * again at the end. Nothing is kept between calls, so the result depends on the arguments alone.
 */
#include "net/stream/state/prediction.h"

#include <algorithm>

namespace qv::PySyncPrediction {
namespace {

/// Wraps, where a baseline that a peer has pushed out of range would overflow.
constexpr Fixed Multiply(Fixed a, Fixed b) {
    return static_cast<Fixed>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)) >> FixedPointFractionalBits;
}

constexpr Fixed kGravityStep = Multiply(FixedPointGravity, FixedPointDeltaTime);

/// Rounds to the grid of 1/1024 and clamps.
Fixed Settle(Fixed value, Fixed min, Fixed max) {
    // Halves go up, towards positive infinity: 1.5 grid steps become 2, and -1.5 become -1.
    return std::clamp((value + FixedPointQuantizeRound) & FixedPointQuantizeMask, min, max);
}

void PredictAxis(int numFrames, int32_t QuantizedVector::*axis, QuantizedMotion& motion) {
    const bool vertical = axis == &QuantizedVector::y;
    Fixed position = Fixed{motion.position.*axis} << FixedPointIntermediateBits;
    Fixed velocity = Fixed{motion.linear_velocity.*axis} << FixedPointIntermediateBits;
    Fixed spin = Fixed{motion.angular_velocity.*axis} << FixedPointIntermediateBits;
    for (int frame = 0; frame < numFrames; ++frame) {
        // The order matters to the bit: gravity, then drag, then a move by the new velocity before
        // that is rounded. From rest at 0, one vertical step gives -4/1024 m and -209/1024 m/s,
        // which leave as -256 and -13376.
        velocity = Multiply(vertical ? velocity - kGravityStep : velocity, FixedPointLinearDrag);
        position += Multiply(velocity, FixedPointDeltaTime);
        position = vertical ? Settle(position, FixedPointPositionMinimumY, FixedPointPositionMaximumY)
                            : Settle(position, FixedPointPositionMinimumXZ, FixedPointPositionMaximumXZ);
        velocity = Settle(velocity, FixedPointLinearVelocityMinimum, FixedPointLinearVelocityMaximum);
        spin = Settle(Multiply(spin, FixedPointAngularDrag), FixedPointAngularVelocityMinimum,
                      FixedPointAngularVelocityMaximum);
    }
    // After one step or more the low 16 bits are clear, so the shift loses nothing and the results
    // are multiples of 64. With no steps the start comes back unchanged.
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
