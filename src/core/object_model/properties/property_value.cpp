/*
 * Converts and bounds the boxed values that scripts exchange with properties. ForEachNumber visits
 * whatever the variant holds and changes its numbers in place, which lets one function serve both
 * the clamping and the colour scaling. ToScriptForm and FromScriptForm are the two directions
 * between the kept value and the one scripts see, while the typed GenrateMaxMinValue overloads
 * clamp without boxing.
 */
#include "core/object_model/properties/property_value.h"

#include <type_traits>

#include "engine/math/scalar.h"

namespace qv {
namespace {

constexpr float kColorScale = 255.0f;

// Indexed by ValueKind, so a name must sit at the position of its alternative in PropertyValue.
constexpr std::string_view kKindNames[] = {
    "None",      "Bool",      "Byte",          "Int16",     "Int32",   "Int64",      "Float", "Double",
    "Enum",      "String",    "Vector2",       "Vector3",   "Vector4", "Quaternion", "Color", "Curve",
    "CurveList", "FloatList", "ColorGradient", "Matrix4x4", "IntList", "TextList"};
// Catches a missing or surplus name, but not two names in the wrong order.
static_assert(std::size(kKindNames) == std::variant_size_v<PropertyValue>);

/// Calls `change` on a number, or on each axis of a vector or channel of a colour.
template <class Change>
void ForEachNumber(PropertyValue& value, Change change) {
    std::visit(
        [&]<class T>(T& held) {
            // bool counts as arithmetic in C++ and is excluded by hand, or a bound or scale would
            // be applied to it. Alternatives without a branch, such as strings, quaternions and
            // curves, pass through unchanged.
            if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
                change(held);
            } else if constexpr (std::is_same_v<T, EnumValue>) {
                change(held.value);
            } else if constexpr (std::is_same_v<T, Vector2>) {
                for (float* axis : {&held.x, &held.y}) change(*axis);
            } else if constexpr (std::is_same_v<T, Vector3>) {
                for (float* axis : {&held.x, &held.y, &held.z}) change(*axis);
            } else if constexpr (std::is_same_v<T, Vector4>) {
                for (float* axis : {&held.x, &held.y, &held.z, &held.w}) change(*axis);
            } else if constexpr (std::is_same_v<T, Color>) {
                for (float* channel : {&held.r, &held.g, &held.b, &held.a}) change(*channel);
            }
        },
        value);
}

}  // namespace

std::string_view KindName(ValueKind kind) {
    return kKindNames[static_cast<size_t>(kind)];
}

PropertyValue NumberAs(ValueKind kind, double number) {
    switch (kind) {
        // Goes through int32_t because converting an out-of-range double straight to a narrow
        // integer is undefined. 300 becomes 44 as a Byte, and 70000 becomes 4464 as an Int16.
        case ValueKind::Byte: return static_cast<uint8_t>(SaturatingCast<int32_t>(number));
        case ValueKind::Int16: return static_cast<int16_t>(SaturatingCast<int32_t>(number));
        case ValueKind::Int32: return SaturatingCast<int32_t>(number);
        case ValueKind::Int64: return SaturatingCast<int64_t>(number);
        case ValueKind::Enum: return EnumValue{SaturatingCast<int32_t>(number)};
        case ValueKind::Float: return static_cast<float>(number);
        case ValueKind::Double: return number;
        default: return {};
    }
}

PropertyValue GenerateHelper::GenrateMaxMinValue(PropertyValue value, const ValueBounds& bounds) {
    // The bounds are cast to the type of the number held, so a maximum of 9.5 acts as 9 on an
    // Int32 and turns 12 into 9. For a vector the call is repeated for each axis.
    ForEachNumber(value, [&](auto& number) { number = Bounded(number, bounds); });
    return value;
}

// Both the flags and the limits come maximum first; swapped arguments would still compile. With
// both flags on, a maximum of 5 and a minimum of 0, (7, -2) becomes (5, 0).
Vector2 GenerateHelper::GenrateMaxMinValue(Vector2 tempValue, bool hasMaxFloat, bool hasMinFloat, float maxValue,
                                           float minValue) {
    for (float* axis : {&tempValue.x, &tempValue.y})
        *axis = Bounded(*axis, hasMaxFloat, hasMinFloat, maxValue, minValue);
    return tempValue;
}

Vector3 GenerateHelper::GenrateMaxMinValue(Vector3 tempValue, bool hasMaxFloat, bool hasMinFloat, float maxValue,
                                           float minValue) {
    for (float* axis : {&tempValue.x, &tempValue.y, &tempValue.z})
        *axis = Bounded(*axis, hasMaxFloat, hasMinFloat, maxValue, minValue);
    return tempValue;
}

Vector4 GenerateHelper::GenrateMaxMinValue(Vector4 tempValue, bool hasMaxFloat, bool hasMinFloat, float maxValue,
                                           float minValue) {
    for (float* axis : {&tempValue.x, &tempValue.y, &tempValue.z, &tempValue.w})
        *axis = Bounded(*axis, hasMaxFloat, hasMinFloat, maxValue, minValue);
    return tempValue;
}

float GenerateHelper::GenrateMaxMinValue(float tempValue, bool hasMaxFloat, bool hasMinFloat, float maxValue,
                                         float minValue) {
    return Bounded(tempValue, hasMaxFloat, hasMinFloat, maxValue, minValue);
}

int32_t GenerateHelper::GenrateMaxMinValue(int32_t tempValue, bool hasMaxInt, bool hasMinInt, int32_t maxValue,
                                           int32_t minValue) {
    return Bounded(tempValue, hasMaxInt, hasMinInt, maxValue, minValue);
}

uint8_t GenerateHelper::GenrateMaxMinValue(uint8_t tempValue, bool hasMaxInt, bool hasMinInt, uint8_t maxValue,
                                           uint8_t minValue) {
    return Bounded(tempValue, hasMaxInt, hasMinInt, maxValue, minValue);
}

PropertyValue ToScriptForm(PropertyValue kept, ScriptForm form) {
    // std::get throws std::bad_variant_access unless a Quaternion is held, so an empty value must
    // not arrive here with the Euler form.
    if (form == ScriptForm::Euler) return std::get<Quaternion>(kept).EulerAngles();
    // Alpha is scaled like the other channels, and nothing is rounded: 0.5 appears as 127.5.
    if (form == ScriptForm::Color255) ForEachNumber(kept, [](auto& channel) { channel *= kColorScale; });
    return kept;
}

PropertyValue FromScriptForm(PropertyValue shown, ScriptForm form) {
    if (form == ScriptForm::Euler) return Quaternion::Euler(std::get<Vector3>(shown));
    if (form == ScriptForm::Color255) {
        // Clamped before dividing, whatever the row's own bounds, so the kept channels end up
        // within 0 to 1: 300 gives 1, -20 gives 0 and 51 gives 0.2. NaN takes the maximum and is
        // kept as 1.
        shown = GenerateHelper::GenrateMaxMinValue(std::move(shown), {.min = 0.0, .max = kColorScale});
        ForEachNumber(shown, [](auto& channel) { channel /= kColorScale; });
    }
    return shown;
}

}  // namespace qv
