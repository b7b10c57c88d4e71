#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/scene_format/msgpack/reader.h"
#include "core/scene_format/msgpack/writer.h"
#include "engine/base/bytes.h"

namespace qv {

struct Color;
class Curve;
struct CurveKey;
struct Gradient;
struct GradientAlphaKey;
struct GradientColorKey;
struct Matrix4x4;
struct Quaternion;
struct Vector2;
struct Vector3;
struct Vector4;

/// Stored text in which absent (nil) differs from empty.
using OptionalString = std::optional<std::string>;
using OptionalBytes = std::optional<Bytes>;
template <class T>
using OptionalList = std::optional<std::vector<T>>;

}  // namespace qv

namespace qv::msgpack {

/// The stored form of T. A specialisation has `Read(Reader&, T&)` and `Write(Writer&, const T&)`, and also `Zero(T&)`
/// when `T{}` is not all zero. Maps are in map_codec.h and records in record.h.
template <class T>
struct Codec;

/// Reads into `value`, which is left partly written when DecodeError is thrown.
template <class T>
void Read(Reader& reader, T& value) {
    Codec<T>::Read(reader, value);
}

template <class T>
T Read(Reader& reader) {
    T value{};
    Codec<T>::Read(reader, value);
    return value;
}

template <class T>
void Write(Writer& writer, const T& value) {
    Codec<T>::Write(writer, value);
}

/// Gives `value` what a field gets when the stored array ends before it.
template <class T>
void Zero(T& value) {
    if constexpr (requires { Codec<T>::Zero(value); }) {
        Codec<T>::Zero(value);
    } else {
        value = T{};
    }
}

template <class T>
Bytes Encode(const T& value) {
    Writer writer;
    Write(writer, value);
    return writer.Take();
}

/// The first value of `bytes`; whatever follows it is ignored.
template <class T>
T Decode(ByteView bytes) {
    Reader reader(bytes);
    return Read<T>(reader);
}

template <>
struct Codec<bool> {
    static void Read(Reader& reader, bool& value) { value = reader.ReadBool(); }
    static void Write(Writer& writer, bool value) { writer.WriteBool(value); }
};

template <std::signed_integral T>
struct Codec<T> {
    static void Read(Reader& reader, T& value) { value = static_cast<T>(reader.ReadSigned(sizeof(T))); }
    static void Write(Writer& writer, T value) { writer.WriteSigned(value); }
};

template <std::unsigned_integral T>
struct Codec<T> {
    static void Read(Reader& reader, T& value) { value = static_cast<T>(reader.ReadUnsigned(sizeof(T))); }
    static void Write(Writer& writer, T value) { writer.WriteUnsigned(value); }
};

template <>
struct Codec<float> {
    static void Read(Reader& reader, float& value) { value = reader.ReadFloat(); }
    static void Write(Writer& writer, float value) { writer.WriteFloat(value); }
};

template <>
struct Codec<double> {
    static void Read(Reader& reader, double& value) { value = reader.ReadDouble(); }
    static void Write(Writer& writer, double value) { writer.WriteDouble(value); }
};

/// Enumerations are open 32-bit integers: a number that names no member reads back as it is.
template <class T>
    requires std::is_enum_v<T>
struct Codec<T> {
    static void Read(Reader& reader, T& value) { value = static_cast<T>(reader.ReadInt32()); }
    static void Write(Writer& writer, T value) { writer.WriteSigned(static_cast<int32_t>(value)); }
};

template <class T, class... Types>
concept OneOf = (std::same_as<T, Types> || ...);

template <class T>
concept MathType = OneOf<T, Vector2, Vector3, Vector4, Quaternion, Color, Matrix4x4, CurveKey, Curve, GradientColorKey,
                         GradientAlphaKey, Gradient>;

/// Arrays read by position, like records; math_codecs.cpp has the layouts. A curve or gradient that may be nil is held
/// in an optional or a shared pointer.
template <class T>
struct MathCodec {
    static void Read(Reader& reader, T& value);
    static void Write(Writer& writer, const T& value);
    static void Zero(T& value);
};

template <MathType T>
struct Codec<T> : MathCodec<T> {};

/// Outside an optional, a string, byte array or list reads nil as empty.
template <>
struct Codec<std::string> {
    static void Read(Reader& reader, std::string& value) { value = reader.TryReadNil() ? "" : reader.ReadString(); }
    static void Write(Writer& writer, const std::string& value) { writer.WriteString(value); }
};

template <>
struct Codec<Bytes> {
    static void Read(Reader& reader, Bytes& value) {
        const ByteView stored = reader.TryReadNil() ? ByteView{} : reader.ReadBinary();
        value.assign(stored.begin(), stored.end());
    }
    static void Write(Writer& writer, const Bytes& value) { writer.WriteBinary(value); }
};

template <class T>
struct Codec<std::vector<T>> {
    static void Read(Reader& reader, std::vector<T>& list) {
        list.clear();
        // Grows as elements arrive: an element in memory can be a thousand times its smallest stored form.
        for (uint32_t left = reader.TryReadNil() ? 0 : reader.ReadArrayHeader(); left > 0; --left) {
            list.push_back(msgpack::Read<T>(reader));
        }
    }
    static void Write(Writer& writer, const std::vector<T>& list) {
        writer.WriteArrayHeader(list.size());
        for (const T& element : list) msgpack::Write(writer, element);
    }
};

/// Writes an optional or a pointer: nil when it is empty.
template <class Nullable>
void WriteOrNil(Writer& writer, const Nullable& value) {
    if (value) {
        Write(writer, *value);
    } else {
        writer.WriteNil();
    }
}

template <class T>
struct Codec<std::optional<T>> {
    static void Read(Reader& reader, std::optional<T>& value) {
        if (reader.TryReadNil()) {
            value.reset();
        } else {
            value = msgpack::Read<T>(reader);
        }
    }
    static void Write(Writer& writer, const std::optional<T>& value) { WriteOrNil(writer, value); }
};

/// Reading makes a new object and leaves the one that others share alone.
template <class T>
struct Codec<std::shared_ptr<T>> {
    using Value = std::remove_const_t<T>;
    static void Read(Reader& reader, std::shared_ptr<T>& value) {
        value = reader.TryReadNil() ? nullptr : std::make_shared<Value>(msgpack::Read<Value>(reader));
    }
    static void Write(Writer& writer, const std::shared_ptr<T>& value) { WriteOrNil(writer, value); }
};

}  // namespace qv::msgpack
