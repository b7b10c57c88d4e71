/*
 * Works out the tangents of curve keys from the modes packed into each key's tangentMode.
 * SetKeyframeTangent shapes one segment: it writes the facing tangents of its two keys and then
 * sets their modes, which passes through UpdateTangents and may compute tangents afresh.
 * ShapeCurve and the Curve overload copy plain keys into a KeyframeCurve, shape them there and
 * copy them back, so the modes last only as long as the shaping. ShapeCurve goes from the first
 * key to the last, each step working on what the earlier ones left.
 */
#include "characters/avatar/animation/keyframe_tangents.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/runtime/log_service.h"
#include "engine/math/scalar.h"

namespace qv::AnimationUtil {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

bool IsKey(const KeyframeCurve& curve, int index) {
    return index >= 0 && index < static_cast<int>(curve.size());
}

/// -1 when a key of that time is there already.
int AddKey(KeyframeCurve& curve, float time, float value) {
    // Finds the first key that is not earlier, so inserting before it keeps the time order. The
    // insertion shifts the later indices and may move the storage, which ends references into the
    // curve.
    const auto at = std::ranges::find_if(curve, [&](const Keyframe& key) { return key.key.time >= time; });
    if (at != curve.end() && at->key.time == time) return -1;
    return static_cast<int>(curve.insert(at, Keyframe{.key = {.time = time, .value = value}}) - curve.begin());
}

float Slope(const CurveKey& a, const CurveKey& b) {
    // The two keys must differ in time, as the division has no guard. From value 1 at time 0 to
    // value 5 at time 2 the slope is 2.
    return (b.value - a.value) / (b.time - a.time);
}

}  // namespace

bool GetKeyBroken(const Keyframe& key) {
    return (key.tangentMode & kBrokenMask) != 0;
}

void SetKeyBroken(Keyframe& key, bool broken) {
    key.tangentMode = broken ? key.tangentMode | kBrokenMask : key.tangentMode & ~kBrokenMask;
}

int32_t GetKeyLeftTangentMode(const Keyframe& key) {
    // For example, 69 is 64 + 4 + 1: the key is broken, and both its left and its right mode are
    // 2, linear.
    return (key.tangentMode >> 1) & 15;
}

int32_t GetKeyRightTangentMode(const Keyframe& key) {
    return (key.tangentMode >> 5) & 15;
}

void SetKeyLeftTangentMode(Keyframe& key, int32_t mode) {
    // The old mode is cleared first, or its bits would mix with the new ones. The mode must fit in
    // four bits, else it spills into the right mode.
    key.tangentMode = (key.tangentMode & ~kLeftTangentMask) | (mode << 1);
}

void SetKeyRightTangentMode(Keyframe& key, int32_t mode) {
    key.tangentMode = (key.tangentMode & ~kRightTangentMask) | (mode << 5);
}

void SetKeyLeftTangentMode(KeyframeCurve& curve, int index, int32_t mode) {
    if (!IsKey(curve, index)) return;
    Keyframe& key = curve[static_cast<size_t>(index)];
    // A side with a mode of its own parts from the other side. Going back to free does not clear
    // the flag, so UpdateTangents will not copy the in tangent over the out tangent.
    if (mode != kTangentModeFree) SetKeyBroken(key, true);
    SetKeyLeftTangentMode(key, mode);
    UpdateTangents(curve, index);
}

void SetKeyRightTangentMode(KeyframeCurve& curve, int index, int32_t mode) {
    if (!IsKey(curve, index)) return;
    Keyframe& key = curve[static_cast<size_t>(index)];
    if (mode != kTangentModeFree) SetKeyBroken(key, true);
    SetKeyRightTangentMode(key, mode);
    UpdateTangents(curve, index);
}

float CalculateLinearTangent(const KeyframeCurve& curve, int index, int toIndex) {
    const CurveKey& a = curve[static_cast<size_t>(index)].key;
    const CurveKey& b = curve[static_cast<size_t>(toIndex)].key;
    const float dt = a.time - b.time;
    // Works for a neighbour on either side, as both differences change sign together: keys (0, 1)
    // and (1, 3) give 2 either way.
    return std::fabs(dt) < kTimeEpsilon ? 0 : (a.value - b.value) / dt;
}

