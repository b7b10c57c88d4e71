#pragma once

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/bytes.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"

namespace qv {

static_assert(std::endian::native == std::endian::little, "resource files are copied to and from memory as they are");

/// Numbers, vectors, quaternions and colours: whatever lies in a resource file exactly as it does in memory.
template <class T>
concept PlainValue = std::is_trivially_copyable_v<T> && !std::is_pointer_v<T> && !std::is_array_v<T> &&
                     !std::same_as<T, bool> && !std::same_as<T, Matrix4x4> && !std::ranges::range<T>;

/// Reads the little-endian values of a resource file. Reading past the end throws DecodeError.
class BinaryReaderEx {
public:
    /// The bytes must outlive the reader.
    explicit BinaryReaderEx(ByteView bytes) : rest_(bytes) {}

    template <PlainValue T>
    T Read() {
        T value;
        std::memcpy(&value, ReadBytes(sizeof value).data(), sizeof value);
        return value;
    }

    /// A 32-bit count, then that many values.
    template <PlainValue T>
    std::vector<T> ReadList() {
        std::vector<T> values(ReadCount<int32_t>(sizeof(T)));
        const ByteView stored = ReadBytes(values.size() * sizeof(T));
        std::ranges::copy(stored, reinterpret_cast<uint8_t*>(values.data()));
        return values;
    }

    /// The count of items that follow, each of at least `itemSize` bytes. Refuses more than can be left.
    template <std::signed_integral Count>
    size_t ReadCount(size_t itemSize) {
        return CheckCount(Read<Count>(), itemSize);
    }

    bool ReadBool() { return Read<uint8_t>() != 0; }
    Vector2 ReadVector2() { return Read<Vector2>(); }
    Vector3 ReadVector3() { return Read<Vector3>(); }
    Vector4 ReadVector4() { return Read<Vector4>(); }
    Quaternion ReadQuaternion() { return Read<Quaternion>(); }
    Color ReadColor() { return Read<Color>(); }
    std::string ReadString();
    Matrix4x4 ReadMatrix4X4();
    /// A 96-bit whole number, a power of ten that divides it, and a sign.
    double ReadDecimal();
    /// A view of the next bytes.
    ByteView ReadBytes(size_t count);

    size_t Remaining() const { return rest_.size(); }

private:
    size_t CheckCount(int64_t count, size_t itemSize) const;

    ByteView rest_;
};

}  // namespace qv
