/*
 * Translates stored value containers into engine curves and gradients, and builds independent or
 * filled-in containers from others. The conversions pick a branch by the stored mode; the per-axis
 * ones first check that the lists reach three entries. The cloning and filling functions rest on
 * small helpers that differ in what they make of a missing curve: KeysOf gives one without keys,
 * KeysOrUnit one with a single key of value 1. Nothing here keeps state between calls.
 */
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
    // Tests the list alone: the entry pointed to may still be a null curve, which CurveOf accepts.
    // The pointer lasts no longer than the list's storage.
    return list && list->size() > i ? &(*list)[i] : nullptr;
}

bool CoversAxes(const AxisCurves& curves) {
    return curves && curves->size() >= 3;
}

bool CoversAxes(const OptionalList<float>& multipliers) {
    return multipliers && multipliers->size() >= 3;
}

// Rebuilds the curve from key times and values alone; anything else a key holds is not carried
// over, whereas KeysOrUnit passes the keys whole.
SharedCurve KeysOf(const SharedCurve& source) {
    auto copy = std::make_shared<Curve>();
    if (source) {
        for (const CurveKey& key : source->Keys()) copy->AddKey(key.time, key.value);
    }
    return copy;
}

// A missing list stays missing, but a missing curve inside a list becomes a curve without keys, so
// the copy has as many entries as the source.
AxisCurves KeysOf(const AxisCurves& source) {
    if (!source) return nullptr;
    auto copy = std::make_shared<std::vector<SharedCurve>>();
    for (const SharedCurve& curve : *source) copy->push_back(KeysOf(curve));
    return copy;
}

std::shared_ptr<ColorGradient> CopyOf(const std::shared_ptr<ColorGradient>& gradient) {
    return gradient ? std::make_shared<ColorGradient>(*gradient) : nullptr;
}

/// A new curve with the keys of `source`, or the single key (0, 1) where it has none.
SharedCurve KeysOrUnit(const SharedCurve& source) {
    auto curve = std::make_shared<Curve>();
    if (source && !source->Empty()) {
        curve->SetKeys(source->Keys());
    } else {
        curve->AddKey(0, 1);
    }
    return curve;
}

/// One such curve for each axis.
AxisCurves AxesOf(const SharedCurve& source) {
    // Three calls, not one curve used three times: if the axes shared a curve, editing x would
    // change y and z.
    return std::make_shared<std::vector<SharedCurve>>(
        std::vector<SharedCurve>{KeysOrUnit(source), KeysOrUnit(source), KeysOrUnit(source)});
}

float MultiplierOrOne(float multiplier) {
    // NaN fails the comparison too and gives 1. So 0 and -2 become 1, while 0.5 stays 0.5.
    return multiplier > 0 ? multiplier : 1.0f;
}

}  // namespace

