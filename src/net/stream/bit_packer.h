#pragma once

#include <cstdint>
#include <span>

#include "engine/base/bytes.h"

namespace qv::NetworkUtil {

/// Packs fields into the caller's buffer, lowest bit first: bit i of the stream is bit i % 8 of byte i / 8.
class BitWriter {
public:
    void Start(std::span<uint8_t> buffer);
    /// Appends the low `bits` bits, 1 to 32. Throws `std::length_error` when the buffer is full.
    void WriteBits(uint32_t value, int bits);
    /// Pads with zeros up to the next byte.
    void WriteAlign();
    void WriteBytes(ByteView bytes);
    /// Stores the last, partial byte; needed before `GetData`.
    void Finish();

    int GetAlignBits() const { return -bitsWritten_ & 7; }
    int GetBitsWritten() const { return bitsWritten_; }
    int GetBytesWritten() const { return (bitsWritten_ + 7) / 8; }
    int GetTotalBytes() const { return static_cast<int>(buffer_.size()); }
    int GetBitsAvailable() const { return GetTotalBytes() * 8 - bitsWritten_; }
    ByteView GetData() const { return buffer_.first(static_cast<size_t>(GetBytesWritten())); }

private:
    std::span<uint8_t> buffer_;
    /// The bits of the byte that is not full yet.
    uint64_t scratch_ = 0;
    int bitsWritten_ = 0;
};

/// Unpacks what `BitWriter` packed, straight from the caller's bytes, which must outlive the reading.
class BitReader {
public:
    /// Bytes beyond this many are not read.
    static constexpr size_t kMaxBytes = 65'536;

    /// An offset past the end gives an empty stream.
    void Start(ByteView bytes, size_t offset = 0);
    bool WouldOverflow(int64_t bits) const { return bits > GetBitsRemaining(); }
    /// The next 1 to 32 bits. Those past the end read as zero.
    uint32_t ReadBits(int bits);
    /// Skips to the next byte; false when the padding was not zero.
    bool ReadAlign();
    void ReadBytes(std::span<uint8_t> bytes);
    /// Nothing is left to release; here for symmetry with the writer.
    void Finish() {}

    int GetAlignBits() const { return -bitsRead_ & 7; }
    int GetBitsRead() const { return bitsRead_; }
    /// Whole 32-bit words of the packet reached so far.
    int GetBytesRead() const { return (bitsRead_ + 31) / 32 * 4; }
    int GetBitsRemaining() const { return static_cast<int>(bytes_.size()) * 8 - bitsRead_; }
    int GetBytesRemaining() const { return GetBitsRemaining() / 8; }

private:
    ByteView bytes_;
    int bitsRead_ = 0;
};

}  // namespace qv::NetworkUtil
