#pragma once

#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/object_model/properties/property_value.h"
#include "core/object_model/properties/shared_text.h"
#include "core/scene_format/msgpack/codec.h"

namespace qv {

/// Receives a value that lives only for the call. It refers to the callable it was made from, so pass it, never keep
/// it.
class ValueSink {
public:
    template <class Callable>
    ValueSink(const Callable& callable)
        : callable_(&callable),
          call_([](const void* target, const void* value) { (*static_cast<const Callable*>(target))(value); }) {}

    void operator()(const void* value) const { call_(callable_, value); }

private:
    const void* callable_;
    void (*call_)(const void* callable, const void* value);
};

/// What the property core needs to know of a C++ type. There is one per type, however many properties have it.
struct ValueType {
    ValueKind kind;
    /// Whether a setter takes the two for the same value.
    bool (*equal)(const void* a, const void* b);
    void (*copy)(const void* from, void* to);
    void (*write)(const void* value, msgpack::Writer& writer);
    void (*read)(msgpack::Reader& reader, ValueSink sink);
    PropertyValue (*box)(const void* value);
    /// The value must be of this type's kind; a string may also be empty.
    void (*unbox)(const PropertyValue& value, ValueSink sink);
};

namespace detail {

using msgpack::OneOf;

/// The alternative of PropertyValue that carries a T.
template <class T>
constexpr ValueKind KindFor() {
    if (std::is_same_v<T, bool>) return ValueKind::Bool;
    if (std::is_same_v<T, uint8_t>) return ValueKind::Byte;
    if (OneOf<T, int8_t, int16_t>) return ValueKind::Int16;
    if (OneOf<T, uint16_t, int32_t>) return ValueKind::Int32;
    if (OneOf<T, uint32_t, int64_t, uint64_t>) return ValueKind::Int64;
    if (std::is_same_v<T, float>) return ValueKind::Float;
    if (std::is_same_v<T, double>) return ValueKind::Double;
    if (std::is_enum_v<T>) return ValueKind::Enum;
    if (OneOf<T, std::string, std::optional<std::string>, SharedText>) return ValueKind::String;
    if (std::is_same_v<T, Vector2>) return ValueKind::Vector2;
    if (std::is_same_v<T, Vector3>) return ValueKind::Vector3;
    if (std::is_same_v<T, Vector4>) return ValueKind::Vector4;
    if (std::is_same_v<T, Quaternion>) return ValueKind::Quaternion;
    if (std::is_same_v<T, Color>) return ValueKind::Color;
    if (std::is_same_v<T, CurveObject>) return ValueKind::Curve;
    if (std::is_same_v<T, CurveListObject>) return ValueKind::CurveList;
    if (std::is_same_v<T, std::optional<std::vector<float>>>) return ValueKind::FloatList;
    if (std::is_same_v<T, GradientObject>) return ValueKind::Gradient;
    if (std::is_same_v<T, Matrix4x4>) return ValueKind::Matrix;
    if (std::is_same_v<T, IntListValue>) return ValueKind::IntList;
    if (std::is_same_v<T, TextListValue>) return ValueKind::TextList;
    return ValueKind::None;
}

/// Whether `==` on T tells exactly what comparing the stored forms tells: integers and texts, and lists and optionals
/// of them. Floats would not do, as 0 equals -0 and NaN equals nothing, nor would records of several fields.
template <class T>
inline constexpr bool kStoredFormByEquality =
    std::is_integral_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string>;
template <class T>
inline constexpr bool kStoredFormByEquality<std::optional<T>> = kStoredFormByEquality<T>;
template <class T>
inline constexpr bool kStoredFormByEquality<std::vector<T>> = kStoredFormByEquality<T>;

template <class T>
struct ValueOperations {
    static constexpr ValueKind kKind = KindFor<T>();
    using Boxed = std::variant_alternative_t<static_cast<size_t>(kKind), PropertyValue>;

    static const T& Cast(const void* value) { return *static_cast<const T*>(value); }

    static bool Equal(const void* a, const void* b) {
        if constexpr ((kKind == ValueKind::None || kKind >= ValueKind::Curve) && !kStoredFormByEquality<T>) {
            // Comparing the stored form spares every list and record an operator of its own. The simple lists are
            // compared directly, since every entity that is made compares its tags with the shared default.
            return msgpack::Encode(Cast(a)) == msgpack::Encode(Cast(b));
        } else if constexpr (OneOf<T, Vector2, Vector3, Vector4, Quaternion, Color>) {
            return Approximately(Cast(a), Cast(b));
        } else {
            return Cast(a) == Cast(b);
        }
    }

    static void Copy(const void* from, void* to) { *static_cast<T*>(to) = Cast(from); }

    static void Write(const void* value, msgpack::Writer& writer) { msgpack::Write(writer, Cast(value)); }

    static void Read(msgpack::Reader& reader, ValueSink sink) {
        const T value = msgpack::Read<T>(reader);
        sink(&value);
    }

    static PropertyValue Box(const void* value) {
        if constexpr (kKind == ValueKind::None) {
            return {};
        } else if constexpr (kKind == ValueKind::Enum) {
            return EnumValue{static_cast<int32_t>(Cast(value))};
        } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
            return Cast(value) ? PropertyValue(*Cast(value)) : PropertyValue();
        } else if constexpr (kKind == ValueKind::FloatList) {
            // A list is held by value, so scripts get a copy of it; a missing one stays missing.
            return Cast(value) ? std::make_shared<std::vector<float>>(*Cast(value)) : FloatListObject();
        } else {
            return static_cast<Boxed>(Cast(value));
        }
    }

    static void Unbox(const PropertyValue& boxed, ValueSink sink) {
        T value{};
        if constexpr (kKind == ValueKind::Enum) {
            value = static_cast<T>(std::get<EnumValue>(boxed).value);
        } else if constexpr (kKind == ValueKind::FloatList) {
            if (const auto* held = std::get_if<FloatListObject>(&boxed); held && *held) value = **held;
        } else if constexpr (kKind != ValueKind::None) {
            if (const Boxed* held = std::get_if<Boxed>(&boxed)) value = static_cast<T>(*held);
        }
        sink(&value);
    }
};

}  // namespace detail

/// Any type that msgpack::Read and msgpack::Write know can be a property's type.
template <class T>
const ValueType& ValueTypeOf() {
    using Operations = detail::ValueOperations<T>;
    static constexpr ValueType kType{Operations::kKind, Operations::Equal, Operations::Copy, Operations::Write,
                                     Operations::Read,  Operations::Box,   Operations::Unbox};
    return kType;
}

/// A float that files and peers may hold as any number, float 64 as well, which is narrowed and saturated.
inline const ValueType& FloatOfAnyNumber() {
    using Operations = detail::ValueOperations<float>;
    constexpr auto read = [](msgpack::Reader& reader, ValueSink sink) {
        constexpr double kLargest = std::numeric_limits<float>::max();
        const double number = reader.ReadDouble();
        const float value = number > kLargest    ? std::numeric_limits<float>::infinity()
                            : number < -kLargest ? -std::numeric_limits<float>::infinity()
                                                 : static_cast<float>(number);
        sink(&value);
    };
    static constexpr ValueType kType{Operations::kKind, Operations::Equal, Operations::Copy, Operations::Write, read,
                                     Operations::Box,   Operations::Unbox};
    return kType;
}

}  // namespace qv
