#pragma once

#include <stdexcept>
#include <utility>

#include "resources/formats/binary_reader.h"

namespace qv {

/// Writes what BinaryReaderEx reads.
class BinaryWriterEx {
public:
    template <PlainValue T>
    void Write(const T& value) {
        WriteBytes({reinterpret_cast<const uint8_t*>(&value), sizeof value});
    }

    template <PlainValue T>
    void WriteList(const std::vector<T>& values) {
        WriteCount<int32_t>(values.size());
        WriteBytes({reinterpret_cast<const uint8_t*>(values.data()), values.size() * sizeof(T)});
    }

    /// Throws std::length_error if the count does not fit.
    template <std::integral Count>
    void WriteCount(size_t count) {
        if (!std::in_range<Count>(count)) throw std::length_error("too many items for a resource file");
        Write(static_cast<Count>(count));
    }

    void WriteBool(bool value) { Write<uint8_t>(value); }
    void WriteString(std::string_view text);
    void WriteMatrix4X4(const Matrix4x4& matrix);
    /// To six places.
    void WriteDecimal(double value);
    /// Rounded to that many significant digits, as a single-precision number converts.
    void WriteSignificantDecimal(double value, int digits);
    void WriteBytes(ByteView bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

    /// Hands over what was written, and starts again.
    Bytes Take() { return std::exchange(bytes_, {}); }

private:
    Bytes bytes_;
};

}  // namespace qv
