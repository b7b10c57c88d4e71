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

/// A value over time that differs between particles or not, in table form: a constant, a pick between two, a table,
/// a pick between two tables at the same time, or a place in a table that the pick chooses. Between samples it is
/// linear.
template <class Value>
class BakedTable {
public:
    enum class Kind : uint8_t { Constant, TwoConstants, Table, TwoTables, PickedFromTable };

    /// True when it differs between particles, and so needs a pick.
    bool IsRandom() const { return kind_ != Kind::Constant && kind_ != Kind::Table; }

    /// `time` from 0 to 1; beyond, the ends hold.
    Value At(float time, float pick) const {
        switch (kind_) {
            case Kind::TwoConstants: return low_ + (high_ - low_) * pick;
            case Kind::Table: return Sample(lowTable_, time);
            case Kind::TwoTables: {
                const Value low = Sample(lowTable_, time);
                return low + (Sample(highTable_, time) - low) * pick;
            }
            case Kind::PickedFromTable: return Sample(lowTable_, pick);
            default: return low_;
        }
    }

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
                    const Value low = at.Read(lowTable_, i);
                    write(i, low + (at.Read(highTable_, i) - low) * picks(i));
                }
                break;
            case Kind::PickedFromTable:
                for (size_t i = 0; i < count; ++i) write(i, Sample(lowTable_, picks(i)));
                break;
        }
    }

protected:
    using Table = std::array<Value, kSamples + 1>;

    template <class Evaluate>
    static Table Tabulate(Evaluate evaluate) {
        Table table{};
        for (int i = 0; i <= kSamples; ++i) table[i] = evaluate(static_cast<float>(i) / kSamples);
        return table;
    }

    Kind kind_ = Kind::Constant;
    Value low_{};
    Value high_{};
    Table lowTable_{};
    Table highTable_{};

private:
    static Value Sample(const Table& table, float time) {
        const float place = Clamp(time, 0.0f, 1.0f) * kSamples;
        const int index = std::min(static_cast<int>(place), kSamples - 1);
        const float share = place - static_cast<float>(index);
        return table[index] + (table[index + 1] - table[index]) * share;
    }
};

/// A MinMaxCurve in table form.
class BakedCurve : public BakedTable<float> {
public:
    BakedCurve() = default;
    explicit BakedCurve(const MinMaxCurve& source);
};

/// A MinMaxGradient in table form, in linear colour, clamped to 0..1.
class BakedGradient : public BakedTable<Color> {
public:
    BakedGradient() { low_ = Color::White(); }
    explicit BakedGradient(const MinMaxGradient& source);
};

/// The linear form of an sRGB colour, clamped first: stored colours may hold 255 for full.
Color ClampedLinear(Color srgb);

}  // namespace qv::effects::detail
