/*
 * Holds the parts of the resource format that need more than a plain copy: bounds checks, strings,
 * matrices and decimals. Reads take their bytes from the front of rest_ through ReadBytes, whose
 * check thereby guards them all. Each writer must keep the field order of its reader.
 */
#include "engine/base/decode_error.h"
#include "engine/math/scalar.h"
#include "resources/formats/binary_reader.h"
#include "resources/formats/binary_writer.h"

namespace qv {
namespace {

// A string's length comes seven bits at a time, the lowest first.
constexpr int kGroupBits = 7;
constexpr uint8_t kMoreGroups = 0x80;
constexpr int kMaxGroups = 5;

constexpr int kMatrixRows = 4;

constexpr int kDecimalScaleShift = 16;
constexpr uint32_t kDecimalSign = 0x80000000;
constexpr uint32_t kWrittenDecimalPlaces = 6;

}  // namespace

ByteView BinaryReaderEx::ReadBytes(size_t count) {
    if (count > rest_.size()) {
        throw DecodeError(fmt::format("the resource ends {} bytes too early", count - rest_.size()));
    }
    // The exchange stores the shortened view and yields the old one, whose first bytes are the
    // result.
    return std::exchange(rest_, rest_.subspan(count)).first(count);
}

size_t BinaryReaderEx::CheckCount(int64_t count, size_t itemSize) const {
    // Dividing avoids the overflow that count times itemSize could cause, but itemSize must not be
    // zero. With 10 bytes left and items of 4, a count of 2 passes and 3 is refused.
    if (count < 0 || static_cast<size_t>(count) > rest_.size() / itemSize) {
        throw DecodeError(fmt::format("{} items cannot lie in the last {} bytes of the resource", count, rest_.size()));
    }
    return static_cast<size_t>(count);
}

std::string BinaryReaderEx::ReadString() {
    size_t length = 0;
    for (int group = 0; group < kMaxGroups; ++group) {
        const auto byte = Read<uint8_t>();
        // The bytes 172 and 2 give 44 + 2 * 128 = 300.
        length |= static_cast<size_t>(byte & ~kMoreGroups) << (group * kGroupBits);
        if (!(byte & kMoreGroups)) return std::string(AsText(ReadBytes(length)));
    }
    throw DecodeError("the length of a string in the resource has no end");
}

void BinaryWriterEx::WriteString(std::string_view text) {
    size_t length = text.size();
    // The cast keeps the low eight bits: 300 is written as 172, then 2.
    for (; length >= kMoreGroups; length >>= kGroupBits) Write(static_cast<uint8_t>(length | kMoreGroups));
    Write(static_cast<uint8_t>(length));
    WriteBytes(AsBytes(text));
}

Matrix4x4 BinaryReaderEx::ReadMatrix4X4() {
    // The file holds rows but memory holds columns, so the rows are read as columns and then
    // transposed.
    Matrix4x4 transposed;
    for (int row = 0; row < kMatrixRows; ++row) transposed.columns[row] = Read<Vector4>();
    return transposed.Transposed();
}

void BinaryWriterEx::WriteMatrix4X4(const Matrix4x4& matrix) {
    for (int row = 0; row < kMatrixRows; ++row) Write(matrix.Row(row));
}

double BinaryReaderEx::ReadDecimal() {
    const auto low = static_cast<double>(Read<uint64_t>());
    // The upper 32 bits count in units of 2^64. A double cannot hold all 96 bits, so long values
    // are rounded.
    const double magnitude = low + std::ldexp(Read<uint32_t>(), std::numeric_limits<uint64_t>::digits);
    const auto flags = Read<uint32_t>();
    const double value = magnitude / std::pow(10.0, static_cast<uint8_t>(flags >> kDecimalScaleShift));
    return flags & kDecimalSign ? -value : value;
}

void BinaryWriterEx::WriteDecimal(double value) {
    // 1.5 is stored as 1500000 with 6 places.
    Write(SaturatingCast<int64_t>(std::round(std::abs(value) * std::pow(10.0, kWrittenDecimalPlaces))));
    Write<uint32_t>(0);
    Write<uint32_t>(kWrittenDecimalPlaces << kDecimalScaleShift | (value < 0 ? kDecimalSign : 0));
}

void BinaryWriterEx::WriteSignificantDecimal(double value, int digits) {
    // A decimal holds at most 28 places; a value that is not finite has none to hold.
    constexpr int kMostPlaces = 28;
    const double magnitude = std::isfinite(value) ? std::abs(value) : 0;
    // Counts the digits before the point, negative for small fractions. With 5 digits, 123.456 has
    // 3 whole digits, leaving 2 places: 12346 is stored, meaning 123.46. Zero is kept away from
    // the logarithm.
    const int whole = magnitude > 0 ? static_cast<int>(std::floor(std::log10(magnitude))) + 1 : 1;
    const auto places = static_cast<uint32_t>(std::clamp(digits - whole, 0, kMostPlaces));
    Write(SaturatingCast<uint64_t>(std::round(magnitude * std::pow(10.0, places))));
    Write<uint32_t>(0);
    Write<uint32_t>(places << kDecimalScaleShift | (value < 0 ? kDecimalSign : 0));
}

}  // namespace qv
