#pragma once

#include <functional>
#include <string>

#include "engine/base/bytes.h"

/// What the chat's own panels ask of the web and of the room: a plain request, and leaving a game for a friend's room.
/// Main thread only.
namespace qv::ChatHelper {

/// Posts `msg` once as the raw body to `url`, among the game's requests. A network or HTTP error is logged as
/// "WWWGet Error: " and the error, and `resposeHander` is not called; otherwise it receives the answer's body.
void WWWPost(const std::string& url, Bytes msg, std::function<void(Bytes)> resposeHander);

/// A player who follows a friend from chat leaves the room's chat; one who is in a game closes the room's connection
/// first and then ends the game as for any other room, so that the friend's room is entered afresh.
void QuitCurrentRoomForJoinRoom();

}  // namespace qv::ChatHelper
