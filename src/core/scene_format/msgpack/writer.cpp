/*
 * Encodes values as MessagePack by appending a code byte and its payload to one growing buffer.
 * Integers, lengths and counts take the shortest form, with small ones packed into the code byte
 * itself where a fix form exists; the private helpers choose the width for the rest. Array and map
 * headers only announce a count, so the caller must write that many elements next.
 */
#include "core/scene_format/msgpack/writer.h"

#include <bit>

#include "core/scene_format/msgpack/format.h"

namespace qv::msgpack {

void Writer::WriteFixed(uint8_t code, uint64_t bits, size_t width) {
    bytes_.push_back(code);
    // Goes from the highest kept byte down: 300 in width 2 gives 01, then 2C.
    for (size_t byte = width; byte-- > 0;) {
        bytes_.push_back(static_cast<uint8_t>(bits >> (8 * byte)));
    }
}

void Writer::WriteRaw(ByteView bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void Writer::WriteNarrowest(uint8_t code8, uint64_t value) {
    // Relies on consecutive codes for 1, 2, 4 and 8 bytes: 300 takes step 1, so `code8 + 1` and
    // two bytes.
    const int step = value <= UINT8_MAX ? 0 : value <= UINT16_MAX ? 1 : value <= UINT32_MAX ? 2 : 3;
    WriteFixed(static_cast<uint8_t>(code8 + step), value, size_t{1} << step);
}

void Writer::WriteCount(uint8_t fixCode, uint8_t code16, size_t count) {
    if (count <= kMaxFixCount) {
        bytes_.push_back(static_cast<uint8_t>(fixCode + count));
    } else if (count <= UINT16_MAX) {
        WriteFixed(code16, count, sizeof(uint16_t));
    } else {
        // Counts have no 8-bit form, and the 32-bit code directly follows the 16-bit one.
        WriteFixed(static_cast<uint8_t>(code16 + 1), count, sizeof(uint32_t));
    }
}

void Writer::WriteNil() {
    bytes_.push_back(kNil);
}

void Writer::WriteBool(bool value) {
    bytes_.push_back(value ? kTrue : kFalse);
}

void Writer::WriteUnsigned(uint64_t value) {
    if (value <= kMaxPositiveFixInt) {
        bytes_.push_back(static_cast<uint8_t>(value));
    } else {
        WriteNarrowest(kUInt8, value);
    }
}

void Writer::WriteSigned(int64_t value) {
    const auto bits = static_cast<uint64_t>(value);
    if (value >= 0) {
        // The cast turns the code byte into the bound -32. So -1 is the lone byte FF, while -33
        // needs kInt8 and then DF.
        WriteUnsigned(bits);
    } else if (value >= static_cast<int8_t>(kMinNegativeFixInt)) {
        bytes_.push_back(static_cast<uint8_t>(bits));
    } else {
        const int step = value >= INT8_MIN ? 0 : value >= INT16_MIN ? 1 : value >= INT32_MIN ? 2 : 3;
        WriteFixed(static_cast<uint8_t>(kInt8 + step), bits, size_t{1} << step);
    }
}

void Writer::WriteFloat(float value) {
    WriteFixed(kFloat32, std::bit_cast<uint32_t>(value), sizeof(value));
}

void Writer::WriteDouble(double value) {
    WriteFixed(kFloat64, std::bit_cast<uint64_t>(value), sizeof(value));
}

void Writer::WriteString(std::string_view text) {
    if (text.size() <= kMaxFixStrLength) {
        bytes_.push_back(static_cast<uint8_t>(kFixStr + text.size()));
    } else {
        WriteNarrowest(kStr8, text.size());
    }
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void Writer::WriteBinary(ByteView bytes) {
    WriteNarrowest(kBin8, bytes.size());
    WriteRaw(bytes);
}

void Writer::WriteArrayHeader(size_t count) {
    WriteCount(kFixArray, kArray16, count);
}

void Writer::WriteMapHeader(size_t pairCount) {
    WriteCount(kFixMap, kMap16, pairCount);
}

}  // namespace qv::msgpack
