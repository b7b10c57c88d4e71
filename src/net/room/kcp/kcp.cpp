#include "net/room/kcp/kcp.h"

#include <algorithm>
#include <array>

#include "net/room/byte_convert.h"

namespace qv {
namespace {

constexpr auto kOrder = std::endian::little;

constexpr uint32_t kMinMtu = 50;
constexpr uint32_t kMinReceiveWindow = Kcp::kMaxFragments + 1;
constexpr uint32_t kMaxReceiveWindow = UINT16_MAX;
constexpr uint32_t kFirstTimeout = 200;
constexpr uint32_t kMinTimeout = 100;
constexpr uint32_t kMinNoDelayTimeout = 30;
constexpr uint32_t kMaxTimeout = 60'000;
constexpr uint32_t kFirstProbeWait = 7'000;
constexpr uint32_t kMaxProbeWait = 120'000;
constexpr uint32_t kMinSlowStartThreshold = 2;
/// A segment sent this often waits for its timeout, so that reordering cannot multiply the traffic.
constexpr uint32_t kMaxFastTransmissions = 5;

/// Order of serial numbers and times, which wrap.
bool Before(uint32_t a, uint32_t b) {
    return static_cast<int32_t>(a - b) < 0;
}

}  // namespace

Kcp::Kcp(uint32_t conversation, const KcpSettings& settings, Output output)
    : conversation_(conversation),
      settings_(settings),
      output_(std::move(output)),
      peerWindow_(kMinReceiveWindow),
      timeout_(kFirstTimeout),
      slowStartThreshold_(kMinSlowStartThreshold) {
    settings_.mtu = std::max(settings_.mtu, kMinMtu);
    settings_.sendWindow = std::max(settings_.sendWindow, 1u);
    settings_.receiveWindow = std::clamp(settings_.receiveWindow, kMinReceiveWindow, kMaxReceiveWindow);
}

void Kcp::SetReceiveWindow(uint32_t segments) {
    settings_.receiveWindow = std::clamp(segments, 1u, kMaxReceiveWindow);
}

Kcp::SendResult Kcp::Send(ByteView message) {
    const size_t count = std::max<size_t>(1, (message.size() + SegmentSize() - 1) / SegmentSize());
    if (count > kMaxFragments) {
        return SendResult::TooLong;
    }
    for (size_t left = count; left-- > 0;) {
        const auto piece = message.first(std::min<size_t>(message.size(), SegmentSize()));
        sendQueue_.push_back({.fragmentsLeft = static_cast<uint8_t>(left), .data = TakeBuffer(piece)});
        message = message.subspan(piece.size());
    }
    return SendResult::Ok;
}

std::optional<Bytes> Kcp::Receive() {
    const auto last = std::ranges::find(arrived_, 0, &Fragment::fragmentsLeft);
    if (last == arrived_.end()) {
        return std::nullopt;
    }
    // A peer that was told of a full window would otherwise learn of the room only from its next probe.
    tellWindow_ |= arrived_.size() >= settings_.receiveWindow;

    Bytes message = std::move(arrived_.front().data);
    for (auto fragment = arrived_.begin() + 1; fragment <= last; ++fragment) {
        message.insert(message.end(), fragment->data.begin(), fragment->data.end());
        GiveBack(fragment->data);
    }
    arrived_.erase(arrived_.begin(), last + 1);
    PromoteArrived();
    return message;
}

Kcp::Head Kcp::ReadHead(const uint8_t* bytes) {
    using ByteConvert::Load;
    return {
        .conversation = Load<uint32_t, kOrder>(bytes),
        .command = static_cast<Command>(bytes[4]),
        .fragmentsLeft = bytes[5],
        .window = Load<uint16_t, kOrder>(bytes + 6),
        .timestamp = Load<uint32_t, kOrder>(bytes + 8),
        .serial = Load<uint32_t, kOrder>(bytes + 12),
        .firstMissing = Load<uint32_t, kOrder>(bytes + 16),
        .length = Load<uint32_t, kOrder>(bytes + 20),
    };
}

Kcp::InputResult Kcp::Validate(ByteView datagram) const {
    if (datagram.size() < kHeadSize) {
        return InputResult::NotOurs;
    }
    while (datagram.size() >= kHeadSize) {
        const Head head = ReadHead(datagram.data());
        if (head.conversation != conversation_) {
            return InputResult::NotOurs;
        }
        if (head.length > datagram.size() - kHeadSize) {
            return InputResult::Truncated;
        }
        if (head.command < Command::Push || head.command > Command::TellWindow) {
            return InputResult::UnknownCommand;
        }
        datagram = datagram.subspan(kHeadSize + head.length);
    }
    return InputResult::Ok;
}

Kcp::InputResult Kcp::Input(ByteView datagram, uint32_t now) {
    if (const InputResult result = Validate(datagram); result != InputResult::Ok) {
        return result;
    }
    const uint32_t firstUnacknowledged = FirstUnacknowledged();
    const bool owed = !pendingAcks_.empty();
    std::optional<uint32_t> newestAcknowledged;
    while (datagram.size() >= kHeadSize) {
        const Head head = ReadHead(datagram.data());
        peerWindow_ = head.window;
        while (!inFlight_.empty() && Before(inFlight_.front().serial, head.firstMissing)) {
            GiveBack(inFlight_.front().data);
            inFlight_.pop_front();
        }
        if (head.command == Command::Push) {
            Accept(head, datagram.subspan(kHeadSize, head.length));
        } else if (head.command == Command::Ack) {
            Acknowledge(head, now);
            if (!newestAcknowledged || Before(*newestAcknowledged, head.serial)) {
                newestAcknowledged = head.serial;
            }
        } else if (head.command == Command::AskWindow) {
            tellWindow_ = true;
        }
        datagram = datagram.subspan(kHeadSize + head.length);
    }
    if (!owed && !pendingAcks_.empty()) {
        acksOwedSince_ = now;
    }
    if (newestAcknowledged) {
        CountSkipped(*newestAcknowledged);
    }
    if (Before(firstUnacknowledged, FirstUnacknowledged())) {
        GrowCongestionWindow();
    }
    return InputResult::Ok;
}

void Kcp::Acknowledge(const Head& head, uint32_t now) {
    if (!Before(now, head.timestamp)) {
        MeasureRoundTrip(std::min(now - head.timestamp, kMaxTimeout));
    }
    if (const auto sent = std::ranges::find(inFlight_, head.serial, &Fragment::serial); sent != inFlight_.end()) {
        GiveBack(sent->data);
        inFlight_.erase(sent);
    }
}

void Kcp::CountSkipped(uint32_t newestAcknowledged) {
    if (!Before(newestAcknowledged, nextSerial_)) {
        return;
    }
    for (SentFragment& sent : inFlight_) {
        if (!Before(sent.serial, newestAcknowledged)) {
            break;
        }
        ++sent.timesSkipped;
    }
}

// The estimator of RFC 6298.
void Kcp::MeasureRoundTrip(uint32_t sample) {
    if (roundTrip_ == 0) {
        roundTrip_ = sample;
        roundTripVariation_ = sample / 2;
    } else {
        const uint32_t deviation = std::max(sample, roundTrip_) - std::min(sample, roundTrip_);
        roundTripVariation_ = (3 * roundTripVariation_ + deviation) / 4;
        roundTrip_ = std::max(1u, (7 * roundTrip_ + sample) / 8);
    }
    timeout_ = std::clamp(roundTrip_ + std::max(settings_.interval, 4 * roundTripVariation_),
                          settings_.noDelay ? kMinNoDelayTimeout : kMinTimeout, kMaxTimeout);
}

void Kcp::Accept(const Head& head, ByteView data) {
    if (!Before(head.serial, nextExpected_ + settings_.receiveWindow)) {
        return;
    }
    // Repeats are acknowledged too: the first acknowledgement may be what was lost.
    pendingAcks_.push_back({head.serial, head.timestamp});
    if (Before(head.serial, nextExpected_)) {
        acksUrgent_ = true;
        return;
    }
    const auto place = std::ranges::lower_bound(outOfOrder_, head.serial, Before, &Fragment::serial);
    if (place == outOfOrder_.end() || place->serial != head.serial) {
        // Most segments come in order into an empty list, where the end is also the beginning: inserted there, each
        // would take and free a block of the list's own, where added at the end they share one with fifteen others.
        Fragment fragment{head.serial, head.fragmentsLeft, TakeBuffer(data)};
        if (place == outOfOrder_.end()) {
            outOfOrder_.push_back(std::move(fragment));
        } else {
            outOfOrder_.insert(place, std::move(fragment));
        }
        PromoteArrived();
    } else {
        acksUrgent_ = true;
    }
    // Segments beyond a gap: the peer resends the missing one early only once it hears of those.
    acksUrgent_ |= !outOfOrder_.empty() && outOfOrder_.front().serial != nextExpected_;
}

void Kcp::PromoteArrived() {
    while (!outOfOrder_.empty() && outOfOrder_.front().serial == nextExpected_ &&
           arrived_.size() < settings_.receiveWindow) {
        arrived_.push_back(std::move(outOfOrder_.front()));
        outOfOrder_.pop_front();
        ++nextExpected_;
    }
}

Bytes Kcp::TakeBuffer(ByteView bytes) {
    Bytes buffer;
    if (!spare_.empty()) {
        buffer = std::move(spare_.back());
        spare_.pop_back();
    }
    buffer.assign(bytes.begin(), bytes.end());
    return buffer;
}

void Kcp::GiveBack(Bytes& buffer) {
    if (spare_.size() < kSpareBuffers && buffer.capacity() != 0 && buffer.capacity() <= SegmentSize()) {
        spare_.push_back(std::move(buffer));
    }
}

void Kcp::GrowCongestionWindow() {
    if (congestionWindow_ >= peerWindow_) {
        return;
    }
    const uint32_t segment = SegmentSize();
    if (congestionWindow_ < slowStartThreshold_) {
        ++congestionWindow_;
        congestionBytes_ += segment;
        return;
    }
    congestionBytes_ = std::max(congestionBytes_, segment);
    congestionBytes_ += segment * segment / congestionBytes_ + segment / 16;
    congestionWindow_ = std::clamp(congestionBytes_ / segment, congestionWindow_, peerWindow_);
}

bool Kcp::FlushDue(uint32_t now) const {
    return !flushAt_ || !Before(now, *flushAt_);
}

void Kcp::Update(uint32_t now) {
    if (!FlushDue(now)) {
        return;
    }
    // Keep the beat when slightly late; start a new one after a pause.
    const bool onBeat = flushAt_ && Before(now, *flushAt_ + settings_.interval);
    flushAt_ = (onBeat ? *flushAt_ : now) + settings_.interval;
    Flush(now);
}

// The peer reads every segment of a datagram alike, whatever its place, so the controls go where there is room: a
// link that acknowledges a few segments while its data starts with a full fragment sends no datagram of
// acknowledgements alone. The data segments keep their order.
void Kcp::Flush(uint32_t now) {
    Controls controls = ProbeWindow(now);
    DropCoveredAcks();
    controls.acks = pendingAcks_;

    const uint32_t window = UsableWindow();
    while (!sendQueue_.empty() && Before(nextSerial_, FirstUnacknowledged() + window)) {
        sendQueue_.front().serial = nextSerial_++;
        inFlight_.push_back({std::move(sendQueue_.front())});
        sendQueue_.pop_front();
    }
    const Resends resends = EmitFragments(now, controls);
    // No data segment has left in this flush if the datagram is empty: the acknowledgements would go alone.
    const bool carried = !datagram_.empty() || controls.askWindow || controls.tellWindow;
    if (carried || !AcksMayWait(now)) {
        EmitControls(controls, true);
        pendingAcks_.clear();
        acksUrgent_ = false;
    }
    EndDatagram();
    ShrinkCongestionWindow(resends, window);
}

// A peer may send a whole window beyond what it has heard acknowledged, so acknowledgements of a quarter of the
// window go at once, whatever their age: a long transfer is never held up by them.
bool Kcp::AcksMayWait(uint32_t now) const {
    return settings_.ackDelay != 0 && !acksUrgent_ &&
           (nextExpected_ - firstMissingTold_) * 4 < settings_.receiveWindow &&
           Before(now, acksOwedSince_ + settings_.ackDelay);
}

// The peer takes every segment before the first missing serial as acknowledged, whatever the segment's command, so
// an acknowledgement of one of them tells it only a round trip. The one of the earliest sending is kept for that: it
// has waited longest, and the peer's timeout is measured against such waits. The segments beyond a gap are
// acknowledged one by one, as the peer's early resends count on. A burst of a score of small messages is answered
// with one acknowledgement where it took a score, and the peer's state ends the same.
void Kcp::DropCoveredAcks() {
    const auto covered = [this](const PendingAck& ack) { return Before(ack.serial, nextExpected_); };
    std::optional<PendingAck> earliest;
    for (const PendingAck& ack : pendingAcks_) {
        if (covered(ack) && (!earliest || Before(ack.timestamp, earliest->timestamp))) {
            earliest = ack;
        }
    }
    if (!earliest) {
        return;
    }
    std::erase_if(pendingAcks_, covered);
    pendingAcks_.insert(pendingAcks_.begin(), *earliest);
}

Kcp::Controls Kcp::ProbeWindow(uint32_t now) {
    Controls controls;
    if (peerWindow_ != 0) {
        probeWait_ = 0;
    } else if (probeWait_ == 0) {
        probeWait_ = kFirstProbeWait;
        probeAt_ = now + probeWait_;
    } else if (!Before(now, probeAt_)) {
        probeWait_ = std::min(probeWait_ + probeWait_ / 2, kMaxProbeWait);
        probeAt_ = now + probeWait_;
        controls.askWindow = true;
    }
    controls.tellWindow = std::exchange(tellWindow_, false);
    return controls;
}

uint32_t Kcp::UsableWindow() const {
    const uint32_t window = std::min(settings_.sendWindow, peerWindow_);
    return settings_.congestionControl ? std::min(window, congestionWindow_) : window;
}

Kcp::Resends Kcp::EmitFragments(uint32_t now, Controls& controls) {
    Resends resends;
    for (SentFragment& sent : inFlight_) {
        uint32_t grace = 0;
        if (sent.transmissions == 0) {
            sent.timeout = timeout_;
            grace = settings_.noDelay ? 0 : timeout_ / 8;
        } else if (!Before(now, sent.resendAt)) {
            const uint32_t backOff = settings_.noDelay ? sent.timeout / 2 : std::max(sent.timeout, timeout_);
            sent.timeout = std::min(sent.timeout + backOff, kMaxTimeout);
            resends.timedOut = true;
        } else if (settings_.fastResend != 0 && sent.timesSkipped >= settings_.fastResend &&
                   sent.transmissions <= kMaxFastTransmissions) {
            sent.timesSkipped = 0;
            resends.skipped = true;
        } else {
            continue;
        }
        ++sent.transmissions;
        sent.resendAt = now + sent.timeout + grace;
        EmitFragment(sent, now, controls);
    }
    return resends;
}

void Kcp::ShrinkCongestionWindow(Resends resends, uint32_t window) {
    if (resends.timedOut) {
        slowStartThreshold_ = std::max(window / 2, kMinSlowStartThreshold);
        congestionWindow_ = 1;
    } else if (resends.skipped) {
        slowStartThreshold_ = std::max((nextSerial_ - FirstUnacknowledged()) / 2, kMinSlowStartThreshold);
        congestionWindow_ = slowStartThreshold_ + settings_.fastResend;
    } else {
        return;
    }
    congestionBytes_ = congestionWindow_ * SegmentSize();
}

void Kcp::EmitFragment(const Fragment& fragment, uint32_t now, Controls& controls) {
    if (datagram_.size() + kHeadSize + fragment.data.size() > settings_.mtu) {
        EmitControls(controls, false);
        EndDatagram();
    }
    Append(Command::Push, fragment.serial, now, &fragment);
}

void Kcp::EmitControls(Controls& controls, bool all) {
    while (!controls.Empty()) {
        if (datagram_.size() + kHeadSize > settings_.mtu) {
            if (!all) return;
            EndDatagram();
        }
        if (!controls.acks.empty()) {
            Append(Command::Ack, controls.acks.front().serial, controls.acks.front().timestamp);
            controls.acks = controls.acks.subspan(1);
        } else if (std::exchange(controls.askWindow, false)) {
            Append(Command::AskWindow, 0, 0);
        } else {
            controls.tellWindow = false;
            Append(Command::TellWindow, 0, 0);
        }
    }
}

void Kcp::Append(Command command, uint32_t serial, uint32_t timestamp, const Fragment* fragment) {
    const auto data = fragment ? ByteView(fragment->data) : ByteView();
    // The head is laid out aside and added at once: a flush emits a segment for every small message and ack.
    std::array<uint8_t, kHeadSize> head;
    uint8_t* at = head.data();
    const auto put = [&at](auto value) {
        const auto bytes = ByteConvert::GetBytes<kOrder>(value);
        at = std::ranges::copy(bytes, at).out;
    };
    put(conversation_);
    put(static_cast<uint8_t>(command));
    put(static_cast<uint8_t>(fragment ? fragment->fragmentsLeft : 0));
    put(static_cast<uint16_t>(settings_.receiveWindow - arrived_.size()));
    put(timestamp);
    put(serial);
    put(nextExpected_);
    put(static_cast<uint32_t>(data.size()));
    firstMissingTold_ = nextExpected_;
    datagram_.insert(datagram_.end(), head.begin(), head.end());
    datagram_.insert(datagram_.end(), data.begin(), data.end());
}

void Kcp::EndDatagram() {
    if (!datagram_.empty()) {
        output_(datagram_);
        datagram_.clear();
    }
}

}  // namespace qv
