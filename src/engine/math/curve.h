#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/prefetch_lines.h"

namespace qv {

/// What happens outside the keyed range. The numbers are stored in files; all but Loop and PingPong hold the end value.
enum class WrapMode : int32_t { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

/// Which of a key's weights count. The numbers are stored in files.
enum class WeightedMode : uint8_t { None = 0, In = 1, Out = 2, Both = 3 };

struct CurveKey {
    /// The weight at which a segment is a plain Hermite spline.
    static constexpr float kNeutralWeight = 1.0f / 3.0f;

    float time = 0;
    float value = 0;
    float inTangent = 0;              ///< Slope on arrival. An infinite tangent makes its segment a step.
    float outTangent = 0;             ///< Slope on leaving.
    float inWeight = kNeutralWeight;  ///< Reach of the tangent, as a fraction of its segment's duration.
    float outWeight = kNeutralWeight;
    WeightedMode weightedMode = WeightedMode::None;

    bool operator==(const CurveKey&) const = default;
};

/// A function of time, made of cubic segments between keys that are kept in time order.
class Curve {
public:
    WrapMode preWrapMode = WrapMode::ClampForever;
    WrapMode postWrapMode = WrapMode::ClampForever;

    Curve() = default;
    explicit Curve(std::vector<CurveKey> keys);

    static Curve Constant(float startTime, float endTime, float value);
    static Curve Linear(float startTime, float startValue, float endTime, float endValue);

    /// Two keys with flat tangents.
    static Curve EaseInOut(float startTime, float startValue, float endTime, float endValue);

    bool operator==(const Curve&) const = default;

    const std::vector<CurveKey>& Keys() const { return keys_; }
    bool Empty() const { return keys_.empty(); }

    /// Sorts the keys, and drops those whose time is not finite.
    void SetKeys(std::vector<CurveKey> keys);

    /// Returns the new key's index, or -1 if its time is taken or not finite.
    int AddKey(const CurveKey& key);

    /// Like the above, and gives the key and its neighbours smooth tangents.
    int AddKey(float time, float value);

    /// Replaces a key and returns its new index; -1, changing nothing, for a bad index or a time that AddKey refuses.
    int MoveKey(size_t index, const CurveKey& key);

    /// False if there is no such key.
    bool RemoveKey(size_t index);

    /// Sets both tangents of a key to the mean slope of the straight lines to its neighbours.
    void SmoothTangents(size_t index);

    /// Whether `Evaluate` gives the first key's value, which is finite, at every time: every key has that value, and
    /// every segment between them stays flat or is a step.
    bool IsConstant() const;

    /// 0 for a curve without keys.
    float Evaluate(float time) const;

private:
    std::vector<CurveKey> keys_;
};

/// Samples one curve again and again at times close together, as a playback does in every frame, and gives what
/// `Curve::Evaluate` gives, bit for bit. It holds all that a sample reads but the keys: where they are, the times of
/// the ends, the wraps, and the index of the key after the last time's, where it looks first. So a sample reads only
/// the keys about its time, and a player keeps the cursors of its curves side by side. It is for that curve alone,
/// which must not change or go while it is in use.
class CurveCursor {
public:
    /// `next` is only a place to start looking, so any value will do.
    explicit CurveCursor(const Curve& curve, uint32_t next = 0);

    float Evaluate(float time);

    /// Where the last sample found itself: the index of the first key later than its time.
    uint32_t Next() const { return next_; }

    /// Asks for the keys that a sample a little later than the last one reads, those about where it found itself and
    /// the next, ahead of it. It changes nothing.
    void Prefetch() const {
        // A sample that finds itself where the last one did reads the two keys about `next_`; one that has moved on
        // to the next segment, the two after that.
        if (count_ == 0) return;
        const uint32_t first = (next_ < count_ ? next_ : count_) - (next_ > 0 ? 1 : 0);
        const uint32_t last = next_ + 1 < count_ ? next_ + 1 : count_ - 1;
        PrefetchLines(keys_ + first, keys_ + (last > first ? last : first) + 1);
    }

private:
    const CurveKey* keys_;
    uint32_t count_;
    uint32_t next_;
    float start_ = 0;
    float end_ = 0;
    WrapMode preWrapMode_;
    WrapMode postWrapMode_;
};

}  // namespace qv
