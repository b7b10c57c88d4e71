#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "net/stream/packet_header.h"
#include "net/stream/state/avatar_state.h"
#include "net/stream/state/rigid_body_state.h"
#include "net/stream/state/sync_constants.h"

namespace qv {

/// How a body travels, cheapest first.
enum class BodyCoding : uint8_t {
    /// As at its baseline.
    NotChanged,
    /// Awake, and moved exactly as predicted from its baseline; only the rotation is sent.
    PerfectPrediction,
    /// `delta` is relative to that prediction.
    PredictionDelta,
    /// `delta` is relative to the baseline.
    Delta,
    /// Needs no baseline. A sleeping body's velocities are not sent and read as zero.
    Full,
};

/// One body in a packet. Authority and `isKinematic` always travel; what else of `state` does depends on `coding`, and
/// the receiver rebuilds the rest from the baseline.
struct BodyUpdate {
    int32_t cubeId = 0;
    BodyCoding coding = BodyCoding::Full;
    /// The packet that holds the baseline.
    uint16_t baselineSequence = 0;
    RigidBodyState state;
    RigidBodyStateDelta delta;
};

/// Reuse one for every packet, and its lists stop allocating.
struct StateUpdatePacket {
    NetworkUtil::PacketHeader header;
    /// At most `MaxClients`.
    std::vector<AvatarStateQuantized> avatars;
    /// At most `MaxStateUpdates`.
    std::vector<BodyUpdate> bodies;
};

struct ClientSlot {
    bool clientConnected = false;
    uint64_t clientUserId = 0;
    std::string clientUserName;

    bool operator==(const ClientSlot&) const = default;
};

/// The room's slots, sent by the server whenever a client joins or leaves.
using ServerInfoPacket = std::array<ClientSlot, PySyncContants::MaxClients>;

}  // namespace qv