void UpdateTangents(KeyframeCurve& curve, int index) {
    if (!IsKey(curve, index)) return;
    const auto at = static_cast<size_t>(index);
    Keyframe k = curve[at];
    if (GetKeyLeftTangentMode(k) == kTangentModeLinear && index > 0) {
        k.key.inTangent = CalculateLinearTangent(curve, index, index - 1);
        curve[at] = k;
    }
    if (GetKeyRightTangentMode(k) == kTangentModeLinear && IsKey(curve, index + 1)) {
        k.key.outTangent = CalculateLinearTangent(curve, index, index + 1);
        curve[at] = k;
    }
    // One side in an auto mode is enough, as the recalculation sets both tangents of the key
    // together.
    const auto either = [&](int32_t mode) {
        return GetKeyLeftTangentMode(k) == mode || GetKeyRightTangentMode(k) == mode;
    };
    if (either(kTangentModeClampedAuto)) RecalculateAutoKey(curve, index, 0.5f);
    if (either(kTangentModeAuto)) RecalculateSplineSlope(curve, index, 0.5f);
    // An unbroken free key has a single slope through it, and the in tangent decides it.
    if (GetKeyLeftTangentMode(k) == kTangentModeFree && GetKeyRightTangentMode(k) == kTangentModeFree &&
        !GetKeyBroken(k)) {
        k.key.outTangent = k.key.inTangent;
        curve[at] = k;
    }
    if (GetKeyLeftTangentMode(k) == kTangentModeConstant) {
        k.key.inTangent = kInfinity;
        curve[at] = k;
    }
    if (GetKeyRightTangentMode(k) == kTangentModeConstant) {
        k.key.outTangent = kInfinity;
        curve[at] = k;
    }
}

float SafeDeltaDivide(float y, float x) {
    return std::fabs(x) > kTimeEpsilon ? y / x : 0;
}

void RecalculateAutoKey(KeyframeCurve& curve, int index, float bias) {
    if (!IsKey(curve, index)) return LogService::LogError("key value error");
    if (curve.size() < 2) return;
    CurveKey& key = curve[static_cast<size_t>(index)].key;
    key.inWeight = key.outWeight = DefaultWeight;
    // An end key lacks one neighbour, so it is made level.
    if (index == 0 || index + 1 == static_cast<int>(curve.size())) {
        key.inTangent = key.outTangent = 0;
        return;
    }
    const CurveKey& before = curve[static_cast<size_t>(index - 1)].key;
    const CurveKey& after = curve[static_cast<size_t>(index + 1)].key;
    const float d1 = key.value - before.value, t1 = key.time - before.time;
    const float d2 = after.value - key.value, t2 = after.time - key.time;
    const float s1 = SafeDeltaDivide(d1, t1), s2 = SafeDeltaDivide(d2, t2);
    // The starting slope is that of the line from the previous key to the next one, passing over
    // this key.
    float m = SafeDeltaDivide(d1 + d2, t1 + t2);
    if ((s1 > 0 && s2 > 0) || (s1 < 0 && s2 < 0)) {
        // Clamped, so that the curve never overshoots its neighbours.
        const float lower = (1 - bias) / 2, upper = lower + bias, sum = d1 + d2;
        // What counts is this key's share of the whole rise. With a bias of 0.5, a share between
        // 0.25 and 0.75 keeps the slope, and beyond that it shrinks towards 0. For d1 = 9 and d2 =
        // 1 the limit is 7.5, and the factor is 1 - 1.5 / 2.5 = 0.4.
        if (std::fabs(d1) >= std::fabs(upper * sum)) {
            m *= 1 - SafeDeltaDivide(d1 - upper * sum, lower * sum);
        } else if (std::fabs(d1) < std::fabs(lower * sum)) {
            // The mirror case: d1 = 1 of a rise of 10 is below 2.5, which gives the same factor,
            // 0.4.
            m *= SafeDeltaDivide(d1, lower * sum);
        }
    } else {
        // At a peak, a dip or beside a flat segment the key is level.
        m = 0;
    }
    key.inTangent = key.outTangent = m;
}

void RecalculateSplineSlope(KeyframeCurve& curve, int index, float bias) {
    if (!IsKey(curve, index)) return LogService::LogError("key value error");
    if (curve.size() < 2) return;
    const int last = static_cast<int>(curve.size()) - 1;
    CurveKey& key = curve[static_cast<size_t>(index)].key;
    if (index == 0) {
        key.inTangent = key.outTangent = Slope(key, curve[1].key);
        // The first key has only the segment after it, so its slope serves both tangents, and only
        // the outgoing weight is reset.
        key.outWeight = DefaultWeight;
    } else if (index == last) {
        key.inTangent = key.outTangent = Slope(curve[static_cast<size_t>(last - 1)].key, key);
        key.inWeight = DefaultWeight;
    } else {
        const CurveKey& before = curve[static_cast<size_t>(index - 1)].key;
        const CurveKey& after = curve[static_cast<size_t>(index + 1)].key;
        const float s1 = SafeDeltaDivide(key.value - before.value, key.time - before.time);
        const float s2 = SafeDeltaDivide(after.value - key.value, after.time - key.time);
        // Leans towards the earlier segment: with a bias of 0.5, slopes of 2 and -2 give 0.75 * 2
        // - 0.25 * 2 = 1. Unlike RecalculateAutoKey, this does not level a peak.
        key.inTangent = key.outTangent = (1 + bias) / 2 * s1 + (1 - bias) / 2 * s2;
        key.inWeight = key.outWeight = DefaultWeight;
    }
}

