/*
 * Packs and unpacks bit fields by shifting through a 64-bit value. The writer gathers bits in
 * `scratch_` and stores each byte as it fills, so `Finish` must store the last partial one; the
 * reader loads the bytes around its position and shifts the field down. Both sides must use the
 * same widths and alignments in the same order, as the stream does not describe itself.
 */
#include "net/stream/bit_packer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace qv::NetworkUtil {
namespace {

uint64_t LowBits(uint64_t value, int bits) {
    // The 64-bit one keeps a shift by 32 defined. Zero bits give 0, so aligning on a byte boundary
    // changes nothing.
    return value & ((uint64_t{1} << bits) - 1);
}

}  // namespace

void BitWriter::Start(std::span<uint8_t> buffer) {
    buffer_ = buffer;
    scratch_ = 0;
    bitsWritten_ = 0;
}

void BitWriter::WriteBits(uint32_t value, int bits) {
    if (bits > GetBitsAvailable()) {
        throw std::length_error("bit stream is full");
    }
    // With 5 bits pending, the 6-bit value 45 is shifted to 1440: byte 0 takes the low 8 bits and
    // 5 stays in `scratch_` as the next 3 bits. At most 7 + 32 bits are held.
    scratch_ |= LowBits(value, bits) << (bitsWritten_ % 8);
    const int end = (bitsWritten_ + bits) / 8;
    for (int index = bitsWritten_ / 8; index < end; ++index) {
        buffer_[static_cast<size_t>(index)] = static_cast<uint8_t>(scratch_);
        scratch_ >>= 8;
    }
    bitsWritten_ += bits;
}

void BitWriter::WriteAlign() {
    WriteBits(0, GetAlignBits());
}

void BitWriter::WriteBytes(ByteView bytes) {
    for (const uint8_t byte : bytes) {
        WriteBits(byte, 8);
    }
}

void BitWriter::Finish() {
    if (GetAlignBits() != 0) {
        buffer_[static_cast<size_t>(bitsWritten_ / 8)] = static_cast<uint8_t>(scratch_);
    }
}

void BitReader::Start(ByteView bytes, size_t offset) {
    // The offset is clamped because `subspan` past the end is undefined.
    bytes = bytes.subspan(std::min(offset, bytes.size()));
    bytes_ = bytes.first(std::min(bytes.size(), kMaxBytes));
    bitsRead_ = 0;
}

uint32_t BitReader::ReadBits(int bits) {
    const auto first = static_cast<size_t>(bitsRead_ / 8);
    uint64_t window = 0;
    if (std::endian::native == std::endian::little && first + sizeof(window) <= bytes_.size()) {
        // Up to 32 bits from any bit of a byte lie within the next 8 bytes, and what the mask below drops of them is
        // never seen: one load in place of a byte at a time.
        std::memcpy(&window, bytes_.data() + first, sizeof(window));
    } else {
        // Near the end only the bytes touched are loaded: 8 bits from bit 12 need bytes 1 and 2.
        // Missing bytes stay zero, yet `bitsRead_` still advances, so the remaining count can go
        // negative.
        const size_t end = std::min(static_cast<size_t>((bitsRead_ + bits + 7) / 8), bytes_.size());
        for (size_t index = first; index < end; ++index) {
            window |= uint64_t{bytes_[index]} << (8 * (index - first));
        }
    }
    window >>= bitsRead_ % 8;
    bitsRead_ += bits;
    return static_cast<uint32_t>(LowBits(window, bits));
}

bool BitReader::ReadAlign() {
    return ReadBits(GetAlignBits()) == 0;
}

void BitReader::ReadBytes(std::span<uint8_t> bytes) {
    for (uint8_t& byte : bytes) {
        byte = static_cast<uint8_t>(ReadBits(8));
    }
}

}  // namespace qv::NetworkUtil
