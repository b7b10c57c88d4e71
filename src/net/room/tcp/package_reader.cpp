/*
 * Rebuilds messages from a byte stream that may be split anywhere. Process alternates between two
 * states, told apart by whether `head_` is set: gathering 16 bytes of head, then as many bytes of
 * payload as the head announces. `gathered_` holds the unfinished part between calls and is
 * emptied at each change of state.
 */
#include "net/room/tcp/package_reader.h"

#include <algorithm>
#include <utility>

#include "core/helpers/digest.h"
#include "core/runtime/log_service.h"
#include "engine/base/decode_error.h"

namespace qv {

PackageReader::PackageReader(FrameCodec codec, uint32_t maxPayload, std::string_view logName, OnRecAllDelegate deliver)
    : codec_(codec), maxPayload_(maxPayload), logName_(logName), deliver_(std::move(deliver)) {}

void PackageReader::Process(ByteView bytes) {
    // Runs on when `bytes` is used up: after a head that announces 0 bytes, Gather(0) is true at
    // once and the message is finished in the same call.
    while (Gather(head_ ? head_->msgCompressLen : CompressedFrameHead::kSize, bytes)) {
        if (head_) {
            Finish();
        } else {
            ReadHead();
        }
    }
}

bool PackageReader::Gather(size_t size, ByteView& run) {
    // The difference cannot go below zero, because no more than `size` bytes are ever gathered for
    // one part.
    const ByteView taken = run.first(std::min(run.size(), size - gathered_.size()));
    gathered_.insert(gathered_.end(), taken.begin(), taken.end());
    run = run.subspan(taken.size());
    return gathered_.size() == size;
}

void PackageReader::ReadHead() {
    const auto head = CompressedFrameHead::Read(ByteView(gathered_).first<CompressedFrameHead::kSize>());
    // Checked before any payload is gathered, so a wrong head cannot make the buffer grow beyond
    // `maxPayload_`.
    if (head.msgCompressLen > maxPayload_ || head.msgLen > kMaxMessageLength) {
        throw DecodeError(
            fmt::format("message {} announces {} bytes, sent as {}", head.msgID, head.msgLen, head.msgCompressLen));
    }
    head_ = head;
    gathered_.clear();
}

void PackageReader::Finish() {
    // Both members are reset before the delivery, so the reader already expects a new head when
    // `deliver_` runs.
    const CompressedFrameHead head = *std::exchange(head_, std::nullopt);
    Bytes body = std::exchange(gathered_, {});
    if (const uint32_t crc = Crc32(body); crc != head.msgCrc) {
        LogService::LogError(
            "{} crc failed!  messageID:{}  messageCrc:{}  messageLen:{}  messageCompressLen:{}  crc:{}", logName_,
            head.msgID, head.msgCrc, head.msgLen, head.msgCompressLen, crc);
    }
    if (head.msgLen != head.msgCompressLen) {
        body = Decompress(codec_, head, body).value_or(Bytes{});
    }
    deliver_(Package::Message(head.msgID, std::move(body)));
}

}  // namespace qv
