/*
 * Lets scripts remove a player from the room, by guid or through the player object; both ways end
 * in KickPlayer. The owner, which is the world of the call, picks the path: a client sends a
 * request about its own player, while the server's world hands a finished kick to the editor's
 * hook or to the network service.
 */
#include "characters/players/player.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/app_service.h"
#include "net/protocol/records/room_connection.h"
#include "online/sync/client/client_network_service.h"
#include "online/sync/script_functions/script_functions.h"
#include "online/sync/server/physic_network_service.h"
#include "online/sync/server/room_server_hooks.h"
#include "scripting/api/script_api.h"

namespace qv {
namespace {

/// The room server removes the player; a client may only ask to leave itself.
void KickPlayer(int32_t guid, int32_t owner, const std::string& reason) {
    const auto* player = CoreFunction::GetQVEntityByGuid<QVPlayer>(guid, owner);
    if (!player) return;
    const std::string& account = player->Player.Account();
    if (owner != SERVER_OWNER) {
        if (player->IsLocalPlayer()) ClientNetworkService::Singleton().SendKickPlayer(reason, account);
        return;
    }
    const proto::SCKickPlayer kick{.account = account, .reason = reason, .kickType = proto::KickType::Unknown};
    if (QVAppService::sharedInstance().IsStudioAppType()) {
        // The editor's hook takes the kick instead of the network service; while none is set, the
        // call has no effect.
        if (const auto& editorKick = RoomServerHooks::Get().editorKick) editorKick(player->Player.PlayerUid(), kick);
        return;
    }
    PhysicNetworkService::Singleton().KickPlayerByUid(player->Player.PlayerUid(), kick);
}

}  // namespace

void BindKicks(ScriptApi& api) {
    api.Helper().Function("KickPlayer", &KickPlayer,
                          "guid, owner, reason: a client can ask this only for its own player");
    api.Objects(QVPlayerIndex)
        .Method(
            "Kick",
            [](const QVPlayer& player, const std::string& reason) {
                // The player's own world is passed on, so the same script line asks on a client
                // and removes on the server.
                KickPlayer(player.GetGuid(), player.owner, reason);
            },
            "reason: a client can ask this only for its own player");
}

}  // namespace qv
