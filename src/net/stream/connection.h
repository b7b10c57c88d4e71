#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "net/stream/packet_header.h"
#include "net/stream/sequence_buffer.h"

namespace qv::NetworkUtil {

/// Numbers the packets of one link and learns from the peer's headers which of them arrived, so that states can be
/// coded against a baseline that the peer is known to hold.
class Connection {
public:
    static constexpr size_t MaximumAcks = 1024;
    static constexpr size_t SentPacketsSize = 1024;
    static constexpr size_t ReceivedPacketsSize = 1024;

    /// The header of the next packet to send. The fields after `ack_bits` are the caller's to fill.
    PacketHeader GeneratePacketHeader();
    /// Notes a packet from the peer and collects what it acknowledges. Each packet is collected once.
    void ProcessPacketHeader(const PacketHeader& header);
    /// Hands over the collected numbers, in the order learnt, as the front of `acks`. What does not fit is lost.
    std::span<uint16_t> GetAcks(std::span<uint16_t> acks);
    void Reset();

private:
    struct SentPacketData {
        bool acked = false;
    };
    struct ReceivedPacketData {};

    void GenerateAckBits(PacketHeader& header) const;
    void NoteReceived(uint16_t sequence);
    void PacketAcked(uint16_t sequence);

    uint16_t sequence_ = 0;
    /// Bit `i`: packet `sequence_ - 1 - i` went out and is not acknowledged yet. A header that acknowledges only
    /// packets among the newest 64 is read against these bits rather than the ring, one look for each of its 32.
    uint64_t unacked_ = 0;
    /// Bit `i`: packet `ack - i` of the peer arrived, where `ack` is the newest that did; what a header's
    /// acknowledgements are taken from.
    uint64_t received_ = 0;
    std::vector<uint16_t> acks_;
    SequenceBuffer<SentPacketData> sentPackets_{SentPacketsSize};
    SequenceBuffer<ReceivedPacketData> receivedPackets_{ReceivedPacketsSize};
};

}  // namespace qv::NetworkUtil
