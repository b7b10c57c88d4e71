#include "world/effects/particle_util.h"

namespace qv::ParticleUtil {
namespace {

using effects::MinMaxCurve;

Curve CurveOf(const SharedCurve& curve) {
    return curve ? *curve : Curve();
}

/// Element i of a list that a script or a file may have left short.
template <class List>
const typename List::element_type::value_type* At(const List& list, size_t i) {
    return list && list->size() > i ? &(*list)[i] : nullptr;
}

bool CoversAxes(const AxisCurves& curves) {
    return curves && curves->size() >= 3;
}

bool CoversAxes(const OptionalList<float>& multipliers) {
    return multipliers && multipliers->size() >= 3;
}

SharedCurve KeysOf(const SharedCurve& source) {
    auto copy = std::make_shared<Curve>();
    if (source) {
        for (const CurveKey& key : source->Keys()) copy->AddKey(key.time, key.value);
    }
    return copy;
}

AxisCurves KeysOf(const AxisCurves& source) {
    if (!source) return nullptr;
    auto copy = std::make_shared<std::vector<SharedCurve>>();
    for (const SharedCurve& curve : *source) copy->push_back(KeysOf(curve));
    return copy;
}

std::shared_ptr<ColorGradient> CopyOf(const std::shared_ptr<ColorGradient>& gradient) {
    return gradient ? std::make_shared<ColorGradient>(*gradient) : nullptr;
}

/// The multiplier rule: a missing, empty or shorter list counts as equal.
bool MultipliersEqual(const OptionalList<float>& a, const OptionalList<float>& b) {
    if (!a || !b || a->empty() || b->empty() || a->size() != b->size()) return true;
    return *a == *b;
}

}  // namespace

MinMaxCurve GetMinMaxCurveForParticleFourValueSwitch(const ParticleFourValueSwitch& switchValue, bool deg2Rad) {
    const float k = deg2Rad ? kDeg2Rad : 1.0f;
    switch (switchValue.PaticleFullType) {
        case ParticleValueFullType::Constant: return MinMaxCurve::Constant(k * switchValue.OneValue);
        case ParticleValueFullType::Curve:
            return MinMaxCurve::OfCurve(k * switchValue.CurveMultiplier, CurveOf(switchValue.OneCurve));
        case ParticleValueFullType::RandomBetweenTwoConstants:
            return MinMaxCurve::Between(k * switchValue.OneValue, k * switchValue.TwoValue);
        case ParticleValueFullType::RandomBetweenTwoCurves:
            return MinMaxCurve::BetweenCurves(k * switchValue.CurveMultiplier, CurveOf(switchValue.OneCurve),
                                              CurveOf(switchValue.TwoCurve));
    }
    return MinMaxCurve::Constant(0);
}

std::optional<std::array<MinMaxCurve, 3>> GetMinMaxCurvesForParticleFourVector3Switch(
    const ParticleFourVector3Switch& switchValue, bool deg2Rad, bool swap) {
    const float k = deg2Rad ? kDeg2Rad : 1.0f;
    std::array<MinMaxCurve, 3> axes;
    const auto& multipliers = switchValue.CurveMultipliers;
    switch (switchValue.PaticleSimpleType) {
        case ParticleValueFullType::Constant:
            for (int i = 0; i < 3; ++i) axes[i] = MinMaxCurve::Constant(k * switchValue.Vector3One[i]);
            return axes;
        case ParticleValueFullType::Curve:
            if (!CoversAxes(multipliers) || !CoversAxes(switchValue.OneCurve)) return std::nullopt;
            for (int i = 0; i < 3; ++i) {
                axes[i] = MinMaxCurve::OfCurve(k * (*multipliers)[i], CurveOf(*At(switchValue.OneCurve, i)));
            }
            return axes;
        case ParticleValueFullType::RandomBetweenTwoConstants: {
            Vector3 low = switchValue.Vector3One;
            Vector3 high = switchValue.Vector3Two;
            if (swap) std::swap(low, high);
            for (int i = 0; i < 3; ++i) axes[i] = MinMaxCurve::Between(k * low[i], k * high[i]);
            return axes;
        }
        case ParticleValueFullType::RandomBetweenTwoCurves:
            if (!CoversAxes(multipliers) || !CoversAxes(switchValue.OneCurve) || !CoversAxes(switchValue.TwoCurve)) {
                return std::nullopt;
            }
            for (int i = 0; i < 3; ++i) {
                axes[i] = MinMaxCurve::BetweenCurves(k * (*multipliers)[i], CurveOf(*At(switchValue.OneCurve, i)),
                                                     CurveOf(*At(switchValue.TwoCurve, i)));
            }
            return axes;
    }
    for (MinMaxCurve& axis : axes) axis = MinMaxCurve::Constant(0);
    return axes;
}

std::optional<std::array<MinMaxCurve, 3>> GetMinMaxCurvesForMinoritySwitch(
    const ParticleNoLableMinorityVector3Switch& switchValue) {
    std::array<MinMaxCurve, 3> axes;
    const auto& multipliers = switchValue.CurveMultiplier;
    switch (switchValue.PaticleMinorityType) {
        case ParticleMinorityValueType::Curve:
            if (!CoversAxes(multipliers) || !CoversAxes(switchValue.OneCurve)) return std::nullopt;
            for (int i = 0; i < 3; ++i) {
                axes[i] = MinMaxCurve::OfCurve((*multipliers)[i], CurveOf(*At(switchValue.OneCurve, i)));
            }
            return axes;
        case ParticleMinorityValueType::RandomBetweenTwoConstants:
            for (int i = 0; i < 3; ++i) {
                axes[i] = MinMaxCurve::Between(switchValue.Vector3Two[i], switchValue.Vector3One[i]);
            }
            return axes;
        case ParticleMinorityValueType::RandomBetweenTwoCurves:
            if (!CoversAxes(multipliers) || !CoversAxes(switchValue.OneCurve) || !CoversAxes(switchValue.TwoCurve)) {
                return std::nullopt;
            }
            for (int i = 0; i < 3; ++i) {
                axes[i] = MinMaxCurve::BetweenCurves((*multipliers)[i], CurveOf(*At(switchValue.OneCurve, i)),
                                                     CurveOf(*At(switchValue.TwoCurve, i)));
            }
            return axes;
    }
    return std::nullopt;
}

Gradient ToGradient(const std::shared_ptr<ColorGradient>& gradient) {
    return gradient ? ToGradient(*gradient) : Gradient{.colorKeys = {}, .alphaKeys = {}};
}

Gradient ToGradient(const ColorGradient& gradient) {
    Gradient engine{.colorKeys = {}, .alphaKeys = {}};
    if (gradient.colorKeys) {
        for (const GradientColorItem& item : *gradient.colorKeys) engine.colorKeys.push_back({item.color, item.time});
    }
    if (gradient.alphaKeys) {
        for (const GradientAlphaItem& item : *gradient.alphaKeys) engine.alphaKeys.push_back({item.alpha, item.time});
    }
    return engine;
}

ParticleFiveColorSwitch Clone(const ParticleFiveColorSwitch& value) {
    ParticleFiveColorSwitch copy = value;
    copy.colorOne = CopyOf(value.colorOne);
    copy.colorTwo = CopyOf(value.colorTwo);
    copy.randomColor = CopyOf(value.randomColor);
    return copy;
}

ParticleTwoGradientSwitch Clone(const ParticleTwoGradientSwitch& value) {
    const auto fresh = [](const std::shared_ptr<ColorGradient>& source) {
        auto gradient = std::make_shared<ColorGradient>();
        if (source && source->colorKeys && source->alphaKeys) *gradient = *source;
        return gradient;
    };
    return {value.GradientType, fresh(value.colorOne), fresh(value.colorTwo)};
}

ParticleFourVector3Switch Clone(const ParticleFourVector3Switch& value) {
    ParticleFourVector3Switch copy = value;
    copy.OneCurve = KeysOf(value.OneCurve);
    copy.TwoCurve = KeysOf(value.TwoCurve);
    return copy;
}

ParticleNoLableMinorityVector3Switch Clone(const ParticleNoLableMinorityVector3Switch& value) {
    ParticleNoLableMinorityVector3Switch copy = value;
    copy.OneCurve = KeysOf(value.OneCurve);
    copy.TwoCurve = KeysOf(value.TwoCurve);
    return copy;
}

bool Equals(const ParticleModuleProperty& a, const ParticleModuleProperty& b) {
    return a.Enable == b.Enable && a.Expand == b.Expand;
}

bool Equals(const ParticleTwoValueSwitch& a, const ParticleTwoValueSwitch& b) {
    return a.PaticleSimpleType == b.PaticleSimpleType && a.OneValue == b.OneValue && a.TwoValue == b.TwoValue;
}

bool Equals(const ParticleFourValueSwitch& a, const ParticleFourValueSwitch& b) {
    return a.PaticleFullType == b.PaticleFullType && a.OneValue == b.OneValue && a.OneCurve == b.OneCurve &&
           a.TwoValue == b.TwoValue && a.TwoCurve == b.TwoCurve && a.CurveMultiplier == b.CurveMultiplier;
}

bool Equals(const ParticleFourVector3Switch& a, const ParticleFourVector3Switch& b) {
    return a.PaticleSimpleType == b.PaticleSimpleType && Approximately(a.Vector3One, b.Vector3One) &&
           a.OneCurve == b.OneCurve && Approximately(a.Vector3Two, b.Vector3Two) && a.TwoCurve == b.TwoCurve &&
           MultipliersEqual(a.CurveMultipliers, b.CurveMultipliers) && a.valueLable == b.valueLable;
}

bool Equals(const ParticleMinorityValueSwitch& a, const ParticleMinorityValueSwitch& b) {
    return a.PaticleMinorityType == b.PaticleMinorityType && a.OneCurve == b.OneCurve && a.TwoCurve == b.TwoCurve &&
           Approximately(a.TwoValue, b.TwoValue) && a.CurveMultiplier == b.CurveMultiplier;
}

bool Equals(const ParticleNoLableMinorityVector3Switch& a, const ParticleNoLableMinorityVector3Switch& b) {
    return a.PaticleMinorityType == b.PaticleMinorityType && a.OneCurve == b.OneCurve &&
           Approximately(a.Vector3One, b.Vector3One) && Approximately(a.Vector3Two, b.Vector3Two) &&
           a.TwoCurve == b.TwoCurve && MultipliersEqual(a.CurveMultiplier, b.CurveMultiplier) &&
           a.valueLable == b.valueLable;
}

bool Equals(const ParticleTwoGradientSwitch& a, const ParticleTwoGradientSwitch& b) {
    return a.GradientType == b.GradientType && a.colorOne == b.colorOne && a.colorTwo == b.colorTwo;
}

bool Equals(const ParticleFiveColorSwitch& a, const ParticleFiveColorSwitch& b) {
    return a.ColorType == b.ColorType && Approximately(a.ColorMin, b.ColorMin) && a.colorOne == b.colorOne &&
           Approximately(a.ColorMax, b.ColorMax) && a.colorTwo == b.colorTwo && a.randomColor == b.randomColor;
}

}  // namespace qv::ParticleUtil
