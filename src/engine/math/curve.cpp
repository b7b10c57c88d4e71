#include "engine/math/curve.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <span>

#include "engine/math/scalar.h"

namespace qv {
namespace {

float Slope(const CurveKey& from, const CurveKey& to) {
    return to.time > from.time ? (to.value - from.value) / (to.time - from.time) : 0.0f;
}

/// Written relative to the first point, so that a flat segment is exactly flat.
float Bezier(float p0, float p1, float p2, float p3, float t) {
    const float u = 1.0f - t;
    return p0 + 3.0f * u * t * (u * (p1 - p0) + t * (p2 - p0)) + t * t * t * (p3 - p0);
}

/// The parameter at which a weighted segment reaches `fraction` of its duration. With weights in [0, 1] time never
/// runs backwards along the segment, so bisection is safe.
float SolveParameter(float outWeight, float inWeight, float fraction) {
    constexpr int kBisections = 24;
    float low = 0.0f;
    float high = 1.0f;
    for (int i = 0; i < kBisections; ++i) {
        const float middle = 0.5f * (low + high);
        (Bezier(0.0f, outWeight, 1.0f - inWeight, 1.0f, middle) <= fraction ? low : high) = middle;
    }
    return low;
}

float EffectiveWeight(const CurveKey& key, WeightedMode side) {
    if ((static_cast<int>(key.weightedMode) & static_cast<int>(side)) == 0) {
        return CurveKey::kNeutralWeight;
    }
    return Clamp01(side == WeightedMode::In ? key.inWeight : key.outWeight);
}

/// An infinite tangent at either end makes a segment a step, which holds its first value.
bool IsStep(const CurveKey& from, const CurveKey& to) {
    return !std::isfinite(from.outTangent) || !std::isfinite(to.inTangent);
}

/// The cubic of a segment that is no step: its duration, its tangents' weights, and where those tangents reach.
struct Segment {
    float duration;
    float outWeight;
    float inWeight;
    float out;
    float in;
};

Segment SegmentOf(const CurveKey& from, const CurveKey& to) {
    const float duration = to.time - from.time;
    const float outWeight = EffectiveWeight(from, WeightedMode::Out);
    const float inWeight = EffectiveWeight(to, WeightedMode::In);
    return {duration, outWeight, inWeight, from.value + from.outTangent * outWeight * duration,
            to.value - to.inTangent * inWeight * duration};
}

float EvaluateSegment(const CurveKey& from, const CurveKey& to, float time) {
    if (IsStep(from, to)) {
        return from.value;
    }
    const Segment segment = SegmentOf(from, to);
    float t = (time - from.time) / segment.duration;
    if (segment.outWeight != CurveKey::kNeutralWeight || segment.inWeight != CurveKey::kNeutralWeight) {
        t = SolveParameter(segment.outWeight, segment.inWeight, t);
    }
    return Bezier(from.value, segment.out, segment.in, to.value, t);
}

/// `time` taken into the keyed range from `start` to `end` as the wraps say, or left as it is.
float Wrap(float time, float start, float end, WrapMode pre, WrapMode post) {
    if ((time >= start && time <= end) || start == end) {
        return time;
    }
    switch (time < start ? pre : post) {
        case WrapMode::Loop: return start + Repeat(time - start, end - start);
        case WrapMode::PingPong: return start + PingPong(time - start, end - start);
        default: return time;
    }
}

/// The value at a wrapped time, found from the first key after it, or the keys' first or last value outside them.
float ValueAt(std::span<const CurveKey> keys, float time, size_t next) {
    if (next == 0) {
        return keys.front().value;
    }
    return next == keys.size() ? keys.back().value : EvaluateSegment(keys[next - 1], keys[next], time);
}

}  // namespace

Curve::Curve(std::vector<CurveKey> keys) {
    SetKeys(std::move(keys));
}

Curve Curve::Constant(float startTime, float endTime, float value) {
    return EaseInOut(startTime, value, endTime, value);
}

Curve Curve::Linear(float startTime, float startValue, float endTime, float endValue) {
    Curve curve;
    curve.AddKey(startTime, startValue);
    curve.AddKey(endTime, endValue);
    return curve;
}

Curve Curve::EaseInOut(float startTime, float startValue, float endTime, float endValue) {
    Curve curve;
    curve.AddKey({.time = startTime, .value = startValue});
    curve.AddKey({.time = endTime, .value = endValue});
    return curve;
}

void Curve::SetKeys(std::vector<CurveKey> keys) {
    keys_ = std::move(keys);
    std::erase_if(keys_, [](const CurveKey& key) { return !std::isfinite(key.time); });
    std::stable_sort(keys_.begin(), keys_.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

int Curve::AddKey(const CurveKey& key) {
    const auto place = std::ranges::lower_bound(keys_, key.time, {}, &CurveKey::time);
    if (!std::isfinite(key.time) || (place != keys_.end() && place->time == key.time)) {
        return -1;
    }
    const auto index = static_cast<int>(place - keys_.begin());
    keys_.insert(place, key);
    return index;
}

int Curve::AddKey(float time, float value) {
    const int index = AddKey({.time = time, .value = value});
    if (index >= 0) {
        for (int i = std::max(index - 1, 0); i <= index + 1; ++i) {
            SmoothTangents(static_cast<size_t>(i));
        }
    }
    return index;
}

int Curve::MoveKey(size_t index, const CurveKey& key) {
    if (index >= keys_.size()) {
        return -1;
    }
    const CurveKey replacement = key;  // `key` may be one of ours
    const CurveKey old = keys_[index];
    RemoveKey(index);
    const int newIndex = AddKey(replacement);
    if (newIndex < 0) {
        keys_.insert(keys_.begin() + static_cast<ptrdiff_t>(index), old);
    }
    return newIndex;
}

bool Curve::RemoveKey(size_t index) {
    if (index >= keys_.size()) {
        return false;
    }
    keys_.erase(keys_.begin() + static_cast<ptrdiff_t>(index));
    return true;
}

void Curve::SmoothTangents(size_t index) {
    if (index >= keys_.size() || keys_.size() < 2) {
        return;
    }
    CurveKey& key = keys_[index];
    const float before = index > 0 ? Slope(keys_[index - 1], key) : Slope(key, keys_[index + 1]);
    const float after = index + 1 < keys_.size() ? Slope(key, keys_[index + 1]) : before;
    key.inTangent = key.outTangent = 0.5f * (before + after);
}

bool Curve::IsConstant() const {
    if (keys_.empty()) {
        return false;
    }
    // A segment is written relative to its first point, so one whose four points are that value gives it exactly at
    // any finite parameter: the value plus a zero. For -0 that sum is +0.
    const float value = keys_.front().value;
    if (!std::isfinite(value) || (value == 0 && std::signbit(value))) {
        return false;
    }
    const auto same = [value](float other) { return std::bit_cast<uint32_t>(other) == std::bit_cast<uint32_t>(value); };
    for (size_t i = 0; i < keys_.size(); ++i) {
        if (!same(keys_[i].value)) {
            return false;
        }
        if (i + 1 < keys_.size() && !IsStep(keys_[i], keys_[i + 1])) {
            const Segment segment = SegmentOf(keys_[i], keys_[i + 1]);
            if (!same(segment.out) || !same(segment.in)) {
                return false;
            }
        }
    }
    return true;
}

float Curve::Evaluate(float time) const {
    if (keys_.empty()) {
        return 0.0f;
    }
    time = Wrap(time, keys_.front().time, keys_.back().time, preWrapMode, postWrapMode);
    return ValueAt(keys_, time,
                   static_cast<size_t>(std::ranges::upper_bound(keys_, time, {}, &CurveKey::time) - keys_.begin()));
}

CurveCursor::CurveCursor(const Curve& curve, uint32_t next)
    : keys_(curve.Keys().data()),
      count_(static_cast<uint32_t>(curve.Keys().size())),
      next_(next),
      preWrapMode_(curve.preWrapMode),
      postWrapMode_(curve.postWrapMode) {
    if (count_ > 0) {
        start_ = keys_[0].time;
        end_ = keys_[count_ - 1].time;
    }
}

float CurveCursor::Evaluate(float time) {
    if (count_ == 0) {
        return 0.0f;
    }
    const std::span<const CurveKey> keys(keys_, count_);
    time = Wrap(time, start_, end_, preWrapMode_, postWrapMode_);
    // The first key later than `time`: where it was last time, or the one after, as a curve played forward finds it;
    // otherwise a search. Both give the same key, so the value does not depend on where it looked first.
    const auto follows = [&](size_t index) {
        return (index == 0 || keys[index - 1].time <= time) && (index == keys.size() || time < keys[index].time);
    };
    size_t index = next_;
    if (index > keys.size() || !follows(index)) {
        index = index < keys.size() && follows(index + 1)
                    ? index + 1
                    : static_cast<size_t>(std::ranges::upper_bound(keys, time, {}, &CurveKey::time) - keys.begin());
    }
    next_ = static_cast<uint32_t>(index);
    return ValueAt(keys, time, index);
}

}  // namespace qv
