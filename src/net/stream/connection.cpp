#include "net/stream/connection.h"

#include <algorithm>

namespace qv::NetworkUtil {
namespace {

constexpr int kAckBits = 32;

}  // namespace

PacketHeader Connection::GeneratePacketHeader() {
    PacketHeader header{.sequence = sequence_++};
    GenerateAckBits(header);
    sentPackets_.Insert(header.sequence)->acked = false;
    return header;
}

void Connection::GenerateAckBits(PacketHeader& header) const {
    header.ack = static_cast<uint16_t>(receivedPackets_.GetSequence() - 1);
    for (int age = 0; age < kAckBits; ++age) {
        if (receivedPackets_.Exists(static_cast<uint16_t>(header.ack - age))) {
            header.ack_bits |= 1u << age;
        }
    }
}

void Connection::ProcessPacketHeader(const PacketHeader& header) {
    receivedPackets_.Insert(header.sequence);
    for (int age = 0; age < kAckBits; ++age) {
        if (header.ack_bits & (1u << age)) {
            PacketAcked(static_cast<uint16_t>(header.ack - age));
        }
    }
}

void Connection::PacketAcked(uint16_t sequence) {
    SentPacketData* sent = sentPackets_.Find(sequence);
    if (sent == nullptr || sent->acked) {
        return;
    }
    sent->acked = true;
    if (acks_.size() < MaximumAcks - 1) {
        acks_.push_back(sequence);
    }
}

std::span<uint16_t> Connection::GetAcks(std::span<uint16_t> acks) {
    acks = acks.first(std::min(acks.size(), acks_.size()));
    std::copy_n(acks_.begin(), acks.size(), acks.begin());
    acks_.clear();
    return acks;
}

void Connection::Reset() {
    sequence_ = 0;
    acks_.clear();
    sentPackets_.Reset();
    receivedPackets_.Reset();
}

}  // namespace qv::NetworkUtil
