#pragma once

#include <cstdint>

namespace qv::NetworkUtil {

struct PacketHeader {
    uint16_t sequence = 0;
    /// The newest packet received from the peer.
    uint16_t ack = 0;
    /// Bit i: packet `ack - i` was received.
    uint32_t ack_bits = 0;
    /// The sender's physics step.
    uint32_t frameNumber = 0;
    /// Changes when the room server restarts its simulation.
    uint16_t resetSequence = 0;
    /// The sender's physics clock minus its render clock, in seconds.
    float avatarSampleTimeOffset = 0;

    bool operator==(const PacketHeader&) const = default;
};

}  // namespace qv::NetworkUtil
