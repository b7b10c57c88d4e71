/*
 * Sends queued frames on a thread of its own, so that the caller does not wait for the network.
 * Send copies a frame into the ring and wakes the worker, which writes each contiguous run to the
 * socket and then frees it. A failing socket ends the worker after one call of `onFailed_`.
 */
#include "net/room/tcp/packet_sender.h"

#include "core/runtime/log_service.h"

namespace qv {

PacketSender::PacketSender(TcpSocket& socket, const EndPoint& remote, std::function<void()> onFailed)
    : socket_(socket), remote_(remote), onFailed_(std::move(onFailed)), worker_([this](const std::stop_token& stop) {
          try {
              AsyncSend(stop);
          } catch (const std::exception& error) {
              LogService::LogWarning("PacketSender::AsyncSendCB() {}", error.what());
              onFailed_();
          }
      }) {}

PacketSender::~PacketSender() {
    LogService::Log("PacketSender::~PacketSender(), destroyed!");
}

bool PacketSender::Send(ByteView frame) {
    // Checked for the whole frame beforehand, since half a frame in the stream would put the
    // receiver out of step. The ring holds at most 1048575 bytes.
    if (const size_t space = ring_.Free(); frame.size() > space) {
        LogService::LogError(
            "PacketSender::Send(): no space, Please adjust 'SEND_BUFFER_MAX'! data({}) > space({}), wpos={}, spos={}",
            frame.size(), space, ring_.WritePosition(), ring_.ReadPosition());
        return false;
    }
    // Takes two rounds when the frame crosses the wrap: with 100 bytes left to the end, a frame of
    // 300 is copied as 100 and 200.
    while (!frame.empty()) {
        const std::span<uint8_t> room = ring_.Writable();
        const size_t count = std::min(room.size(), frame.size());
        std::ranges::copy(frame.first(count), room.begin());
        ring_.Commit(count);
        frame = frame.subspan(count);
    }
    // Held so that the wake-up cannot slip in between the worker's check of the ring and its
    // sleep.
    const std::scoped_lock lock(wakeMutex_);
    wake_.notify_one();
    return true;
}

void PacketSender::AsyncSend(const std::stop_token& stop) {
    const auto waitForBytes = [&] {
        std::unique_lock lock(wakeMutex_);
        // Gives the state of the ring even after a stop request, so bytes still queued are sent
        // until the ring is empty or the socket fails.
        return wake_.wait(lock, stop, [this] { return ring_.Used() > 0; });
    };
    try {
        while (waitForBytes()) {
            const ByteView run = ring_.Readable();
            socket_.Send(run);
            // Only now may the producer overwrite the run, which the socket was reading from the
            // ring.
            ring_.Consume(run.size());
        }
    } catch (const std::system_error& error) {
        LogService::LogError("PacketSender::AsyncSend(): send data error, disconnect from '{}'! error = '{}'",
                             remote_.ToString(), error.what());
        onFailed_();
    }
}

}  // namespace qv
