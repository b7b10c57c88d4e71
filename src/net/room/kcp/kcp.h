#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "engine/base/bytes.h"

namespace qv {

struct KcpSettings {
    /// Longest datagram handed to the output, in bytes.
    uint32_t mtu = 1400;
    /// Windows in segments. The receive window is never smaller than the longest message.
    uint32_t sendWindow = 32;
    uint32_t receiveWindow = 128;
    /// Milliseconds between two flushes.
    uint32_t interval = 100;
    /// A segment is sent again once this many later ones were acknowledged; 0 waits for its timeout.
    uint32_t fastResend = 0;
    /// Shorter timeouts that grow by half, where they would double.
    bool noDelay = false;
    /// Milliseconds for which acknowledgements may wait for a data segment of this end to carry them; 0 sends them
    /// with the next flush. Kept below the peer's shortest timeout, a wait can never make the peer send again.
    uint32_t ackDelay = 0;
    bool congestionControl = true;
};

/// One end of a KCP conversation: reliable, ordered messages over datagrams that may be lost, repeated or reordered.
/// It owns neither a socket nor a clock, and belongs to one thread at a time. Times are milliseconds and may wrap.
class Kcp {
public:
    using Output = std::function<void(ByteView datagram)>;

    static constexpr uint32_t kHeadSize = 24;
    static constexpr uint32_t kMaxFragments = 127;

    /// The values are the protocol's customary error codes, which is how they appear in logs.
    enum class SendResult { Ok = 0, TooLong = -2 };
    enum class InputResult { Ok = 0, NotOurs = -1, Truncated = -2, UnknownCommand = -3 };

    Kcp(uint32_t conversation, const KcpSettings& settings, Output output);

    /// Queues one message; it leaves with a later flush.
    [[nodiscard]] SendResult Send(ByteView message);
    /// Takes a datagram from the peer. One that is not well formed throughout changes nothing.
    InputResult Input(ByteView datagram, uint32_t now);
    /// The next message, once all of it has arrived.
    std::optional<Bytes> Receive();
    /// Takes back the buffer of a message that `Receive` gave, done with, for the fragments to come.
    void Recycle(Bytes& message) { GiveBack(message); }

    /// Flushes when the interval has passed.
    void Update(uint32_t now);
    /// Whether `Update` would flush at `now`.
    bool FlushDue(uint32_t now) const;
    /// Milliseconds from `now` until `Update` would flush; 0 once it would.
    uint32_t UntilFlush(uint32_t now) const { return FlushDue(now) ? 0 : *flushAt_ - now; }
    /// Emits the acknowledgements, probes and segments that are due. Acknowledgements are due with any datagram
    /// that leaves, and otherwise once they have waited `ackDelay`.
    void Flush(uint32_t now);

    /// Segments not yet acknowledged, whether sent or not.
    size_t WaitingToSend() const { return sendQueue_.size() + inFlight_.size(); }
    /// Changes the receive window, which bounds what is held of received data. Below `kMaxFragments` + 1 segments
    /// the longest messages can no longer arrive.
    void SetReceiveWindow(uint32_t segments);

private:
    enum class Command : uint8_t { Push = 81, Ack = 82, AskWindow = 83, TellWindow = 84 };

    struct Head {
        uint32_t conversation = 0;
        Command command = Command::Push;
        uint8_t fragmentsLeft = 0;
        uint16_t window = 0;
        uint32_t timestamp = 0;
        uint32_t serial = 0;
        uint32_t firstMissing = 0;
        uint32_t length = 0;
    };

    struct Fragment {
        uint32_t serial = 0;
        uint8_t fragmentsLeft = 0;
        Bytes data;
    };

    struct SentFragment : Fragment {
        uint32_t transmissions = 0;
        uint32_t timeout = 0;
        uint32_t resendAt = 0;
        uint32_t timesSkipped = 0;
    };

    struct PendingAck {
        uint32_t serial;
        uint32_t timestamp;
    };

