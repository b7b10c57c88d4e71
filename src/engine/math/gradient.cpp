/*
 * Samples colour and alpha from their own key lists with one shared search, then joins the
 * results.
 */
#include "engine/math/gradient.h"

namespace qv {
namespace {

template <class Key, class Value>
Value Sample(const std::vector<Key>& keys, Value Key::*value, float time, GradientMode mode, Value fallback) {
    const Key* before = nullptr;
    const Key* after = nullptr;
    for (const Key& key : keys) {
        // One pass finds the neighbours, so the keys need no sorting. Of keys at equal times, the
        // last serves as before and the first as after, which makes a hard step there.
        if (key.time < time && (!before || key.time >= before->time)) {
            before = &key;
        } else if (key.time >= time && (!after || key.time < after->time)) {
            after = &key;
        }
    }
    if (!after) {
        return before ? before->*value : fallback;
    }
    if (!before || mode == GradientMode::Fixed) {
        return after->*value;
    }
    // Here before->time < time <= after->time, so the span is not zero.
    return before->*value + (after->*value - before->*value) * InverseLerp(before->time, after->time, time);
}

}  // namespace

Color Gradient::Evaluate(float time) const {
    return Sample(colorKeys, &GradientColorKey::color, time, mode, Color::White())
        .WithAlpha(Sample(alphaKeys, &GradientAlphaKey::alpha, time, mode, 1.0f));
}

}  // namespace qv
