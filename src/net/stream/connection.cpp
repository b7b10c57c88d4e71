/*
 * Tracks which packets of a link arrived, in both directions. Each outgoing header repeats the
 * newest 32 receipts, and each incoming one both records its own number and confirms ours.
 * Confirmed numbers gather in acks_ until GetAcks drains them. The 64-bit masks mirror the newest
 * part of the rings, so the two must change together.
 */
#include "net/stream/connection.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace qv::NetworkUtil {
namespace {

constexpr int kAckBits = 32;

}  // namespace

PacketHeader Connection::GeneratePacketHeader() {
    PacketHeader header{.sequence = sequence_++};
    GenerateAckBits(header);
    // Clears the flag that the reused entry kept from an earlier lap.
    sentPackets_.Insert(header.sequence)->acked = false;
    unacked_ = unacked_ << 1 | 1;
    return header;
}

void Connection::GenerateAckBits(PacketHeader& header) const {
    header.ack = static_cast<uint16_t>(receivedPackets_.GetSequence() - 1);
    header.ack_bits = static_cast<uint32_t>(received_);
}

void Connection::NoteReceived(uint16_t sequence) {
    // The ring decides what is new and what is too old; the bits follow its newest number.
    const uint16_t before = receivedPackets_.GetSequence();
    const bool held = receivedPackets_.Insert(sequence) != nullptr;
    const auto advanced = static_cast<uint16_t>(receivedPackets_.GetSequence() - before);
    constexpr int kBits = std::numeric_limits<uint64_t>::digits;
    // Shifting a 64-bit value by 64 or more is undefined, so a long jump clears the bits instead.
    // From newest 10, packet 13 shifts by 3 and sets bit 0; a late 12 then sets bit 1.
    received_ = advanced >= kBits ? 0 : received_ << advanced;
    if (const auto age = static_cast<uint16_t>(receivedPackets_.GetSequence() - 1 - sequence); held && age < kBits) {
        received_ |= uint64_t{1} << age;
    }
}

void Connection::ProcessPacketHeader(const PacketHeader& header) {
    NoteReceived(header.sequence);
    // How many packets went out after the one that the header names first; a number that we have not sent yet wraps
    // round to a large one.
    const auto behind = static_cast<uint16_t>(sequence_ - 1 - header.ack);
    // With behind at most 32, all 32 named packets lie inside unacked_. If sequence_ is 100 and
    // ack is 95, behind is 4 and the shift brings packet 95 to bit 0.
    if (behind + kAckBits <= std::numeric_limits<uint64_t>::digits) {
        for (uint64_t due = header.ack_bits & (unacked_ >> behind); due != 0; due &= due - 1) {
            PacketAcked(static_cast<uint16_t>(header.ack - std::countr_zero(due)));
        }
        return;
    }
    for (int age = 0; age < kAckBits; ++age) {
        if (header.ack_bits & (1u << age)) {
            PacketAcked(static_cast<uint16_t>(header.ack - age));
        }
    }
}

void Connection::PacketAcked(uint16_t sequence) {
    SentPacketData* sent = sentPackets_.Find(sequence);
    // Successive headers repeat receipts, so a number is collected at its first mention only.
    if (sent == nullptr || sent->acked) {
        return;
    }
    sent->acked = true;
    if (const auto age = static_cast<uint16_t>(sequence_ - 1 - sequence); age < std::numeric_limits<uint64_t>::digits) {
        unacked_ &= ~(uint64_t{1} << age);
    }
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
    unacked_ = 0;
    received_ = 0;
    acks_.clear();
    sentPackets_.Reset();
    receivedPackets_.Reset();
}

}  // namespace qv::NetworkUtil
