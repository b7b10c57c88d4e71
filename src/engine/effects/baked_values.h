#pragma once

#include <array>
#include <vector>

#include "engine/effects/min_max_curve.h"

// Curves and gradients sampled into tables, so that a particle's value over its life costs a lookup.
namespace qv::effects::detail {

inline constexpr int kSamples = 64;

/// Where each particle stands in the tables: the sample before it, and the share of the way to the next. All tables
/// share them, so that a frame works them out once.
struct TablePlaces {
    std::vector<int32_t> index;
    std::vector<float> share;

    void Resize(size_t count) {
        index.resize(count);
        share.resize(count);
    }
    void Set(size_t i, float time) {
        const float place = Clamp(time, 0.0f, 1.0f) * kSamples;
        index[i] = std::min(static_cast<int32_t>(place), kSamples - 1);
        share[i] = place - static_cast<float>(index[i]);
    }
    float Time(size_t i) const { return (static_cast<float>(index[i]) + share[i]) / kSamples; }
    template <class Value>
    Value Read(const std::array<Value, kSamples + 1>& table, size_t i) const {
        const Value& low = table[index[i]];
        return low + (table[index[i] + 1] - low) * share[i];
    }
};

/// A MinMaxCurve in table form. Between samples it is linear.
class BakedCurve {
public:
    enum class Kind : uint8_t { Constant, TwoConstants, Table, TwoTables };

    BakedCurve() = default;
    explicit BakedCurve(const MinMaxCurve& source);

    Kind GetKind() const { return kind_; }
    /// True when it differs between particles, and so needs a pick.
    bool IsRandom() const { return kind_ == Kind::TwoConstants || kind_ == Kind::TwoTables; }
    /// True when it is 1 everywhere, so that multiplying by it can be skipped.
    bool IsOne() const { return kind_ == Kind::Constant && low_ == 1; }
    bool IsZero() const { return kind_ == Kind::Constant && low_ == 0; }

    /// `time` from 0 to 1; beyond, the ends hold.
    float At(float time, float pick) const {
        switch (kind_) {
            case Kind::Constant: return low_;
            case Kind::TwoConstants: return low_ + (high_ - low_) * pick;
            case Kind::Table: return Sample(lowTable_, time);
            case Kind::TwoTables: {
                const float low = Sample(lowTable_, time);
                return low + (Sample(highTable_, time) - low) * pick;
            }
        }
        return 0;
    }

    /// For loops that choose the kind once: the constant ends, and the tables at a time.
    float Low() const { return low_; }
    float High() const { return high_; }
    float LowAt(float time) const { return Sample(lowTable_, time); }
    float HighAt(float time) const { return Sample(highTable_, time); }

    /// Calls `write(i, value)` for particles 0 to count - 1, at the places in the tables that `at` gives, where
    /// `picks(i)` gives a particle's pick. The kind is tested once, outside the loop.
    template <class Picks, class Write>
    void ForEach(size_t count, const TablePlaces& at, Picks picks, Write write) const {
        switch (kind_) {
            case Kind::Constant:
                for (size_t i = 0; i < count; ++i) write(i, low_);
                break;
            case Kind::TwoConstants:
                for (size_t i = 0; i < count; ++i) write(i, low_ + (high_ - low_) * picks(i));
                break;
            case Kind::Table:
                for (size_t i = 0; i < count; ++i) write(i, at.Read(lowTable_, i));
                break;
            case Kind::TwoTables:
                for (size_t i = 0; i < count; ++i) {
                    const float low = at.Read(lowTable_, i);
                    write(i, low + (at.Read(highTable_, i) - low) * picks(i));
                }
                break;
        }
    }

private:
    static float Sample(const std::array<float, kSamples + 1>& table, float time) {
        const float place = Clamp(time, 0.0f, 1.0f) * kSamples;
        const int index = std::min(static_cast<int>(place), kSamples - 1);
        const float share = place - static_cast<float>(index);
        return table[index] + (table[index + 1] - table[index]) * share;
    }

    Kind kind_ = Kind::Constant;
    float low_ = 0;
    float high_ = 0;
    std::array<float, kSamples + 1> lowTable_{};
    std::array<float, kSamples + 1> highTable_{};
};

/// A MinMaxGradient in table form, in linear colour, clamped to 0..1.
class BakedGradient {
public:
    enum class Kind : uint8_t { Constant, TwoColors, Table, TwoTables, PickedFromTable };

    BakedGradient() = default;
    explicit BakedGradient(const MinMaxGradient& source);

    bool IsRandom() const {
        return kind_ == Kind::TwoColors || kind_ == Kind::TwoTables || kind_ == Kind::PickedFromTable;
    }
    bool IsWhite() const { return kind_ == Kind::Constant && low_ == Color::White(); }

    Color At(float time, float pick) const {
        switch (kind_) {
            case Kind::Constant: return low_;
            case Kind::TwoColors: return low_ + (high_ - low_) * pick;
            case Kind::Table: return Sample(lowTable_, time);
            case Kind::TwoTables: {
                const Color low = Sample(lowTable_, time);
                return low + (Sample(highTable_, time) - low) * pick;
            }
            case Kind::PickedFromTable: return Sample(lowTable_, pick);
        }
        return low_;
    }

    /// As BakedCurve::ForEach.
    template <class Picks, class Write>
    void ForEach(size_t count, const TablePlaces& at, Picks picks, Write write) const {
        switch (kind_) {
            case Kind::Constant:
                for (size_t i = 0; i < count; ++i) write(i, low_);
                break;
            case Kind::Table:
                for (size_t i = 0; i < count; ++i) write(i, at.Read(lowTable_, i));
                break;
            default:
                for (size_t i = 0; i < count; ++i) write(i, At(at.Time(i), picks(i)));
                break;
        }
    }

private:
    static Color Sample(const std::array<Color, kSamples + 1>& table, float time) {
        const float place = Clamp(time, 0.0f, 1.0f) * kSamples;
        const int index = std::min(static_cast<int>(place), kSamples - 1);
        const float share = place - static_cast<float>(index);
        return table[index] + (table[index + 1] - table[index]) * share;
    }

    Kind kind_ = Kind::Constant;
    Color low_ = Color::White();
    Color high_ = Color::White();
    std::array<Color, kSamples + 1> lowTable_{};
    std::array<Color, kSamples + 1> highTable_{};
};

/// The linear form of an sRGB colour, clamped first: stored colours may hold 255 for full.
Color ClampedLinear(Color srgb);

}  // namespace qv::effects::detail
