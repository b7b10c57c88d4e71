#include "app/shell/local_room.h"

#include <stdexcept>

#include "app/session/scene_service.h"
#include "app/tools/studio_debug/debug_room_server.h"
#include "core/helpers/secrets.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/event_service.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/tasks/clock.h"
#include "engine/tasks/guarded_call.h"
#include "net/protocol/records/room_connection.h"
#include "net/room/kcp/kcp_server_network_interface.h"
#include "net/room/player_mgr.h"
#include "net/room/server_relay.h"
#include "online/sync/client/client_network_service.h"
#include "online/sync/physics/physics_sync.h"
#include "online/sync/replication/server_replication.h"
#include "online/sync/server/server_state.h"
#include "scripting/host/states/lua_service.h"
#include "world/physics/game_update_service.h"

namespace qv {
namespace {

/// A listener that throws must not keep the client world from its changes.
void SendToWorld(EventType type) {
    GuardedCall("an event of the server world", [type] { QVEventService::SendIn(SERVER_OWNER, type); });
}

/// Bytes of the key that the room connection shows at the door: nothing else that reaches the port knows it.
constexpr size_t kEntryKeyBytes = 16;

/// The player as the game was started for it, in the form in which a room hears of a player.
proto::PlayerInfo InfoOf(const Player& player) {
    proto::PlayerInfo info;
    info.Account = player.Account;
    info.NickName = AppConst().isDependent ? UrlDecode(player.NickName) : player.NickName;
    info.Sex = AppConst().playerSex;
    info.Cover = player.Icon;
    if (const std::optional<PlayerSuitItem>& suit = player.curSuitItem) {
        if (suit->SuitItem) info.CurUseSuit = *suit->SuitItem;
        info.ItemId = suit->ItemId;
        info.ItemSubType = suit->ItemSubType;
        info.RoleTemplate = suit->RoleTemplate;
    }
    return info;
}

}  // namespace

void LocalRoom::Start(int32_t playerUid) {
    const Player* registered = PlayerMgr::FindByUid(playerUid);
    if (!registered) throw std::runtime_error("the local game has no player");
    player_ = *registered;
    const proto::PlayerInfo info = InfoOf(player_);

    DebugRoomServer& room = DebugRoomServer::sharedInstance();
    room.Init();
    // Any free port: only this process is to find it.
    if (!room.StartDebugServer(0)) throw std::runtime_error("the local game finds no free loopback port");
    started_ = true;
    port_ = room.server->LocalPort().value_or(0);
    std::string key = RandomSecret(kEntryKeyBytes);
    room.AdmitOnly(key, info);
    PhysicsSync::Get().StartHost();
    // The server world steps in the player's own frames, and what the player's load waits for (the snapshot, a share
    // a step, then the avatar) comes in its steps: its physics starts with the game, as a large map's would hold each
    // of them up.
    gameBegun_ = SceneService::Singleton().MapReady.Connect([] { ServerState::Instance().runPhysics = true; });
    DebugRoomServer::ConnectServerWorld();
    LuaService::CreateServerLuaState();

    ClientNetworkService& connection = ClientNetworkService::Singleton();
    ServerState& state = ServerState::Instance();
    static_cast<PlayedMap&>(state) = connection;
    state.runPhysics = false;
    state.ServerStatus = PhysicServerStatus::LoadSceneBegin;

    connection.ServerIp = "127.0.0.1";
    connection.ServerPort = port_;
    connection.RoomId = 0;
    connection.PlayerGuid = info.Account.empty() ? std::to_string(playerUid) : info.Account;
    connection.EntryKey = std::move(key);
    connection.InProcessRoom = true;
    LogService::Log("The local game's server world listens on 127.0.0.1:{0}", port_);
}

bool LocalRoom::IsOpen() const {
    return started_ && ServerState::Instance().ServerStatus == PhysicServerStatus::Fighting;
}

void LocalRoom::Update() const {
    if (!started_) return;
    ServerState::Instance().Update();
    GuardedCall("the server world's frame", [] { QVGameUpdateService::Update(SERVER_OWNER); });
    SendToWorld(EventTypeUpdate);
    ServerSyncPropertyUtility::ExecutePropertyRecord();
    ServerSyncPropertyUtility::ExecuteEndSendLuaEvent();
    DebugRoomServer::sharedInstance().Update(Clock::DeltaTime());
}

void LocalRoom::FixedUpdate() const {
    if (!started_) return;
    SendToWorld(EventTypeFixedUpdate);
    if (ServerState::Instance().runPhysics) QVGameUpdateService::FixedUpdate(SERVER_OWNER);
}

void LocalRoom::LateUpdate() const {
    if (!started_) return;
    SendToWorld(EventTypeLateUpdate);
    SendToWorld(EventTypeFinalUpdate);
}

void LocalRoom::Stop() {
    if (!std::exchange(started_, false)) return;
    gameBegun_ = {};
    DebugRoomServer::sharedInstance().StopAllStudioEdit();
    DebugRoomServer::DisconnectServerWorld();
    LuaService::DestroyServerLuaState();
    PhysicsSync::Get().Reset();
    ServerState::Instance().ServerStatus = PhysicServerStatus::Idle;
    ClientNetworkService::Singleton().EntryKey.clear();
    ClientNetworkService::Singleton().InProcessRoom = false;
    port_ = 0;
    // The server world's registry is gone with it; the player is known again as the game was started, for a game
    // that starts over.
    PlayerMgr::Reset();
    PlayerMgr::AddPlayer(player_);
}

}  // namespace qv
