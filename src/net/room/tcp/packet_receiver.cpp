/*
 * Moves bytes from a TCP socket to the main thread through a ring. The worker waits for free
 * space, receives straight into the ring and commits; Process, on the consuming side, feeds the
 * bytes to a PackageReader and frees them. When receiving ends, the worker first calls `onEnded`,
 * then waits for the ring to be drained or a stop request, and delivers Disconnected last.
 */
#include "net/room/tcp/packet_receiver.h"

#include "core/runtime/log_service.h"
#include "net/room/tcp/package_reader.h"

namespace qv {
namespace {

constexpr std::chrono::milliseconds kSpaceWait{5};
constexpr int kMaxSpaceWaits = 1000;

}  // namespace

PacketReceiver::PacketReceiver(TcpSocket& socket, const EndPoint& remote, std::function<void()> onEnded,
                               OnRecAllDelegate deliver)
    : socket_(socket),
      remote_(remote),
      deliver_(std::move(deliver)),
      worker_([this, onEnded = std::move(onEnded)](const std::stop_token& stop) {
          // Whatever ends the receiving, the session hears of the end.
          try {
              AsyncReceive(stop);
          } catch (const std::exception& error) {
              LogService::LogWarning("PacketReceiver::AsyncReceiveCB() {}", error.what());
          }
          // Called before the wait below, so that the owner learns of the end while the last bytes
          // are still in the ring.
          onEnded();
          AsyncReceiveCB(stop);
      }) {}

PacketReceiver::~PacketReceiver() {
    LogService::Log("PacketReceiver::~PacketReceiver(), destroyed!");
}

void PacketReceiver::Process(PackageReader& reader) {
    // The amount is fixed at the start, so a fast peer cannot keep the caller here. Bytes that lie
    // across the wrap take two rounds.
    for (size_t left = ring_.Used(); left > 0;) {
        ByteView run = ring_.Readable();
        run = run.first(std::min(run.size(), left));
        reader.Process(run);
        // Comes after the reader is done, because `run` points into the ring and the worker may
        // overwrite what has been consumed.
        ring_.Consume(run.size());
        left -= run.size();
    }
    // Without the lock, the notification could fall between the worker's look at the ring and its
    // going to sleep, and be missed.
    const std::scoped_lock lock(drainedMutex_);
    drained_.notify_all();
}

void PacketReceiver::AsyncReceive(const std::stop_token& stop) {
    if (!socket_.IsConnected()) {
        LogService::LogWarning("PacketReceiver::AsyncReceive(): network interface invalid!");
        return;
    }
    try {
        while (WaitForSpace(stop)) {
            const size_t count = socket_.Receive(ring_.Writable());
            if (count == 0) {
                LogService::LogWarning("PacketReceiver::AsyncReceive(): receive 0 bytes, disconnect from '{}'!",
                                       remote_.ToString());
                return;
            }
            ring_.Commit(count);
        }
    } catch (const std::system_error& error) {
        LogService::LogError("PacketReceiver::AsyncReceive(): receive error, disconnect from '{}'! error = '{}'",
                             remote_.ToString(), error.what());
    }
}

void PacketReceiver::AsyncReceiveCB(const std::stop_token& stop) {
    {
        std::unique_lock lock(drainedMutex_);
        // Also returns on a stop request with bytes left over; Disconnected is delivered either
        // way.
        drained_.wait(lock, stop, [this] { return ring_.Used() == 0; });
    }
    deliver_(Package::Event(ConnectStatus::Disconnected));
}

// On true the ring has room for at least one byte, so a count of 0 from Receive can only mean the
// end of the stream. Gives up after 1000 waits of 5 ms, about 5 seconds without a free byte.
bool PacketReceiver::WaitForSpace(const std::stop_token& stop) const {
    for (int retries = 0; ring_.Free() == 0 && !stop.stop_requested(); ++retries) {
        if (retries == kMaxSpaceWaits) {
            LogService::LogError("PacketReceiver::AsyncReceive(): no space!");
            return false;
        }
        LogService::LogWarning(
            "PacketReceiver::AsyncReceive(): waiting for space, Please adjust 'RECV_BUFFER_MAX'! retries={}", retries);
        std::this_thread::sleep_for(kSpaceWait);
    }
    return !stop.stop_requested();
}

}  // namespace qv
