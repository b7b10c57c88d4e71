#include "online/sync/server/player_admission.h"

#include "characters/avatar/avatar.h"
#include "core/object_model/entity.h"
#include "core/object_model/entity_extension.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/base/console.h"
#include "engine/tasks/clock.h"
#include "engine/tasks/guarded_call.h"
#include "net/protocol/records/room_connection.h"
#include "net/room/output_msg_service.h"
#include "net/room/player_mgr.h"
#include "net/room/room_hooks.h"
#include "net/web/data_store.h"
#include "online/sync/replication/server_replication.h"
#include "online/sync/server/physic_network_service_helper.h"
#include "online/sync/server/room_server_hooks.h"
#include "online/sync/server/server_state.h"
#include "scripting/host/scripts/script_manager.h"
#include "world/joints/ownership/network_owner.h"

namespace qv::PlayerMgr {
namespace {

/// The client chooses its template, and the server loads a file of that name.
std::string CheckedTemplateName(const std::string& name) {
    using namespace std::string_view_literals;
    if (name.find_first_of("/\\:\0"sv) == std::string::npos && !name.starts_with('.')) return name;
    LogService::LogWarning("A player's avatar template is no plain file name; the default takes its place");
    return {};
}

Player MakePlayer(int32_t uid, proto::PlayerInfo info) {
    Player player;
    player.Account = info.Account;
    player.PlayerUid = uid;
    player.NickName = info.NickName;
    player.Sex = info.Sex;
    player.AccMd5 = info.AccMd5;
    player.curSuitItem = {info.CurUseSuit.Share(), info.ItemId, info.ItemSubType,
                          CheckedTemplateName(info.RoleTemplate)};
    player.Icon = info.Cover;
    player.Guid = GuidHelper::CreateGuid();
    player.Sign = info.Sign;
    return player;
}

/// A map's physics and server scripts wait for its first player.
void StartMap() {
    LuaScriptManager& scripts = LuaScriptManager::Instance();
    if (scripts.ServerWorkSpaceRun) return;
    QVAppService& app = QVAppService::sharedInstance();
    // The switch is the process's: a local game's client world, still loading, switches it on as its game begins.
    if ((!app.IsStudioAppType() || app.DebugerType != DebugType::None) && !app.IsLocalClientAppType()) {
        app.PhysicsSimulationEnabled = true;
    }
    GuardedCall("the workspace's scripts", [&] { scripts.DoWorkSpace(SERVER_OWNER); });
    GuardedCall("the server's scripts", [&] { scripts.DoServerScriptService(SERVER_OWNER); });
}

void SendMapData(int32_t uid) {
    const double start = Clock::RealTime();
    ServerSyncPropertyUtility::SendAllMapData(uid);
    LogService::Log("####################   {0:.0f}", (Clock::RealTime() - start) * 1000);
}

void DestroyServerEntity(int32_t guid) {
    if (QVEntity* entity = QVEntityManager::GetQVEntityByGuid(guid, SERVER_OWNER)) entity->Destroy();
}

}  // namespace

void OnPlayerEnterGame(const proto::BattlePlayerInfo& enterPlayer) {
    const int32_t uid = enterPlayer.Uid;
    if (uid == -1) return LogService::LogWarning("OnPlayerEnterGame enterPlayer.Uid == -1");
    const Player player = MakePlayer(uid, enterPlayer.Info ? *enterPlayer.Info : proto::PlayerInfo());
    const Player* sameAccount = FindByAccount(player.Account);
    if (const Player* present = sameAccount ? sameAccount : FindByUid(uid)) {
        LogService::LogWarning("PlayerMgr::OnPlayerEnterGame playerAccount={0} Areadly Exist", player.Account);
        return OnPlayerLeaveGameByUid(present->PlayerUid);
    }

    // The editor's test play and a local game have no room manager to tell.
    if (!CoreFunction::IsStudioAppType() && !CoreFunction::IsLocalClientAppType()) {
        PhysicNetworkServiceHelper::Singleton().EnterGame(player.Account);
    }
    LogService::Log("PlayerMgr::OnPlayerEnterGame playerAccount={0} playerUid={1} nickName={2}", player.Account, uid,
                    player.NickName);
    StartMap();
    // What has changed so far is for those who are here; the newcomer finds it in the snapshot.
    ServerSyncPropertyUtility::ExecutePropertyRecord();

    AddPlayer(player);
    OutputMsgService::Instance().SetUserMaxLength(uid, AppConst().ServerSyncMaxLength);
    console::Warning("AddSendUserMaxLength:{}", uid);
    SendMapData(uid);
    // A local game's server world starts its physics once its player's game has begun (`LocalRoom`).
    if (!CoreFunction::IsLocalClientAppType()) ServerState::Instance().runPhysics = true;
    if (const auto& createPlayer = RoomHooks::Get().createPlayer) createPlayer(player);
    // A script may have kicked the player on sight.
    if (FindByUid(uid)) RoomServerHooks::Get().playerEntered.Emit(uid);
}

/// Another player's avatar that is joined to the leaving one, and that it simulated, is simulated by its own player
/// from now on, with what is joined to it.
void HandOverJoinedAvatar(const Player& player) {
    auto* avatar = QVEntityManager::GetQVEntityByGuid<QVAvatar>(player.EntityGuid, SERVER_OWNER);
    if (!avatar || PhysicsHelper::GetNetworkOwner(avatar) != player.PlayerUid) return;
    auto* joined = dynamic_cast<QVAvatar*>(avatar->GetAvatarRelateJoint(avatar, false));
    if (EntityExtension::IsValid(joined) && avatar->IsSameOwnerShip(joined)) {
        PhysicsHelper::SetNetworkOwner(joined, joined->PlayerCharacter.PlayerUid(), false, true);
    }
}

void OnPlayersEnterGame(const std::vector<proto::BattlePlayerInfo>& enterPlayers) {
    for (const proto::BattlePlayerInfo& enterPlayer : enterPlayers) OnPlayerEnterGame(enterPlayer);
}

void OnPlayerLeaveGameByUid(int32_t uid) {
    if (const Player* player = FindByUid(uid)) OnPlayerLeaveGame(player);
}

void OnPlayerLeaveGameByAccount(std::string_view account) {
    if (const Player* player = FindByAccount(account)) OnPlayerLeaveGame(player);
}

void OnPlayerReconnect(int32_t /*uid*/, uint64_t /*timeStamp*/) {}

void OnPlayerLeaveGame(const Player* leaver) {
    // The scripts that hear of the departure may kick this very player.
    static std::set<int32_t> leaving;
    if (!leaver) return LogService::LogError("PlayerMgr::OnPlayerLeaveGame But player is null");
    // A copy: the record goes before the departure is over.
    const Player player = *leaver;
    const int32_t uid = player.PlayerUid;
    if (!leaving.insert(uid).second) return;
    LogService::Log("PlayerMgr::OnPlayerLeaveGame playerAccount={0} playerUid={1} ", player.Account, uid);

    RoomHooks::Get().playerLeaving.EmitGuarded(player);
    GuardedCall("a player's departure", [&] { HandOverJoinedAvatar(player); });
    for (const int32_t guid : {player.EntityGuid, player.Guid}) {
        GuardedCall("a player's departure", [&] { DestroyServerEntity(guid); });
    }
    DataStore::Singleton().OnPlayerLeaveGame(player.Account);
    OutputMsgService::Instance().RemovePlayerMsgData(uid);
    RemovePlayer(uid);
    leaving.erase(uid);
    RoomServerHooks::Get().playerLeft.EmitGuarded(uid);
}

}  // namespace qv::PlayerMgr
