/*
 * Maps floats to integer codes and back: vectors by a fixed scale, rotations by dropping the
 * largest component and rebuilding it from unit length. Values are rounded first and clamped to
 * the packet's ranges in a separate call, so a caller that is about to send must do both. Decoding
 * accepts arbitrary codes and falls back to the identity where they describe no rotation.
 */
#include "net/stream/state/snapshot.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/math/scalar.h"
#include "net/stream/state/sync_constants.h"

namespace qv {

QuantizedVector QuantizedVector::operator+(QuantizedVector other) const {
    // Widened to 64 bits, since a signed 32-bit overflow would be undefined; the cast back wraps,
    // so 2147483647 + 1 gives -2147483648.
    const auto add = [](int64_t a, int64_t b) { return static_cast<int32_t>(a + b); };
    return {add(x, other.x), add(y, other.y), add(z, other.z)};
}

QuantizedVector QuantizedVector::operator-(QuantizedVector other) const {
    const auto subtract = [](int64_t a, int64_t b) { return static_cast<int32_t>(a - b); };
    return {subtract(x, other.x), subtract(y, other.y), subtract(z, other.z)};
}

namespace PySyncSnapshot {
namespace {

using namespace PySyncContants;

// Not quite 1/sqrt(2) and sqrt(2), but the codes on the wire depend on exactly these.
constexpr float kComponentBound = 0.70710653f;
constexpr float kComponentRange = 1.4142131f;
constexpr float kCodeStep = 1.5259022e-05f;
constexpr float kMinSquaredLength = 1e-6f;

uint32_t EncodeComponent(float value) {
    // Zero lies midway between two codes and rounds up to 32768, which decodes to about 0.00001
    // rather than 0. The clamp matters for a rotation that is not of unit length, whose components
    // could otherwise need more than 16 bits.
    const int32_t code = FloorToInt((value + kComponentBound) / kComponentRange * float{RotationMaximum} + 0.5f);
    return static_cast<uint32_t>(std::clamp<int32_t>(code, RotationMinimum, RotationMaximum));
}

float DecodeComponent(uint32_t code) {
    return static_cast<float>(code) * kCodeStep * kComponentRange - kComponentBound;
}

QuantizedVector ClampAxes(QuantizedVector value, int32_t min, int32_t max) {
    return {std::clamp(value.x, min, max), std::clamp(value.y, min, max), std::clamp(value.z, min, max)};
}

}  // namespace

int32_t Quantize(float value) {
    // 0.1 m is 6553.6 units and becomes 6554. Adding a half before the floor makes -0.5 units 0,
    // not -1.
    return FloorToInt(value * float{UnitsPerMeter} + 0.5f);
}

QuantizedVector Quantize(Vector3 value) {
    return {Quantize(value.x), Quantize(value.y), Quantize(value.z)};
}

float Unquantize(int32_t value) {
    // A float holds 24 significant bits, so larger values are rounded: 268,435,455 comes back as
    // exactly 4096 m. Quantised again, that is one unit past the position range until it is
    // clamped.
    return static_cast<float>(value) / float{UnitsPerMeter};
}

Vector3 Unquantize(QuantizedVector value) {
    return {Unquantize(value.x), Unquantize(value.y), Unquantize(value.z)};
}

SmallestThree QuaternionToSmallestThree(Quaternion rotation) {
    std::array parts{rotation.x, rotation.y, rotation.z, rotation.w};
    // Of equals, the first wins.
    const auto largest = std::ranges::max_element(parts, {}, [](float part) { return std::abs(part); });
    const auto index = static_cast<uint32_t>(largest - parts.begin());
    // A quaternion and its negative are the same rotation. Flipping the signs so that the largest
    // part is positive lets it be dropped, because the decoder takes the positive root.
    const float sign = *largest < 0 ? -1.0f : 1.0f;
    // Closes the gap left by the largest part, so the other three stand in parts[0] to parts[2] in
    // their old order. Index and sign must be read before this, as the shift overwrites the place
    // `largest` points to. If w is the largest, nothing moves.
    std::shift_left(largest, parts.end(), 1);
    return {index, EncodeComponent(sign * parts[0]), EncodeComponent(sign * parts[1]),
            EncodeComponent(sign * parts[2])};
}

Quaternion SmallestThreeToQuaternion(SmallestThree code) {
    const float a = DecodeComponent(code.a);
    const float b = DecodeComponent(code.b);
    const float c = DecodeComponent(code.c);
    const float largest = std::sqrt(1 - a * a - b * b - c * c);
    // Row n puts the rebuilt component back at index n, with the other three in the order in which
    // the encoder left them.
    const Quaternion layouts[] = {{largest, a, b, c}, {a, largest, b, c}, {a, b, largest, c}, {a, b, c, largest}};
    if (code.largest >= std::size(layouts)) {
        return Quaternion::Identity();
    }
    const Quaternion q = layouts[code.largest];
    const float squaredLength = Quaternion::Dot(q, q);
    // Also catches the NaN of three components that leave no room for a fourth.
    if (!(squaredLength > kMinSquaredLength)) {
        return Quaternion::Identity();
    }
    // Scales away what rounding has added to or taken from the unit length.
    const float length = std::sqrt(squaredLength);
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

QuantizedVector ClampPosition(QuantizedVector position) {
    QuantizedVector clamped = ClampAxes(position, PositionMinimumXZ, PositionMaximumXZ);
    // The vertical range is narrower below, so y is clamped again from the input: -100,000,000
    // passes the horizontal bounds but becomes -67,108,864, which is -1024 m.
    clamped.y = std::clamp(position.y, PositionMinimumY, PositionMaximumY);
    return clamped;
}

QuantizedVector ClampLinearVelocity(QuantizedVector velocity) {
    return ClampAxes(velocity, LinearVelocityMinimum, LinearVelocityMaximum);
}

QuantizedVector ClampAngularVelocity(QuantizedVector velocity) {
    return ClampAxes(velocity, AngularVelocityMinimum, AngularVelocityMaximum);
}

}  // namespace PySyncSnapshot
}  // namespace qv
