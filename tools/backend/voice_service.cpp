#include "backend/voice_service.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>

#include "backend/accounts.h"
#include "backend/match_server.h"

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
    // A room's channels are named by its id followed by the channel's number: only its players may join them.
    const auto isOfRoom = [&](uint64_t room) {
        const std::string id = std::to_string(room);
        return channel.starts_with(id) && std::all_of(channel.begin() + long(id.size()), channel.end(),
                                                      [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!std::ranges::any_of(match_.SeatedRooms(account), isOfRoom)) return {.status = Reply::kForbidden};
    const nlohmann::json ticket{{"relay", fmt::format("{}:{}", advertisedHost_, relay_.Port())},
                                {"voiceToken", relay_.Issue(account, channel)}};
    return Reply::Json(ticket.dump());
}

}  // namespace qv::backend