void SetKeyframeTangent(KeyframeCurve& curve, float time, int32_t weightedMode, int32_t tangentMode) {
    if ((weightedMode == 0 && tangentMode == 0) || curve.empty()) return;
    const auto found =
        std::ranges::find_if(curve, [&](const Keyframe& key) { return Approximately(key.key.time, time); });
    // The last key begins no segment, and a segment without length has no slope.
    if (found == curve.end() || found + 1 == curve.end() || (found + 1)->key.time == found->key.time) return;
    const int i = static_cast<int>(found - curve.begin());
    // Copies, because the step case inserts into the curve and still needs the next key's value.
    // They are stored only after the switch, and the step case returns before that.
    Keyframe a = curve[static_cast<size_t>(i)], b = curve[static_cast<size_t>(i + 1)];
    for (Keyframe* key : {&a, &b}) {
        // Otherwise UpdateTangents would take two free sides as one smooth slope and overwrite the
        // outgoing tangent.
        SetKeyBroken(*key, true);
        key->key.weightedMode = WeightedMode::None;
    }
    const auto weighted = static_cast<WeightedMode>(weightedMode);
    const float slope = Slope(a.key, b.key);
    // Eased segments leave their facing sides free, so that UpdateTangents keeps the tangents set
    // below, unless the other side of a key is in an auto mode.
    int32_t mode = kTangentModeFree;
    switch (tangentMode) {
        case kTangentModeClampedAuto:
            if (weighted == WeightedMode::Both) {
                a.key.outTangent = 0, a.key.outWeight = 0.85f, b.key.inTangent = 0, b.key.inWeight = 0.85f;
            } else if (weighted == WeightedMode::Out) {
                // Starts at twice the average slope and ends level: a segment of slope 3 leaves at
                // 6 and arrives at 0. The In case is the reverse.
                a.key.outTangent = 2 * slope, a.key.inWeight = 0, b.key.inTangent = 0, b.key.inWeight = 0;
            } else if (weighted == WeightedMode::In) {
                a.key.outTangent = 0, a.key.outWeight = 1, b.key.inTangent = 2 * slope, b.key.inWeight = 0;
            }
            break;
        case kTangentModeConstant:
            if (weighted == WeightedMode::Both || weighted == WeightedMode::Out) {
                // A step: a key of the next value, halfway or just after.
                const float at = weighted == WeightedMode::Both ? (a.key.time + b.key.time) / 2 : a.key.time + 0.0001f;
                // Between a key of value 0 at time 1 and one of value 5 at time 2, this adds a key
                // of value 5 at 1.5 for Both, or at 1.0001 for Out.
                const int n = AddKey(curve, at, b.key.value);
                // A key already has that time, so the curve stays as it was.
                if (n < 0) return;
                SetKeyRightTangentMode(curve, n, kTangentModeConstant);
                SetKeyLeftTangentMode(curve, n, kTangentModeConstant);
                // The new key can come last when the next key is less than 0.0001 away.
                if (n == 0 || n + 1 == static_cast<int>(curve.size())) return;
                SetKeyRightTangentMode(curve, i, kTangentModeConstant);
                SetKeyLeftTangentMode(curve, i + 1, kTangentModeConstant);
                return;
            }
            if (weighted == WeightedMode::In) a.key.outTangent = 0, b.key.inTangent = 1;
            mode = kTangentModeConstant;
            break;
        case kTangentModeLinear:
            a.key.outTangent = b.key.inTangent = slope;
            mode = kTangentModeLinear;
            break;
        default: break;
    }
    // Both keys are stored before any mode is set, because UpdateTangents reads the neighbour from
    // the curve.
    curve[static_cast<size_t>(i)] = a;
    curve[static_cast<size_t>(i + 1)] = b;
    SetKeyRightTangentMode(curve, i, mode);
    SetKeyLeftTangentMode(curve, i + 1, mode);
}

void SetKeyframeTangent(Curve& curve, float time, int32_t weightedMode, int32_t tangentMode) {
    KeyframeCurve keys;
    for (const CurveKey& key : curve.Keys()) keys.push_back({.key = key});
    SetKeyframeTangent(keys, time, weightedMode, tangentMode);
    std::vector<CurveKey> shaped;
    for (const Keyframe& key : keys) shaped.push_back(key.key);
    // The whole list is replaced, as a step may have added a key.
    curve.SetKeys(std::move(shaped));
}

Curve ShapeCurve(const std::vector<std::pair<CurveKey, uint8_t>>& keys) {
    // Each key starts with its stored modes: the sides that the shaping of its neighbour does not set keep theirs, and
    // a key's tangents follow them.
    KeyframeCurve curve;
    for (const auto& [key, mode] : keys) curve.push_back({.key = key, .tangentMode = mode});
    // Walks the stored list, not the curve, since a step inserts keys into the curve. Each key is
    // therefore found again by its time instead of its index.
    for (const auto& [key, mode] : keys) {
        SetKeyframeTangent(curve, key.time, static_cast<int32_t>(key.weightedMode), mode);
    }
    std::vector<CurveKey> shaped;
    for (const Keyframe& key : curve) shaped.push_back(key.key);
    return Curve(std::move(shaped));
}

}  // namespace qv::AnimationUtil