    /// Why segments were sent again during one flush.
    struct Resends {
        bool timedOut = false;
        bool skipped = false;
    };

    /// The acknowledgements and window probes of one flush. They carry no data, so they fill whatever room the data
    /// segments leave in the flush's datagrams, rather than a datagram of their own ahead of them.
    struct Controls {
        std::span<const PendingAck> acks;
        bool askWindow = false;
        bool tellWindow = false;

        bool Empty() const { return acks.empty() && !askWindow && !tellWindow; }
    };

    static Head ReadHead(const uint8_t* bytes);
    InputResult Validate(ByteView datagram) const;
    /// Whether the acknowledgements owed may wait for later data.
    bool AcksMayWait(uint32_t now) const;
    /// Drops the acknowledgements that the first missing serial, which every segment carries, already gives, but for
    /// the round trip of one.
    void DropCoveredAcks();
    void Acknowledge(const Head& head, uint32_t now);
    void CountSkipped(uint32_t newestAcknowledged);
    void MeasureRoundTrip(uint32_t sample);
    void Accept(const Head& head, ByteView data);
    void PromoteArrived();
    void GrowCongestionWindow();
    /// A fragment's buffer holding `bytes`, from those of fragments that have gone where there is one.
    Bytes TakeBuffer(ByteView bytes);
    /// Keeps the buffer of a fragment that has gone if it is no larger than a segment, up to `kSpareBuffers` of them.
    void GiveBack(Bytes& buffer);

    /// Adds a data segment, ending the datagram first, topped up with controls, when it would not fit.
    void EmitFragment(const Fragment& fragment, uint32_t now, Controls& controls);
    /// Adds controls while the datagram has room; with `all`, in further datagrams until none are left.
    void EmitControls(Controls& controls, bool all);
    void Append(Command command, uint32_t serial, uint32_t timestamp, const Fragment* fragment = nullptr);
    void EndDatagram();
    Controls ProbeWindow(uint32_t now);
    uint32_t UsableWindow() const;
    Resends EmitFragments(uint32_t now, Controls& controls);
    void ShrinkCongestionWindow(Resends resends, uint32_t window);

    uint32_t FirstUnacknowledged() const { return inFlight_.empty() ? nextSerial_ : inFlight_.front().serial; }
    uint32_t SegmentSize() const { return settings_.mtu - kHeadSize; }

    uint32_t conversation_;
    KcpSettings settings_;
    Output output_;
    Bytes datagram_;
    std::optional<uint32_t> flushAt_;

    std::deque<Fragment> sendQueue_;
    std::deque<SentFragment> inFlight_;
    uint32_t nextSerial_ = 0;
    uint32_t peerWindow_;

    std::deque<Fragment> outOfOrder_;
    std::deque<Fragment> arrived_;
    std::vector<PendingAck> pendingAcks_;
    /// When the oldest of `pendingAcks_` arrived.
    uint32_t acksOwedSince_ = 0;
    /// A repeat or a gap came in: the peer is recovering from a loss and needs to hear at once.
    bool acksUrgent_ = false;
    uint32_t nextExpected_ = 0;
    /// The first missing serial in the last segment sent, which is what the peer knows of it.
    uint32_t firstMissingTold_ = 0;

    uint32_t roundTrip_ = 0;
    uint32_t roundTripVariation_ = 0;
    uint32_t timeout_;

    uint32_t probeWait_ = 0;
    uint32_t probeAt_ = 0;
    bool tellWindow_ = false;

    /// A link sends and takes in some hundreds of fragments a second, each of which would otherwise cost an allocation
    /// and a free. The room server's fragments are mostly full, its messages being all that it sends a client in a
    /// flush; so buffers are kept up to a segment's size, which with their number bounds what a link holds.
    static constexpr size_t kSpareBuffers = 32;
    std::vector<Bytes> spare_;

    uint32_t congestionWindow_ = 1;
    uint32_t slowStartThreshold_;
    uint32_t congestionBytes_ = 0;
};

}  // namespace qv
