/*
 * Lets scripts set, edit and read the numeric values of a particle effect, either as a pair of
 * curves or as a pair of constants, for a single value or per axis. The effect is found by guid
 * and owner, and the value's number selects the property; the two sizes over lifetime have types
 * of their own and are handled apart. Setters switch the value to the mode they need, while key
 * edits and readers require that it already holds two curves. Edits work on copies and end with
 * Set, so stored curves are not changed in place. Readers return text, or nothing where the number
 * does not fit.
 */
#include <fmt/format.h>

#include <cctype>

#include "core/object_model/entity_manager.h"
#include "core/runtime/script_log.h"
#include "scripting/api/script_api.h"
#include "world/effects/particle.h"
#include "world/effects/script_functions/particle_properties.h"
#include "world/effects/script_functions/script_functions.h"

namespace qv {
namespace {

using namespace ParticleProperties;

// The sizes over lifetime and the other values use different enum types, so the same mode needs a
// constant for each.
constexpr auto kTwoCurves = ParticleValueFullType::RandomBetweenTwoCurves;
constexpr auto kTwoMinorityCurves = ParticleMinorityValueType::RandomBetweenTwoCurves;

QVParticle* Find(int32_t guid, int32_t owner) {
    return QVEntityManager::GetQVEntityByGuid<QVParticle>(guid, owner);
}

/// Two keys with flat tangents, at one value.
SharedCurve Flat(float start, float end, float value) {
    // Flat(0, 1, 5) gives the keys (0, 5) and (1, 5). Each call makes a new curve, so the two
    // curves of a value never share one.
    return std::make_shared<Curve>(Curve::EaseInOut(start, value, end, value));
}

/// A pair of curves that a key edit works on, as copies: the stored ones may be shared with other effects.
struct CurvePair {
    SharedCurve one;
    SharedCurve two;
};

std::optional<CurvePair> Copies(const SharedCurve& one, const SharedCurve& two) {
    // Both curves or none: an edit of one alone would leave the pair with different keys.
    if (!one || !two) return std::nullopt;
    return CurvePair{std::make_shared<Curve>(*one), std::make_shared<Curve>(*two)};
}

std::string Number(float value) {
    // At most seven significant digits and no trailing zeros: 2 gives "2", the float 0.1 gives
    // "0.1", and 10000000 gives "1e+07".
    return fmt::format("{:.7g}", value);
}

/// "{time: 0,value: [2,5]}", or with one value where both are equal.
std::string KeyText(const Curve& one, const Curve& two, size_t index) {
    // Both curves are checked, as their key counts can differ. A negative index from a script
    // arrives here as a huge unsigned number and is caught too.
    if (index >= one.Keys().size() || index >= two.Keys().size()) {
        throw std::out_of_range(fmt::format("the curve has no key {}", index));
    }
    const CurveKey& first = one.Keys()[index];
    const CurveKey& second = two.Keys()[index];
    // Equal values are written once, so keys of 3 and 3 at time 1 read "{time: 1,value: [3]}". The
    // time is that of the first curve.
    const std::string values =
        first.value == second.value ? Number(first.value) : Number(first.value) + "," + Number(second.value);
    return "{time: " + Number(first.time) + ",value: [" + values + "]}";
}

std::string CurveText(const Curve& one, const Curve& two) {
    std::string text;
    // The first curve sets the number of keys. A second curve with fewer makes KeyText throw;
    // further keys of a longer one do not appear.
    for (size_t i = 0; i < one.Keys().size(); ++i) text += KeyText(one, two, i);
    return text;
}

void ReportConstant(int32_t owner) {
    // Called when a key is added to a value that is not in the mode with two curves. Removing a
    // key from such a value stays silent.
    LogService::PrintLogErrorLua({.owner = owner, .message = "Key can not be added while variable is constant"});
}

/// The place of "x", "y" or "z", in either case.
std::optional<size_t> AxisOf(std::string axis) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, and a plain char can be negative.
    for (char& letter : axis) letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    if (axis == "x") return 0;
    if (axis == "y") return 1;
    if (axis == "z") return 2;
    // The whole string must be one letter, so "xy" names no axis.
    return std::nullopt;
}

const SharedCurve& AxisCurve(const AxisCurves& curves, size_t axis) {
    // Three entries are required even when the first axis is wanted. An entry may still be null,
    // which the callers test for themselves.
    if (!curves || curves->size() < 3) throw std::out_of_range("the value holds curves for fewer than three axes");
    return (*curves)[axis];
}

/// A copy of the three curves, or none where any is missing.
AxisCurves CopyAxes(const AxisCurves& curves) {
    if (!curves) return nullptr;
    auto copy = std::make_shared<std::vector<SharedCurve>>();
    // A missing curve stays in the copy as a null entry; leaving it out would move the later axes
    // to wrong places.
    for (const SharedCurve& curve : *curves) copy->push_back(curve ? std::make_shared<Curve>(*curve) : nullptr);
    return copy;
}

// Replaces whatever the value held with two flat curves over the same times. A number that is
// neither the size nor a four-part value changes nothing.
void SetCurve(int32_t guid, int32_t name, float start, float end, float value1, float value2, int32_t owner) {
    QVParticle* particle = Find(guid, owner);
    if (!particle) return;
    if (name == kSingleSize) {
        auto& size = particle->ParticleSizeOverLifetimeModule->SingleSize;
        // The size starts from its current value, so fields not named here are kept. The other
        // values are built anew below.
        ParticleMinorityValueSwitch value = size();
        value.PaticleMinorityType = kTwoMinorityCurves;
        value.OneCurve = Flat(start, end, value1);
        value.TwoCurve = Flat(start, end, value2);
        // Resets the factor, so that one left from an earlier curve does not scale the new values.
        value.CurveMultiplier = 1;
        size.Set(value);
    } else if (auto* property = FourValue(*particle, name)) {
        // In order: the mode, then a constant and a curve for each of the two sides, then the
        // multiplier. The constants are 0 because the mode uses the curves.
        property->Set({kTwoCurves, 0, Flat(start, end, value1), 0, Flat(start, end, value2), 1});
    }
}

/// Edits copies of the two curves of a two-curve value and assigns them, so that the change is marked and applied.
/// Returns false where the value holds no two curves.
template <class Edit>
bool EditCurves(QVParticle& particle, int32_t name, Edit edit) {
    if (name == kSingleSize) {
        auto& size = particle.ParticleSizeOverLifetimeModule->SingleSize;
        ParticleMinorityValueSwitch value = size();
        // The mode is tested before anything is copied, so a constant value is neither changed nor
        // assigned.
        if (value.PaticleMinorityType != kTwoMinorityCurves) return false;
        // A missing curve skips the edit, yet the function returns true: the mode was right, and
        // the caller must not report a constant.
        if (auto pair = Copies(value.OneCurve, value.TwoCurve)) {
            // The edit runs on the copies before anything is assigned. If it throws, the property
            // still holds its old curves.
            edit(*pair->one, *pair->two);
            value.OneCurve = pair->one;
            value.TwoCurve = pair->two;
        }
        size.Set(value);
        return true;
    }
    auto* property = FourValue(particle, name);
    // A number of another kind also counts as success, so that AddCurveKey logs no message about a
    // constant for it.
    if (!property) return true;
    ParticleFourValueSwitch value = (*property)();
    if (value.PaticleFullType != kTwoCurves) return false;
    if (auto pair = Copies(value.OneCurve, value.TwoCurve)) {
        edit(*pair->one, *pair->two);
        value.OneCurve = pair->one;
        value.TwoCurve = pair->two;
        property->Set(value);
    }
    return true;
}

void AddCurveKey(int32_t guid, int32_t name, float time, float value1, float value2, int32_t owner) {
    QVParticle* particle = Find(guid, owner);
    if (!particle) return;
    // Both curves get a key at the same time, which keeps their key counts in step for KeyText and
    // CurveText.
    const bool curves = EditCurves(*particle, name, [&](Curve& one, Curve& two) {
        one.AddKey(time, value1);
        two.AddKey(time, value2);
    });
    if (!curves) ReportConstant(owner);
}

void RemoveCurveKey(int32_t guid, int32_t name, int32_t index1, int32_t index2, int32_t owner) {
    if (QVParticle* particle = Find(guid, owner)) {
        // The result is ignored, so removing from a constant value does nothing and logs nothing.
        // The two indices allow a different key to go from each curve.
        EditCurves(*particle, name, [&](Curve& one, Curve& two) {
            one.RemoveKey(static_cast<size_t>(index1));
            two.RemoveKey(static_cast<size_t>(index2));
        });
    }
}

/// The two curves of a value in the curve list, or none where it holds no two curves; nullopt where the number is no
/// curve value at all.
std::optional<std::optional<CurvePair>> CurvesOf(int32_t guid, int32_t name, int32_t owner) {
    // An effect that is not found gives the same result as a number that does not fit.
    QVParticle* particle = Find(guid, owner);
    if (!particle) return std::nullopt;
    if (name == kSingleSize) {
        const ParticleMinorityValueSwitch& value = particle->ParticleSizeOverLifetimeModule->SingleSize();
        if (value.PaticleMinorityType != kTwoMinorityCurves || !value.OneCurve || !value.TwoCurve) {
            // An empty inner optional, not nullopt: nullopt would empty the outer one and turn "no
            // curves" into "no such value".
            return std::optional<CurvePair>();
        }
        // Here the pair holds the stored curves themselves, not copies. The callers turn them into
        // text and must not edit them.
        return CurvePair{value.OneCurve, value.TwoCurve};
    }
    const auto* property = FourValue(*particle, name);
    if (!property) return std::nullopt;
    const ParticleFourValueSwitch& value = (*property)();
    if (value.PaticleFullType != kTwoCurves || !value.OneCurve || !value.TwoCurve) return std::optional<CurvePair>();
    return CurvePair{value.OneCurve, value.TwoCurve};
}

std::optional<std::string> GetCurveKey(int32_t guid, int32_t name, int32_t index, int32_t owner) {
    const auto curves = CurvesOf(guid, name, owner);
    if (!curves) return std::nullopt;
    // The index is checked by KeyText, which throws for one out of range. A value without two
    // curves gives an empty text, whatever the index.
    return *curves ? KeyText(*(*curves)->one, *(*curves)->two, static_cast<size_t>(index)) : std::string();
}

std::optional<std::string> GetCurve(int32_t guid, int32_t name, int32_t owner) {
    const auto curves = CurvesOf(guid, name, owner);
    if (!curves) return std::nullopt;
    return *curves ? CurveText(*(*curves)->one, *(*curves)->two) : std::string();
}

AxisCurves FlatAxes(Vector3 start, Vector3 end, Vector3 value) {
    auto curves = std::make_shared<std::vector<SharedCurve>>();
    // The order x, y, z is the one AxisOf counts in. Each axis has its own times: a start of (0,
    // 0, 0) and an end of (1, 2, 3) make the z curve run from 0 to 3.
    for (int axis = 0; axis < 3; ++axis) curves->push_back(Flat(start[axis], end[axis], value[axis]));
    return curves;
}

void SetSeparateCurve(int32_t guid, int32_t name, Vector3 start, Vector3 end, Vector3 value1, Vector3 value2,
                      int32_t owner) {
    QVParticle* particle = Find(guid, owner);
    if (!particle) return;
    if (name == kVecSize) {
        auto& size = particle->ParticleSizeOverLifetimeModule->VecSize;
        ParticleNoLableMinorityVector3Switch value = size();
        value.PaticleMinorityType = kTwoMinorityCurves;
        value.OneCurve = FlatAxes(start, end, value1);
        value.TwoCurve = FlatAxes(start, end, value2);
        // One factor for each axis, where a single value has just one.
        value.CurveMultiplier = std::vector<float>{1, 1, 1};
        size.Set(value);
    } else if (auto* property = FourVector3(*particle, name)) {
        // The two calls of FlatAxes build separate arrays and curves, so the sides share nothing.
        // Fields not named here take their defaults.
        property->Set({.PaticleSimpleType = kTwoCurves,
                       .OneCurve = FlatAxes(start, end, value1),
                       .TwoCurve = FlatAxes(start, end, value2),
                       .CurveMultipliers = std::vector<float>{1, 1, 1}});
    }
}

/// Like EditCurves, for the curves of one axis.
template <class Edit>
bool EditAxis(QVParticle& particle, int32_t name, const std::string& axes, Edit edit) {
    // An unknown axis is not an error: the value is assigned again unchanged and the result is
    // true.
    const std::optional<size_t> axis = AxisOf(axes);
    const auto editPair = [&](AxisCurves& one, AxisCurves& two) {
        if (!axis) return;
        // These refer to entries of arrays that the stored value shares, so they are read here and
        // never written.
        const SharedCurve& first = AxisCurve(one, *axis);
        const SharedCurve& second = AxisCurve(two, *axis);
        if (auto pair = Copies(first, second)) {
            edit(*pair->one, *pair->two);
            // The arrays are copied as well as the curves. `value` is a copy, but its array
            // pointers are shared with the property, and writing an entry there would change the
            // stored value before Set.
            one = CopyAxes(one);
            two = CopyAxes(two);
            (*one)[*axis] = pair->one;
            (*two)[*axis] = pair->two;
        }
    };
    if (name == kVecSize) {
        auto& size = particle.ParticleSizeOverLifetimeModule->VecSize;
        ParticleNoLableMinorityVector3Switch value = size();
        // The mode comes before the axis: a constant size gives false even when the axis is
        // unknown, and the add function then reports the constant.
        if (value.PaticleMinorityType != kTwoMinorityCurves) return false;
        editPair(value.OneCurve, value.TwoCurve);
        size.Set(value);
        return true;
    }
    auto* property = FourVector3(particle, name);
    // No such per-axis value counts as success, as in EditCurves, and keeps the message about
    // constants away.
    if (!property) return true;
    ParticleFourVector3Switch value = (*property)();
    if (value.PaticleSimpleType != kTwoCurves) return false;
    editPair(value.OneCurve, value.TwoCurve);
    property->Set(value);
    return true;
}

void AddSeparateCurveKey(int32_t guid, int32_t name, std::string axes, float time, float value1, float value2,
                         int32_t owner) {
    QVParticle* particle = Find(guid, owner);
    if (!particle) return;
    const bool curves = EditAxis(*particle, name, axes, [&](Curve& one, Curve& two) {
        one.AddKey(time, value1);
        two.AddKey(time, value2);
    });
    // Logged for a value in another mode, not for an unknown axis or number.
    if (!curves) ReportConstant(owner);
}

void RemoveSeparateCurveKey(int32_t guid, int32_t name, std::string axes, int32_t index1, int32_t index2,
                            int32_t owner) {
    if (QVParticle* particle = Find(guid, owner)) {
        // As with RemoveCurveKey, the result is dropped and a constant value stays silent.
        EditAxis(*particle, name, axes, [&](Curve& one, Curve& two) {
            one.RemoveKey(static_cast<size_t>(index1));
            two.RemoveKey(static_cast<size_t>(index2));
        });
    }
}

// Holds the stored arrays by pointer. Either may be null or lack a curve, which AxisCurve and
// Present turn into exceptions when it is read.
struct AxisPairs {
    AxisCurves one;
    AxisCurves two;
};

/// The curve arrays of a two-curve per-axis value, or none where it holds constants; nullopt where the number is no
/// per-axis value.
std::optional<std::optional<AxisPairs>> AxesOf(int32_t guid, int32_t name, int32_t owner) {
    QVParticle* particle = Find(guid, owner);
    if (!particle) return std::nullopt;
    if (name == kVecSize) {
        const auto& value = particle->ParticleSizeOverLifetimeModule->VecSize();
        // As in CurvesOf, the inner optional is the empty one, which the readers turn into an
        // empty text instead of nil.
        if (value.PaticleMinorityType != kTwoMinorityCurves) return std::optional<AxisPairs>();
        return AxisPairs{value.OneCurve, value.TwoCurve};
    }
    const auto* property = FourVector3(*particle, name);
    if (!property) return std::nullopt;
    if ((*property)().PaticleSimpleType != kTwoCurves) return std::optional<AxisPairs>();
    return AxisPairs{(*property)().OneCurve, (*property)().TwoCurve};
}

const Curve& Present(const SharedCurve& curve) {
    // Comes after AxisCurve, which checks that the array has the axis but not that the entry holds
    // a curve.
    if (!curve) throw std::invalid_argument("the value lacks a curve");
    return *curve;
}

std::optional<std::string> GetSeparateCurveKey(int32_t guid, int32_t name, std::string axes, int32_t index,
                                               int32_t owner) {
    const auto pairs = AxesOf(guid, name, owner);
    if (!pairs) return std::nullopt;
    const std::optional<size_t> axis = AxisOf(axes);
    // The number was tested first, so an unknown value gives nil, while constants or an unknown
    // axis give an empty text.
    if (!*pairs || !axis) return std::string();
    return KeyText(Present(AxisCurve((*pairs)->one, *axis)), Present(AxisCurve((*pairs)->two, *axis)),
                   static_cast<size_t>(index));
}

std::optional<std::string> GetSeparateCurve(int32_t guid, int32_t name, int32_t owner) {
    const auto pairs = AxesOf(guid, name, owner);
    if (!pairs) return std::nullopt;
    if (!*pairs) return std::string();
    std::string text;
    for (size_t axis = 0; axis < 3; ++axis) {
        if (axis > 0) text += "\n";
        // 'X' + 1 is 'Y' and 'X' + 2 is 'Z'. The text has one line per axis, such as "X:{time:
        // 0,value: [2]}{time: 1,value: [2]}", with no line break at the end.
        text += std::string(1, static_cast<char>('X' + axis)) + ":";
        text += CurveText(Present(AxisCurve((*pairs)->one, axis)), Present(AxisCurve((*pairs)->two, axis)));
    }
    return text;
}

void SetConstant(int32_t guid, int32_t name, float value1, float value2, int32_t owner) {
    QVParticle* particle = Find(guid, owner);
    if (!particle) return;
    // The start delay has constants but no curves, so this function accepts it while SetCurve
    // ignores it. The numbers of the three branches do not overlap.
    if (auto* delay = TwoValue(*particle, name)) {
        delay->Set({ParticleValueSimpleType::RandomBetweenTwoConstants, value1, value2});
    } else if (name == kSingleSize) {
        auto& size = particle->ParticleSizeOverLifetimeModule->SingleSize;
        ParticleMinorityValueSwitch value = size();
        // The curves of an earlier mode stay in the size value. They are not read while the mode
        // says constants, because the readers test the mode first.
        value.PaticleMinorityType = ParticleMinorityValueType::RandomBetweenTwoConstants;
        value.TwoValue = {value1, value2};
        value.CurveMultiplier = 1;
        size.Set(value);
    } else if (auto* property = FourValue(*particle, name)) {
        // The same order as in SetCurve, now with the constants filled and both curves null.
        property->Set({ParticleValueFullType::RandomBetweenTwoConstants, value1, nullptr, value2, nullptr, 1});
    }
}

void SetSeparateConstant(int32_t guid, int32_t name, Vector3 value1, Vector3 value2, int32_t owner) {
    QVParticle* particle = Find(guid, owner);
    if (!particle) return;
    if (name == kVecSize) {
        auto& size = particle->ParticleSizeOverLifetimeModule->VecSize;
        ParticleNoLableMinorityVector3Switch value = size();
        value.PaticleMinorityType = ParticleMinorityValueType::RandomBetweenTwoConstants;
        value.Vector3One = value1;
        value.Vector3Two = value2;
        size.Set(value);
    } else if (auto* property = FourVector3(*particle, name)) {
        // The curves and multipliers are not named, so they take their defaults and an earlier
        // curve is not kept.
        property->Set({.PaticleSimpleType = ParticleValueFullType::RandomBetweenTwoConstants,
                       .Vector3One = value1,
                       .Vector3Two = value2});
    }
}

void SetModuleEnable(int32_t guid, int32_t name, bool enable, int32_t owner) {
    QVParticle* particle = Find(guid, owner);
    // A missing effect and a number that names no module both end as null and do nothing. Both
    // fields of the module property get the same flag.
    if (auto* module = particle ? Module(*particle, name) : nullptr) module->Set({enable, enable});
}

}  // namespace

