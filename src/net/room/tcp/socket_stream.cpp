/*
 * Moves two positions over one block of storage: writes copy in at `wpos_`, reads copy out at
 * `rpos_`, and the unread bytes lie between them. The number helpers and `WriteString` all end in
 * `WriteBytes`, while reads pass `Require` before they advance.
 */
#include "net/room/tcp/socket_stream.h"

#include <algorithm>

#include "core/runtime/log_service.h"
#include "engine/base/decode_error.h"

namespace qv {

void SocketStream::Clear() {
    rpos_ = 0;
    wpos_ = 0;
    if (datas_.size() > kCapacity) {
        datas_ = Bytes(kCapacity);
    }
}

void SocketStream::ReclaimObject(std::unique_ptr<SocketStream> stream) {
    if (stream) {
        // The pool hands out idle objects as they are, so the stream must be emptied before it
        // goes in.
        stream->Clear();
        SocketStreamPool::ReclaimObject(std::move(stream));
    }
}

bool SocketStream::WriteBytes(ByteView bytes) {
    if (bytes.size() > Space()) {
        LogService::LogError("memorystream::WriteBytes: no free!");
        return false;
    }
    std::ranges::copy(bytes, datas_.begin() + wpos_);
    wpos_ += bytes.size();
    return true;
}

bool SocketStream::WriteString(std::string_view text) {
    std::string ascii;
    for (const char unit : text) {
        const auto byte = static_cast<uint8_t>(unit);
        // One '?' per character: the lead byte of a UTF-8 sequence stands for it, its continuation bytes are dropped.
        if (byte < 0x80) {
            ascii += unit;
        } else if (byte >= 0xC0) {
            ascii += '?';
        }
    }
    // Count and text are checked together, or a count could be written with no text behind it. The
    // bytes 61 C3 A9 become "a?", so the count is 2 and 6 bytes are needed.
    if (sizeof(uint32_t) + ascii.size() > Space()) {
        LogService::LogError("memorystream::WriteBytes: no free!");
        return false;
    }
    WriteUint32(static_cast<uint32_t>(ascii.size()));
    return WriteBytes(AsBytes(ascii));
}

void SocketStream::Require(size_t count) const {
    if (count > Length()) {
        throw DecodeError(fmt::format("stream holds {} bytes, not {}", Length(), count));
    }
}

Bytes SocketStream::ReadBytes(size_t length) {
    Require(length);
    Bytes bytes(datas_.begin() + rpos_, datas_.begin() + rpos_ + length);
    rpos_ += length;
    return bytes;
}

std::string SocketStream::ReadString() {
    const size_t start = rpos_;
    const uint32_t length = ReadUint32();
    if (length > Length()) {
        // Steps back over the count, so a caller who catches the error finds the stream unmoved.
        // With 10 unread bytes and a count of 20, the error says 10 bytes, not 24.
        rpos_ = start;
        Require(sizeof(uint32_t) + length);
    }
    std::string text(datas_.begin() + rpos_, datas_.begin() + rpos_ + length);
    rpos_ += length;
    return text;
}

void SocketStream::ReadSkip(size_t count) {
    Require(count);
    rpos_ += count;
}

void SocketStream::SetData(Bytes data) {
    datas_ = std::move(data);
    rpos_ = 0;
    wpos_ = datas_.size();
}

}  // namespace qv
