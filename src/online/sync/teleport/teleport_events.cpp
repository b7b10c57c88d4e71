/*
 * Connects the teleport messages to the scripts and to the client's change of scene. On the server
 * an arrival notice is checked, passed on to the players and raised as a script event. On a client
 * the answers become script events, while a change-scene order first leaves the current room and
 * then hands the new address to the room hooks.
 */
#include "online/sync/teleport/teleport_events.h"

#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "net/room/input_msg_system.h"
#include "net/room/messages/teleport_messages.h"
#include "net/room/output_msg_system.h"
#include "net/room/player_mgr.h"
#include "online/sync/client/client_room_hooks.h"
#include "online/sync/teleport/teleport_helper.h"
#include "scripting/host/events/lua_cmd_service.h"

namespace qv {
namespace {

constexpr const char* kArrivedEvent = "TELEPORT_PLAYERARRIVED";
constexpr const char* kFailedEvent = "Lua_Event_TELEPORT_TELEPORTFAILED";

// An answer that carries no event name raises nothing; the fixed names above are always present.
template <class... Values>
void Raise(int32_t owner, const OptionalString& event, const Values&... values) {
    if (event) LuaCmdService::CallLuaEvent(owner, LuaCmdService::OnlyEventType, *event, values...);
}

void OnTeleport(const SC_ChangeSceneMsg& order) {
    TeleportHelper::QuitCurrentRoomForJoinRoom();
    const std::string address = order.psAddr.value_or("");
    const size_t colon = address.find(':');
    // "host:8000" gives "host" and 8000. Without a colon the whole text is the host, and a missing
    // or unreadable port becomes 0.
    const auto port = colon == std::string::npos ? std::nullopt : ParseNumber<int32_t>(address.substr(colon + 1));
    ClientRoomHooks::Get().changeScene.Emit(address.substr(0, colon), port.value_or(0), order);
}

void OnArrived(const CS_PlayerArrived& arrival, int32_t sender) {
    const Player* player = PlayerMgr::FindByUid(sender);
    // The account in the message must be that of the sending player, so a client can announce only
    // its own arrival.
    if (!player || arrival.account != player->Account) return;
    OutputMsgSystem::SendToPlayer(kEveryPlayer, SC_PlayerArrived{arrival.account});
    Raise(SERVER_OWNER, kArrivedEvent, arrival.account);
}

}  // namespace

// Used on both sides: directly by the server when a request is refused, and by the client's
// handler below. A missing user list reaches the scripts as an empty one.
void RaiseTeleportFailed(int32_t owner, const S2C_TeleportFailed& failure) {
    Raise(owner, kFailedEvent, failure.errcode, failure.userlist.value_or(std::vector<std::string>()));
}

void RegisterTeleportHandlers() {
    using ClientCmdProcessSystem::On;
    CmdProcessSystems::On<CS_PlayerArrived>(OnArrived);

    On<SC_ChangeSceneMsg>(OnTeleport);
    On<S2C_TeleportFailed>([](const auto& failure) { RaiseTeleportFailed(CLIENT_OWNER, failure); });
    On<SC_PlayerArrived>([](const auto& arrival) { Raise(CLIENT_OWNER, kArrivedEvent, arrival.account); });
    On<SC_GetPlayerCurrentLocation>([](const auto& answer) {
        Raise(CLIENT_OWNER, answer.eventParam, std::to_string(answer.mapGuid), std::to_string(answer.roomId));
    });
    On<SC_GetTeleportData>(
        [](const auto& answer) { Raise(CLIENT_OWNER, answer.eventParam, answer.errCode, answer.strData); });
    On<SC_DeleteTeleportData>([](const auto& answer) {
        LogService::Log("MsgTypeS2C_DeleteTeleportData");
        LogService::Log("MsgTypeS2C_DeleteTeleportData{0}\t{1}", answer.eventParam.value_or(""), answer.errCode);
        Raise(CLIENT_OWNER, answer.eventParam, answer.errCode);
    });
}

}  // namespace qv
