/*
 * Posts requests for the chat panels and takes the player out of the current room to follow a
 * friend. Leaving goes from the room's chat to the connection and then to the room hooks, whose
 * listeners act on the departure.
 */
#include "online/social/chat_helper.h"

#include "characters/players/player.h"
#include "core/runtime/log_service.h"
#include "net/web/web_request.h"
#include "online/social/im_manager.h"
#include "online/sync/client/client_network_service.h"
#include "online/sync/client/client_room_hooks.h"

namespace qv::ChatHelper {

void WWWPost(const std::string& url, Bytes msg, std::function<void(Bytes)> resposeHander) {
    SendWebRequest(GameRequests(), HttpRequest::Post(url, std::move(msg)),
                   [handler = std::move(resposeHander)](HttpResponse& response) {
                       if (!response.IsOk()) return LogService::LogError("WWWGet Error: {0}", response.error);
                       // An empty handler is allowed, for callers that do not need the answer.
                       if (handler) handler(std::move(response.body));
                   });
}

void QuitCurrentRoomForJoinRoom() {
    IMManager::Instance().LeaveRoomChat();
    // Only a game has a room to leave; the lobby goes straight on to the friend's.
    if (!QVPlayer::Local()) return;
    LogService::Log("Leaving the room to join a friend's");
    // The session is told to close before the listeners of disconnected run.
    ClientNetworkService::Singleton().ClientDisConnectSession();
    const ClientRoomHooks& room = ClientRoomHooks::Get();
    room.disconnected.EmitGuarded();
    room.teleporting.EmitGuarded();
}

}  // namespace qv::ChatHelper
