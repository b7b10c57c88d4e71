/*
 * Turns a curve number and a time into the fraction of the way. A family is stored as its "in"
 * shape alone, and Shaped mirrors that into the out and in-out forms. Ease maps the number to
 * family and shape and handles linear, flash, zero and random apart. `t` must stay within 0 to 1,
 * since the circular curve takes the root of 1 - t * t.
 */
#include "world/rendering/tween/easing.h"

#include <array>
#include <random>

#include "engine/math/scalar.h"

namespace qv {
namespace {

using Curve = float (*)(float);

enum Shape { In, Out, InOut, kShapeCount };

constexpr int32_t kLinear = 1;
constexpr int32_t kFirstFamily = 2;
constexpr int32_t kFlash = 32;
constexpr int32_t kZero = 36;
constexpr int32_t kRandom = 37;

template <int Exponent>
float Power(float t) {
    return std::pow(t, float{Exponent});
}

float Elastic(float t) {
    constexpr float kPeriod = 0.3f;
    // At 0 the formula would give about -0.0005, so the start is set by hand.
    return t == 0 ? 0 : std::exp2(10 * (t - 1)) * std::cos((t - 1) * 2 * kPi / kPeriod);
}

float Back(float t) {
    constexpr float kOvershoot = 1.70158f;  // By a tenth of the way.
    return t * t * ((kOvershoot + 1) * t - kOvershoot);
}

/// A ball that is dropped and bounces three times, each time half as fast, played backwards.
float Bounce(float t) {
    float time = (1 - t) * 2.75f;
    float halfWidth = 1;
    // The lower bound ends the loop in the last bounce: t = 0 goes through 2.75, 1.25 and 0.5 to
    // 0.125 at a half width of 0.125, which gives a height of 0.
    while (time > halfWidth && halfWidth > 0.125f) {
        time -= halfWidth * 1.5f;
        halfWidth /= 2;
    }
    return halfWidth * halfWidth - time * time;
}

/// The "in" shape of each family.
constexpr std::array<Curve, 10> kFamilies = {
    [](float t) { return 1 - std::cos(t * kPi / 2); },
    &Power<2>,
    &Power<3>,
    &Power<4>,
    &Power<5>,
    [](float t) { return t == 0 ? 0 : std::exp2(10 * (t - 1)); },
    [](float t) { return 1 - std::sqrt(1 - t * t); },
    &Elastic,
    &Back,
    &Bounce,
};

float Shaped(Curve in, int shape, float t) {
    switch (shape) {
        case In: return in(t);
        case Out: return 1 - in(1 - t);
        default: return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
    }
}

}  // namespace

float Ease(int32_t ease, float t) {
    if (ease == kLinear) return t;
    if (ease >= kFirstFamily && ease < kFlash) {
        // Number 9 gives 7: 7 / 3 = 2 is cubic, and 7 % 3 = 1 is Out.
        return Shaped(kFamilies[(ease - kFirstFamily) / kShapeCount], (ease - kFirstFamily) % kShapeCount, t);
    }
    if (ease >= kFlash && ease < kZero) {
        // Runs 0, 1, 0, 1, so a flash still ends at 1.
        const float thereBackAndThere = PingPong(t * 3, 1);
        return ease == kFlash ? thereBackAndThere : Shaped(&Power<2>, ease - kFlash - 1, thereBackAndThere);
    }
    if (ease == kZero) return 0;
    if (ease == kRandom) {
        static std::minstd_rand generator{std::random_device{}()};
        return std::uniform_real_distribution<float>()(generator);
    }
    return Shaped(&Power<2>, Out, t);
}

}  // namespace qv
