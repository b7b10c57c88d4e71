#pragma once

#include <algorithm>
#include <atomic>
#include <span>

#include "engine/base/bytes.h"

namespace qv {

/// A fixed ring of bytes between one producing and one consuming thread, which need no lock.
class ByteRing {
public:
    /// Holds one byte less than `size`, which tells a full ring from an empty one.
    explicit ByteRing(size_t size) : buffer_(size) {}

    size_t WritePosition() const { return write_; }
    size_t ReadPosition() const { return read_; }
    size_t Used() const { return (write_ + buffer_.size() - read_) % buffer_.size(); }
    size_t Free() const { return buffer_.size() - 1 - Used(); }

    /// Producer: the free room up to the wrap. Fill some of it, then `Commit` that much.
    std::span<uint8_t> Writable() { return std::span(buffer_).subspan(write_, std::min(Free(), ToEnd(write_))); }
    void Commit(size_t count) { write_ = (write_ + count) % buffer_.size(); }

    /// Consumer: the waiting bytes up to the wrap. Use some of them, then `Consume` that much.
    ByteView Readable() const { return ByteView(buffer_).subspan(read_, std::min(Used(), ToEnd(read_))); }
    void Consume(size_t count) { read_ = (read_ + count) % buffer_.size(); }

private:
    size_t ToEnd(size_t position) const { return buffer_.size() - position; }

    Bytes buffer_;
    std::atomic<size_t> write_ = 0;
    std::atomic<size_t> read_ = 0;
};

}  // namespace qv