MinMaxCurve GetMinMaxCurveForParticleFourValueSwitch(const ParticleFourValueSwitch& switchValue, bool deg2Rad) {
    // The factor goes into the constants or the multiplier. A constant of 180 becomes about
    // 3.1416; a curve with multiplier 90 and a key of 0.5 gets multiplier 1.5708 and keeps the key
    // at 0.5.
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
            // This check has to come first because the loop dereferences At() untested.
            // Multipliers {1, 2} with three curves give nullopt.
            if (!CoversAxes(multipliers) || !CoversAxes(switchValue.OneCurve)) return std::nullopt;
            for (int i = 0; i < 3; ++i) {
                axes[i] = MinMaxCurve::OfCurve(k * (*multipliers)[i], CurveOf(*At(switchValue.OneCurve, i)));
            }
            return axes;
        case ParticleValueFullType::RandomBetweenTwoConstants: {
            Vector3 low = switchValue.Vector3One;
            Vector3 high = switchValue.Vector3Two;
            // Swaps local copies, so the stored value keeps its order. With Vector3One (1, 2, 3)
            // and Vector3Two (4, 5, 6), x goes from 4 to 1 after the swap and from 1 to 4 without
            // it.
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
    // An unknown mode is answered with zeros, unlike lists that are too short, which give nullopt.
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
                // Vector3Two comes first, as with `swap` in the function above: Vector3One (2, 2,
                // 2) and Vector3Two (1, 1, 1) give 1 to 2 on each axis.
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
    // The two lists are independent: stored colour keys without alpha keys give a gradient with
    // colours and no alpha keys. An engine key takes its value first and its time second.
    if (gradient.colorKeys) {
        for (const GradientColorItem& item : *gradient.colorKeys) engine.colorKeys.push_back({item.color, item.time});
    }
    if (gradient.alphaKeys) {
        for (const GradientAlphaItem& item : *gradient.alphaKeys) engine.alphaKeys.push_back({item.alpha, item.time});
    }
    return engine;
}

ParticleFiveColorSwitch Clone(const ParticleFiveColorSwitch& value) {
    // The plain copy shares its gradients with the original until the next three lines replace
    // them; a further shared member would need the same treatment.
    ParticleFiveColorSwitch copy = value;
    copy.colorOne = CopyOf(value.colorOne);
    copy.colorTwo = CopyOf(value.colorTwo);
    copy.randomColor = CopyOf(value.randomColor);
    return copy;
}

ParticleTwoGradientSwitch Clone(const ParticleTwoGradientSwitch& value) {
    const auto fresh = [](const std::shared_ptr<ColorGradient>& source) {
        auto gradient = std::make_shared<ColorGradient>();
        // Copies only when both key lists are there; otherwise the result stays a default
        // gradient, so a source with colour keys alone does not pass them on.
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

// Fills in fields that the mode does not read as well. A constant of 45 with `onlyZ` gives (0, 0,
// 45) in both vectors, and a multiplier of 0 gives {1, 1, 1}.
ParticleFourVector3Switch SingleToVec(const ParticleFourValueSwitch& singleValue, bool onlyZ) {
    const float m = MultiplierOrOne(singleValue.CurveMultiplier);
    const auto spread = [onlyZ](float value) { return onlyZ ? Vector3(0, 0, value) : Vector3(value, value, value); };
    const Vector3 bent(onlyZ ? 0 : m, onlyZ ? 0 : m, m);
    ParticleFourVector3Switch result;
    result.PaticleSimpleType = singleValue.PaticleFullType;
    result.CurveMultipliers = std::vector<float>{m, m, m};
    result.valueLable = std::string();
    switch (singleValue.PaticleFullType) {
        case ParticleValueFullType::Constant:
            // One list serves both fields, so a curve edited through OneCurve changes in TwoCurve
            // too; the two-curve case at the end builds two lists.
            result.OneCurve = result.TwoCurve = AxesOf(nullptr);
            result.Vector3One = result.Vector3Two = spread(singleValue.OneValue);
            return result;
        case ParticleValueFullType::Curve:
            result.OneCurve = result.TwoCurve = AxesOf(singleValue.OneCurve);
            result.Vector3One = result.Vector3Two = bent;
            return result;
        case ParticleValueFullType::RandomBetweenTwoConstants:
            result.OneCurve = result.TwoCurve = AxesOf(nullptr);
            result.Vector3One = spread(singleValue.OneValue);
            result.Vector3Two = spread(singleValue.TwoValue);
            return result;
        default: break;
    }
    // For two-curve values this changes nothing; for an unknown mode it replaces the number copied
    // above.
    result.PaticleSimpleType = ParticleValueFullType::RandomBetweenTwoCurves;
    result.OneCurve = AxesOf(singleValue.OneCurve);
    result.TwoCurve = AxesOf(singleValue.TwoCurve);
    result.Vector3One = result.Vector3Two = bent;
    return result;
}

ParticleNoLableMinorityVector3Switch MinoritySingleToVec(const ParticleMinorityValueSwitch& singleValue) {
    const float m = MultiplierOrOne(singleValue.CurveMultiplier);
    ParticleNoLableMinorityVector3Switch result;
    result.PaticleMinorityType = singleValue.PaticleMinorityType;
    result.Vector3One = result.Vector3Two = Vector3(m, m, m);
    result.CurveMultiplier = std::vector<float>{m, m, m};
    result.valueLable = std::string();
    switch (singleValue.PaticleMinorityType) {
        case ParticleMinorityValueType::Curve:
            result.OneCurve = result.TwoCurve = AxesOf(singleValue.OneCurve);
            return result;
        case ParticleMinorityValueType::RandomBetweenTwoConstants:
            result.OneCurve = result.TwoCurve = AxesOf(nullptr);
            return result;
        default: break;
    }
    // The mode was copied before the switch, so an unknown one is overwritten here to match the
    // two curve lists.
    result.PaticleMinorityType = ParticleMinorityValueType::RandomBetweenTwoCurves;
    result.OneCurve = AxesOf(singleValue.OneCurve);
    result.TwoCurve = AxesOf(singleValue.TwoCurve);
    return result;
}

ParticleFourValueSwitch CompletionParticleFourValueSwitch(const ParticleFourValueSwitch& component) {
    // Starting from a copy keeps what is not assigned below, such as the mode, or TwoValue between
    // two constants. The curve pointers are still shared with the source here, and each branch
    // replaces them.
    ParticleFourValueSwitch result = component;
    switch (component.PaticleFullType) {
        case ParticleValueFullType::Constant:
            result.TwoValue = result.CurveMultiplier = component.OneValue;
            result.OneCurve = KeysOrUnit(nullptr);
            result.TwoCurve = KeysOrUnit(nullptr);
            return result;
        case ParticleValueFullType::Curve:
            result.OneValue = result.TwoValue = component.CurveMultiplier;
            // Reads the source because result.OneValue is already overwritten: OneValue 7 and
            // multiplier 2 come out as OneValue 2, TwoValue 2 and multiplier 7.
            result.CurveMultiplier = component.OneValue;
            // Both fields hold the same curve here, whereas the constant modes make one for each.
            result.OneCurve = result.TwoCurve = KeysOrUnit(component.OneCurve);
            return result;
        case ParticleValueFullType::RandomBetweenTwoConstants:
            result.CurveMultiplier = component.OneValue;
            result.OneCurve = KeysOrUnit(nullptr);
            result.TwoCurve = KeysOrUnit(nullptr);
            return result;
        default: break;
    }
    // Two curves, or a mode that this version does not know, which keeps its number. A missing curve becomes one
    // without keys.
    result.OneValue = result.TwoValue = component.CurveMultiplier;
    result.CurveMultiplier = component.OneValue;
    result.OneCurve = KeysOf(component.OneCurve);
    result.TwoCurve = KeysOf(component.TwoCurve);
    return result;
}

}  // namespace qv::ParticleUtil
