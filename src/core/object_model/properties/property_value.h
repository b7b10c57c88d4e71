#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace qv {

/// A value of any enumeration. Scripts see a number, but tweens must not treat it as one.
struct EnumValue {
    int32_t value = 0;
    bool operator==(const EnumValue&) const = default;
};

/// A property's value as scripts, tweens and tools exchange it. Empty stands for no row, or for an absent string.
using PropertyValue = std::variant<std::monostate, bool, uint8_t, int16_t, int32_t, int64_t, float, double, EnumValue,
                                   std::string, Vector2, Vector3, Vector4, Quaternion, Color>;

/// The alternatives of PropertyValue, in their order. Lists and records are None: scripts cannot reach them.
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
};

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

namespace GenerateHelper {

/// Bounds a number, or each axis of a vector: the maximum first, so a minimum above it wins. NaN becomes the bound.
PropertyValue GenrateMaxMinValue(PropertyValue value, const ValueBounds& bounds);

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
