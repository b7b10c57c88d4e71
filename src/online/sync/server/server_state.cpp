/*
 * Drives the room from loading its map to closing it, at most one status step per frame. Callers
 * move ServerStatus, and Update acts on it: LoadSceneBegin asks for the map, LoadSceneEnd opens
 * admission and FightEnd closes the room. In the other statuses Update takes no step and waits for
 * a change from outside. It also writes a sign of life to the log at intervals.
 */
#include "online/sync/server/server_state.h"

#include "core/runtime/log_service.h"
#include "engine/tasks/clock.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/message_id.h"
#include "net/protocol/records/room_links.h"
#include "net/room/player_mgr.h"
#include "online/sync/replication/sync_services.h"
#include "online/sync/server/physic_network_service.h"
#include "online/sync/server/physic_network_service_helper.h"
#include "online/sync/server/room_server_hooks.h"
#include "online/sync/until_reset.h"

namespace qv {
namespace {

constexpr double kAliveLinePeriod = 10;

}  // namespace

ServerState& ServerState::Instance() {
    return UntilReset<ServerState>();
}

void ServerState::Update() {
    StepStatus();
    sinceAliveLine_ += Clock::DeltaTime();
    if (sinceAliveLine_ > kAliveLinePeriod) {
        // The time beyond 10 seconds is dropped, not carried over, so the lines drift by up to a
        // frame each.
        sinceAliveLine_ = 0;
        PrintServerAlive();
    }
}

void ServerState::StepStatus() {
    switch (ServerStatus) {
        case PhysicServerStatus::LoadSceneBegin:
            // Set before Emit, because a handler may load the map at once and call LoadSceneEnd
            // from within; set afterwards, this would overwrite that status and leave the room in
            // LoadingScene.
            ServerStatus = PhysicServerStatus::LoadingScene;
            LogService::Log("_OnLoadSceneBegin _mapGuid={0}, RoomGuid={1}", MapGuid, RoomGuid);
            return RoomServerHooks::Get().loadMap.Emit(*this);
        case PhysicServerStatus::LoadSceneEnd:
            ServerStatus = PhysicServerStatus::Fighting;
            PhysicNetworkService::Singleton().StartAdmitting();
            return LogService::Log("_OnLoadSceneEnd _mapGuid={0}, RoomGuid{1}", MapGuid, RoomGuid);
        case PhysicServerStatus::FightEnd:
            PhysicNetworkServiceHelper::Singleton().CloseRoom();
            ServerStatus = PhysicServerStatus::Idle;
            return LogService::Log("_OnFightEnd RoomId={0}, MapGuid={1} Close Server", RoomGuid, MapGuid);
        default: return;
    }
}

void ServerState::LoadSceneEnd() {
    QVSyncServerService::IsLoaded = true;
    // Relies on the enum's order: Idle, LoadSceneBegin and LoadingScene (0 to 2) advance, while a
    // late call in Fighting (4) does not start admission a second time.
    if (ServerStatus <= PhysicServerStatus::LoadingScene) ServerStatus = PhysicServerStatus::LoadSceneEnd;
}

void ServerState::ResetServerState() {
    ServerStatus = PhysicServerStatus::FightEnd;
    LogService::LogWarning("ResetServerState ............ RoomGuid={0}", RoomGuid);
}

void ServerState::OfficialCloseRoom() const {
    LogService::Log("OfficialCloseRoom RoomId={0}, MapGuid={1}, Close Server", RoomGuid, MapGuid);
    PhysicNetworkServiceHelper::Singleton().CloseRoom();
}

void ServerState::InformRSLoadSceneEnd() const {
    PhysicNetworkService::Singleton().SendMsgToGs(proto::MSGID::MSG_P2R_LoadSceneEnd,
                                                  ProtoTool::GetPacket(proto::P2R_LoadSceneEnd{.RoomId = RoomGuid}));
}

const char* ServerState::StatusName() const {
    // In the order of PhysicServerStatus, whose value is the index: 5 gives AllPlayerOffLine. A
    // status added there needs its name at the same place here, or the names shift or at() throws.
    static constexpr std::array kNames = {"Idle",     "LoadSceneBegin",   "LoadingScene", "LoadSceneEnd",
                                          "Fighting", "AllPlayerOffLine", "FightEnd"};
    return kNames.at(static_cast<size_t>(ServerStatus));
}

void ServerState::PrintServerAlive() const {
    LogService::Log(
        "ServerStateSystem::PrintServerAlive Physic Server Is Alive ... Status={0} RoomGuid={1} PlayerNum{2}",
        StatusName(), RoomGuid, PlayerMgr::GetPlayerNum());
}

}  // namespace qv
