/*
 * Connects the making and arrival of players to the session. A room's player record is joined with
 * the user code of its connection and made into an entity in the server world; the player's
 * scripts folder then gets the official scripts, and the local player's start is checked for a
 * move from another game.
 */
#include "app/session/session_players.h"

#include "app/session/official_templates.h"
#include "app/session/package_points.h"
#include "characters/players/player.h"
#include "characters/players/player_hooks.h"
#include "characters/players/player_service.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/game_services.h"
#include "net/room/messages/teleport_messages.h"
#include "net/room/output_msg_system.h"
#include "net/room/player_mgr.h"
#include "net/room/room_hooks.h"
#include "online/sync/client/client_network_service.h"
#include "online/sync/server/physic_network_service.h"
#include "scripting/host/events/lua_cmd_service.h"

namespace qv {
namespace {

void CreatePlayer(const Player& record, int32_t owner, const std::optional<std::string>& userCode) {
    RecordPackagePoint("CreatePlayerForDependentPackage", "CreatePlayerForPlatSubmitPackage");
    QVPlayerService::CreatePlayer(record, owner, userCode);
}

void CreateRoomPlayer(const Player& record) {
    const ClientPlayer* slot = PhysicNetworkService::Singleton().Clients().FindByUid(record.PlayerUid);
    // The record may have no client slot. The player is made all the same, only without a user
    // code.
    CreatePlayer(record, SERVER_OWNER, slot ? std::optional(slot->userCode) : std::nullopt);
}

void AddOfficialScripts(QVEntity& folder, int32_t uid) {
    // A world without game settings gets no official scripts.
    if (const QVInnerProcessComponent* procedure = GameProcessService::GetOfficialConfig(folder.owner)) {
        GameProcessService::CheckPlayerScriptOfficialToAdd(*procedure, folder, uid);
    }
}

/// Tells the room and the local scripts when the player has come from another game.
void OnChangeScenePlayerArrived(const QVPlayer&) {
    // The exchange clears the flag as it reads it, so one change of game is announced once, and a
    // later start of the local player says nothing. In the editor the first test ends the line,
    // and the flag stays as it was.
    if (CoreFunction::IsStudioAppType() || !std::exchange(AppConst().IsChangeScene, false)) return;
    const std::string account = ClientNetworkService::Singleton().matchInfo.account;
    OutputMsgSystem::SendToServer(CS_PlayerArrived{account});
    LuaCmdService::CallLuaEvent(CLIENT_OWNER, LuaCmdService::OnlyEventType, "TELEPORT_LOCALPLAYERARRIVED", account);
}

}  // namespace

void ConnectSessionPlayers() {
    RoomHooks::Get().createPlayer = CreateRoomPlayer;
    PlayerHooks& hooks = PlayerHooks::Get();
    hooks.addOfficialScripts.Connect(AddOfficialScripts).Detach();
    hooks.localPlayerStarted.Connect(OnChangeScenePlayerArrived).Detach();
    hooks.idleKick
        .Connect([](const std::string& reason, const std::string& account) {
            ClientNetworkService::Singleton().SendKickPlayer(reason, account);
        })
        .Detach();
}

}  // namespace qv