// Most names here have a short form with one value or index and a full form with two. The short
// form passes its argument twice, so both sides stay equal and the readers print one value per
// key.
void BindParticleCurves(ScriptApi& api) {
    api.Helper()
        .Function(
            "SetParticleEffectCurve",
            [](int32_t guid, int32_t name, float start, float end, float value, int32_t owner) {
                SetCurve(guid, name, start, end, value, value, owner);
            },
            "particleGuid, ValueName, timeStart, timeEnd, value, owner: two equal flat curves")
        .Function("SetParticleEffectCurve", &SetCurve,
                  "particleGuid, ValueName, timeStart, timeEnd, value1, value2, owner")
        .Function(
            "AddParticleEffectCurveKey",
            [](int32_t guid, int32_t name, float time, float value, int32_t owner) {
                AddCurveKey(guid, name, time, value, value, owner);
            },
            "particleGuid, ValueName, time, value, owner")
        .Function("AddParticleEffectCurveKey", &AddCurveKey, "particleGuid, ValueName, time, value1, value2, owner")
        .Function(
            "RemoveParticleEffectCurveKey",
            [](int32_t guid, int32_t name, int32_t index, int32_t owner) {
                // One index removes the key at the same place from both curves, which suits keys
                // that were added in pairs.
                RemoveCurveKey(guid, name, index, index, owner);
            },
            "particleGuid, ValueName, index, owner")
        .Function("RemoveParticleEffectCurveKey", &RemoveCurveKey, "particleGuid, ValueName, index1, index2, owner")
        .Function("GetParticleEffectCurveKey", &GetCurveKey,
                  "particleGuid, ValueName, index, owner: the key as text, or nil")
        .Function("GetParticleEffectCurve", &GetCurve, "particleGuid, ValueName, owner: the keys as text, or nil")
        .Function(
            "SetParticleEffectSeparateCurve",
            [](int32_t guid, int32_t name, Vector3 start, Vector3 end, Vector3 value, int32_t owner) {
                SetSeparateCurve(guid, name, start, end, value, value, owner);
            },
            "particleGuid, ValueName, timeStart, timeEnd, value, owner: per axis")
        .Function("SetParticleEffectSeparateCurve", &SetSeparateCurve,
                  "particleGuid, ValueName, timeStart, timeEnd, value1, value2, owner")
        .Function(
            "AddParticleEffectSeparateCurveKey",
            [](int32_t guid, int32_t name, std::string axes, float time, float value, int32_t owner) {
                // The axis name arrives by value and is not needed afterwards, so it is moved on
                // instead of copied.
                AddSeparateCurveKey(guid, name, std::move(axes), time, value, value, owner);
            },
            "particleGuid, ValueName, AxesName, time, value, owner")
        .Function("AddParticleEffectSeparateCurveKey", &AddSeparateCurveKey,
                  "particleGuid, ValueName, AxesName, time, value1, value2, owner")
        .Function(
            "RemoveParticleEffectSeparateCurveKey",
            [](int32_t guid, int32_t name, std::string axes, int32_t index, int32_t owner) {
                RemoveSeparateCurveKey(guid, name, std::move(axes), index, index, owner);
            },
            "particleGuid, ValueName, AxesName, index, owner")
        .Function("RemoveParticleEffectSeparateCurveKey", &RemoveSeparateCurveKey,
                  "particleGuid, ValueName, AxesName, index1, index2, owner")
        .Function("GetParticleEffectSeparateCurveKey", &GetSeparateCurveKey,
                  "particleGuid, ValueName, AxesName, index, owner: the key as text, or nil")
        .Function("GetParticleEffectSeparateCurve", &GetSeparateCurve,
                  "particleGuid, ValueName, owner: the keys of each axis as text, or nil")
        .Function(
            "SetParticleEffectConstant",
            [](int32_t guid, int32_t name, float value, int32_t owner) {
                // Two equal ends leave the random choice nothing to vary, so the value is in
                // effect fixed.
                SetConstant(guid, name, value, value, owner);
            },
            "particleGuid, ValueName, value, owner: two equal constants")
        .Function("SetParticleEffectConstant", &SetConstant, "particleGuid, ValueName, value1, value2, owner")
        .Function(
            "SetParticleEffectSeparateConstant",
            [](int32_t guid, int32_t name, Vector3 value, int32_t owner) {
                SetSeparateConstant(guid, name, value, value, owner);
            },
            "particleGuid, ValueName, value, owner: per axis")
        .Function("SetParticleEffectSeparateConstant", &SetSeparateConstant,
                  "particleGuid, ValueName, value1, value2, owner")
        .Function("SetModuleEnable", &SetModuleEnable, "particleGuid, ValueName, isEnable, owner");
}

}  // namespace qv
