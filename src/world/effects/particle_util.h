#pragma once

#include <array>
#include <concepts>

#include "core/scene_format/records/effect_values.h"
#include "engine/effects/min_max_curve.h"

/// Turns the stored containers of a particle effect into the engine's values, and copies them deeply where a clone
/// must not share its curves with the original.
namespace qv::ParticleUtil {

/// pi / 180, in single precision.
inline constexpr float kDeg2Rad = 0.017453292f;

/// An unknown mode gives the constant 0. With `deg2Rad`, constants and multipliers turn from degrees to radians;
/// curve keys are never scaled.
effects::MinMaxCurve GetMinMaxCurveForParticleFourValueSwitch(const ParticleFourValueSwitch& switchValue, bool deg2Rad);

/// The x, y and z curves. With `swap` the two constants change places, so that the minimum comes from `Vector3Two`.
/// A curve mode whose curves or multipliers do not cover three axes gives nothing: the caller keeps what the engine
/// has.
std::optional<std::array<effects::MinMaxCurve, 3>> GetMinMaxCurvesForParticleFourVector3Switch(
    const ParticleFourVector3Switch& switchValue, bool deg2Rad, bool swap);

/// The per-axis size over lifetime; nothing where the mode is unknown or its curves do not cover three axes.
std::optional<std::array<effects::MinMaxCurve, 3>> GetMinMaxCurvesForMinoritySwitch(
    const ParticleNoLableMinorityVector3Switch& switchValue);

/// The keys of a stored gradient, in list order and unscaled. None stands for no keys at all, which draws white.
Gradient ToGradient(const std::shared_ptr<ColorGradient>& gradient);
Gradient ToGradient(const ColorGradient& gradient);

/// New gradients with the keys copied; a missing one stays missing.
ParticleFiveColorSwitch Clone(const ParticleFiveColorSwitch& value);
/// Always two new gradients.
ParticleTwoGradientSwitch Clone(const ParticleTwoGradientSwitch& value);
/// New curves holding the keys' times and values; the multipliers and the label stay shared.
ParticleFourVector3Switch Clone(const ParticleFourVector3Switch& value);
/// As the above, with the multipliers copied too.
ParticleNoLableMinorityVector3Switch Clone(const ParticleNoLableMinorityVector3Switch& value);

// Containers built from others, with every curve new. A multiplier of 0 or below counts as 1, and a curve that is
// missing or has no keys becomes one key of 1 at time 0.

/// The same value on every axis, or only on z with `onlyZ`; an unknown mode gives two curves per axis.
ParticleFourVector3Switch SingleToVec(const ParticleFourValueSwitch& singleValue, bool onlyZ);
/// The same value on every axis; an unknown mode gives two curves per axis.
ParticleNoLableMinorityVector3Switch MinoritySingleToVec(const ParticleMinorityValueSwitch& singleValue);
/// The same mode with both curves present and the constant and the multiplier filled in from each other.
ParticleFourValueSwitch CompletionParticleFourValueSwitch(const ParticleFourValueSwitch& component);

/// Equality as the containers and the older nested groups define it in their operators: numbers exactly, vectors
/// within 1e-10 squared, and curves, arrays and gradients by identity, never by their contents.
template <class Container>
    requires msgpack::HasFieldList<Container> && std::equality_comparable<Container>
bool Equals(const Container& a, const Container& b) {
    return a == b;
}

}  // namespace qv::ParticleUtil
