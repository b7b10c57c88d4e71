/*
 * Hands out voice tickets: `Grant` checks the sign-in, then that the account is seated in the
 * channel's room, and only then has its own relay issue a token. The client takes that token to
 * the relay itself, over UDP.
 */
#include "backend/voice_service.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>

#include "backend/accounts.h"
#include "backend/match_server.h"
#include "online/social/voice_channel_name.h"

namespace qv::backend {

VoiceService::VoiceService(Server& server, const Accounts& accounts, const MatchServer& match,
                           const ServiceAddress& address, std::string advertisedHost)
    : accounts_(accounts), match_(match), relay_(address), advertisedHost_(std::move(advertisedHost)) {
    server.On("im/voice", [this](const Request& request) { return Grant(request); });
}

Reply VoiceService::Grant(const Request& request) {
    const std::string account = request.Param("account");
    if (!accounts_.SignIn(account, request.Param("token"))) return {.status = Reply::kBadRequest};
    const std::string channel = request.Param("channel");
    // Only a room's players may join its channels.
    const std::optional<uint64_t> room = voice::RoomOfChannel(channel);
    const std::vector<uint64_t> seated = match_.SeatedRooms(account);
    // A channel name that yields no room is refused like a room where the account has no seat; the
    // test for it comes first because `*room` needs a value.
    if (!room || std::ranges::find(seated, *room) == seated.end()) return {.status = Reply::kForbidden};
    // The host is the advertised one, which may differ from the address that the relay is bound
    // to, but the port is the relay's actual one.
    const nlohmann::json ticket{{"relay", fmt::format("{}:{}", advertisedHost_, relay_.Port())},
                                {"voiceToken", relay_.Issue(account, channel)}};
    return Reply::Json(ticket.dump());
}

}  // namespace qv::backend
