/*
 * Sorts the room service's messages by id and turns them into calls on the room's state, the
 * player admission or the data store. IsRoomServiceNotice is the filter and OnRoomServiceNotice
 * the dispatcher, which ignores ids without a case. The body is decoded only in the cases that
 * need its fields, so a malformed one goes unnoticed in the others.
 */
#include "online/sync/server/room_service_notices.h"

#include "core/runtime/log_service.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/game_data.h"
#include "net/protocol/records/message_id.h"
#include "net/protocol/records/room_links.h"
#include "net/web/data_store.h"
#include "online/sync/server/physic_network_service_helper.h"
#include "online/sync/server/player_admission.h"
#include "online/sync/server/server_state.h"

namespace qv {

using proto::MSGID;
using ProtoTool::GetStruct;

// Compares numbers, both ends included, so an id counts as a notice by its place in the enum,
// whether or not the switch below has a case for it.
bool IsRoomServiceNotice(MSGID msgId) {
    return msgId >= MSGID::MSG_R2P_JoinBattleRoom && msgId <= MSGID::MSG_R2P_NotifyCloseRoom;
}

void OnRoomServiceNotice(MSGID msgId, ByteView body) {
    using Ranking = proto::Match2R_Resp_GetGameDataRank;
    switch (msgId) {
        case MSGID::MSG_P2R_StartCloseBattleRoom: return PhysicNetworkServiceHelper::Singleton().WillCloseRoom();
        case MSGID::MSG_R2P_NotifyCloseRoom: return ServerState::Instance().OfficialCloseRoom();
        case MSGID::MSG_R2P_RespRestMap: return ServerState::Instance().ResetServerState();
        case MSGID::MSG_R2P_PlayerWillEnter: {
            ServerState& room = ServerState::Instance();
            // Only the all-offline status is lifted; a room that is still loading or already
            // ending keeps its status, because ServerState::Update has yet to act on it.
            if (room.ServerStatus == PhysicServerStatus::AllPlayerOffLine)
                room.ServerStatus = PhysicServerStatus::Fighting;
            return;
        }
        case MSGID::MSG_R2P_PlayerOffLine:
            return PlayerMgr::OnPlayerLeaveGameByUid(GetStruct<proto::R2P_PlayerOffLine>(body).Uid);
        case MSGID::MSG_R2P_PlayerReconnect: {
            LogService::Log("<color=yellow>OnRecMsg:MSG_R2P_PlayerReconnect</color>");
            const auto reconnect = GetStruct<proto::R2P_PlayerReconnect>(body);
            return PlayerMgr::OnPlayerReconnect(reconnect.Uid, reconnect.timeStamp);
        }
        case MSGID::MSG_R2P_RespGameRand: return DataStore::Set_MSG_R2P_GameRankData(GetStruct<Ranking>(body));
        case MSGID::MSG_R2P_RespMyGameRank: return DataStore::Set_MSG_R2P_MyGameRankData(GetStruct<Ranking>(body));
        case MSGID::MSG_R2P_RespGameData:
            return DataStore::Set_MSG_R2P_StoreValueData(GetStruct<proto::R2P_GetAccountData>(body));
        default: return;
    }
}

}  // namespace qv
