#pragma once

#include <string>

#include "backend/server.h"
#include "backend/voice_relay.h"

namespace qv::backend {

class Accounts;
class MatchServer;

/// The rooms' voice channels: "im/voice" (`account`, `token`, `channel`) hands a signed-in account that holds a seat
/// in the channel's room a ticket for the relay, {"relay": "host:port", "voiceToken"}. Channels are named as
/// `voice::RoomChannelName` makes them; a seat in a room opens that room's channels and no other's.
class VoiceService {
public:
    /// The relay listens at `address`; tickets name it under `advertisedHost`.
    VoiceService(Server& server, const Accounts& accounts, const MatchServer& match, const ServiceAddress& address,
                 std::string advertisedHost);

    const VoiceRelay& Relay() const { return relay_; }

private:
    Reply Grant(const Request& request);

    const Accounts& accounts_;
    const MatchServer& match_;
    VoiceRelay relay_;
    std::string advertisedHost_;
};

}  // namespace qv::backend
