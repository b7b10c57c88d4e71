#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/curve.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace qv {

struct ColorGradient;

/// A value of any enumeration. Scripts see a number, but tweens must not treat it as one.
struct EnumValue {
    int32_t value = 0;
    bool operator==(const EnumValue&) const = default;
};

/// A curve as scripts hold it: the same object as the property's, so a key edit reaches every holder.
using CurveObject = std::shared_ptr<Curve>;
/// One curve for each axis.
using CurveListObject = std::shared_ptr<std::vector<std::shared_ptr<Curve>>>;
/// A list of numbers; null where the stored list is missing, which differs from an empty one.
using FloatListObject = std::shared_ptr<std::vector<float>>;
using GradientObject = std::shared_ptr<ColorGradient>;
/// A list of whole numbers, such as GUIDs; absent where the stored list is missing, which differs from an empty one.
/// Scripts get it as a list of their own.
using IntListValue = std::optional<std::vector<int32_t>>;
/// A list of texts, such as a dropdown's options. Scripts get it as a list of their own.
using TextListValue = std::vector<std::string>;

/// A property's value as scripts, tweens and tools exchange it. Empty stands for no row, or for an absent string.
using PropertyValue =
    std::variant<std::monostate, bool, uint8_t, int16_t, int32_t, int64_t, float, double, EnumValue, std::string,
                 Vector2, Vector3, Vector4, Quaternion, Color, CurveObject, CurveListObject, FloatListObject,
                 GradientObject, Matrix4x4, IntListValue, TextListValue>;

/// The alternatives of PropertyValue, in their order. Other lists and records are None: their values are not passed
/// around, and the script bridge hands scripts the one that it reaches, a script's variables, as a reference instead.
enum class ValueKind : uint8_t {
    None,
    Bool,
    Byte,
    Int16,
    Int32,
    Int64,
    Float,
    Double,
    Enum,
    String,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Color,
    Curve,
    CurveList,
    FloatList,
    Gradient,
    Matrix,
    IntList,
    TextList,
};

/// Whether scripts hold values of the kind as objects; tools keep those in their stored form, as lists and records.
constexpr bool IsObjectKind(ValueKind kind) {
    return kind >= ValueKind::Curve;
}

/// A value of one kind was written to a property of another.
class PropertyTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline ValueKind KindOf(const PropertyValue& value) {
    return static_cast<ValueKind>(value.index());
}

/// The enumerator's name, such as "Vector3".
std::string_view KindName(ValueKind kind);

/// A script's number as a value of a numeric kind; empty for any other kind. Integers are truncated toward zero and
/// saturate at 32 or 64 bits, NaN gives 0, and the narrower kinds keep the low bits.
PropertyValue NumberAs(ValueKind kind, double number);

/// The limits of what a script may write; either side may be open.
struct ValueBounds {
    std::optional<double> min;
    std::optional<double> max;
};

/// A number within the bounds that are on: the maximum first, so a minimum above it wins. NaN becomes the bound.
template <class T>
T Bounded(T number, bool hasMax, bool hasMin, T max, T min) {
    // Negated, so that NaN takes the bound.
    if (hasMax && !(number < max)) number = max;
    if (hasMin && !(number > min)) number = min;
    return number;
}

template <class T>
T Bounded(T number, const ValueBounds& bounds) {
    return Bounded(number, bounds.max.has_value(), bounds.min.has_value(), static_cast<T>(bounds.max.value_or(0)),
                   static_cast<T>(bounds.min.value_or(0)));
}

/// The clamps of script writes, by the property's type. A bound whose flag is off is not looked at; a vector is
/// bounded axis by axis, every axis by the same bounds.
namespace GenerateHelper {

/// Bounds a number, or each axis of a vector: the maximum first, so a minimum above it wins. NaN becomes the bound.
PropertyValue GenrateMaxMinValue(PropertyValue value, const ValueBounds& bounds);

Vector2 GenrateMaxMinValue(Vector2 tempValue, bool hasMaxFloat, bool hasMinFloat, float maxValue, float minValue);
Vector3 GenrateMaxMinValue(Vector3 tempValue, bool hasMaxFloat, bool hasMinFloat, float maxValue, float minValue);
Vector4 GenrateMaxMinValue(Vector4 tempValue, bool hasMaxFloat, bool hasMinFloat, float maxValue, float minValue);
float GenrateMaxMinValue(float tempValue, bool hasMaxFloat, bool hasMinFloat, float maxValue, float minValue);
int32_t GenrateMaxMinValue(int32_t tempValue, bool hasMaxInt, bool hasMinInt, int32_t maxValue, int32_t minValue);
uint8_t GenrateMaxMinValue(uint8_t tempValue, bool hasMaxInt, bool hasMinInt, uint8_t maxValue, uint8_t minValue);

}  // namespace GenerateHelper

/// How a value looks to scripts, where that differs from how it is kept.
enum class ScriptForm : uint8_t {
    Plain,
    /// Channels kept in 0 to 1 appear in 0 to 255.
    Color255,
    /// A rotation appears as Euler angles in degrees.
    Euler,
};

PropertyValue ToScriptForm(PropertyValue kept, ScriptForm form);
PropertyValue FromScriptForm(PropertyValue shown, ScriptForm form);

}  // namespace qv
