/*
 * Builds session frames and cuts them back out of a byte stream. The reader carries unfinished
 * bytes from call to call, so a frame may arrive in several pieces or share one with others.
 */
#include "net/room/kcp/session_frame.h"

#include <fmt/format.h>

#include "engine/base/decode_error.h"
#include "net/room/byte_convert.h"

namespace qv {

SessionFrameHead SessionFrameHead::Read(ByteView bytes) {
    if (bytes.size() < kSize) {
        throw DecodeError("message is shorter than a frame head");
    }
    return {ByteConvert::Load<int32_t>(bytes.data()), ByteConvert::Load<uint32_t>(bytes.data() + sizeof(msgId))};
}

Bytes MakeSessionFrame(int32_t msgId, ByteView body) {
    Bytes frame;
    AppendSessionFrame(frame, msgId, {body});
    return frame;
}

void AppendSessionFrame(Bytes& frame, int32_t msgId, std::initializer_list<ByteView> parts) {
    size_t length = 0;
    for (const ByteView part : parts) length += part.size();
    frame.reserve(frame.size() + SessionFrameHead::kSize + length);
    ByteConvert::Append(frame, msgId);
    ByteConvert::Append(frame, static_cast<uint32_t>(length));
    for (const ByteView part : parts) frame.insert(frame.end(), part.begin(), part.end());
}

void SessionFrameReader::Process(ByteView bytes, const OnRecAllDelegate& deliver) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    ByteView rest = pending_;
    while (rest.size() >= SessionFrameHead::kSize) {
        const SessionFrameHead head = SessionFrameHead::Read(rest);
        // Checked before the wait for the body; otherwise `pending_` would go on growing towards a
        // length that is refused anyway.
        if (head.length > kMaxMessageLength) {
            throw DecodeError(fmt::format("message {} announces {} bytes", head.msgId, head.length));
        }
        // The loop condition keeps this subtraction from wrapping below zero.
        if (rest.size() - SessionFrameHead::kSize < head.length) {
            break;
        }
        const ByteView body = rest.subspan(SessionFrameHead::kSize, head.length);
        deliver(Package::Message(head.msgId, {body.begin(), body.end()}));
        rest = rest.subspan(SessionFrameHead::kSize + head.length);
    }
    // `rest` views `pending_`, so the erase has to wait until the loop is over. With 30 bytes
    // pending and a first body of 12, 20 go and 10 stay.
    pending_.erase(pending_.begin(), pending_.end() - std::ssize(rest));
}

}  // namespace qv
