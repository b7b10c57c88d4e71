#pragma once

#include <string>

#include "backend/server.h"

namespace qv::backend {

/// Whether the request shows `key` as its parameter "key", compared in a time that tells nothing of how much of it
/// was right. Room servers show the key of their settings ("RoomServerKey") for what only they may ask.
bool ShowsKey(const Request& request, const std::string& key);

/// Serves a record posted at `route` by a room server, which shows `key`. Anyone else gets status 403, and the
/// answerer never hears of them.
template <proto::Record Asked, class Answerer>
void OnRoomServerRecord(Server& server, std::string route, const std::string& key, Answerer answerer) {
    server.On(std::move(route), [&key, answerer](const Request& request) {
        if (!ShowsKey(request, key)) return Reply{Reply::kForbidden};
        return Reply::Of(answerer(ProtoTool::GetStruct<Asked>(AsBytes(request.body))));
    });
}

}  // namespace qv::backend
