#include "net/room/output_msg_system.h"

#include "net/protocol/records/message_id.h"
#include "net/room/byte_convert.h"
#include "net/room/kcp/session_frame.h"
#include "net/room/output_msg_service.h"
#include "net/room/player_mgr.h"
#include "net/room/room_hooks.h"

namespace qv::OutputMsgSystem {
namespace {

using proto::MSGID;

Bytes Frame(MSGID id, ByteView prefix, ByteView rest) {
    Bytes frame;
    AppendSessionFrame(frame, static_cast<int32_t>(id), {prefix, rest});
    return frame;
}

MSGID PhysSyncId(int32_t owner) {
    return owner == CLIENT_OWNER ? MSGID::MSG_C2P_PhysSyncSnapshot : MSGID::MSG_P2C_PhysSyncSnapshot;
}

}  // namespace

Bytes MakeFrame(int32_t owner, MsgType kind, ByteView body) {
    return Frame(owner == CLIENT_OWNER ? MSGID::MSG_C2P_TransferMsg : MSGID::MSG_P2C_TransferMsg2,
                 ByteConvert::GetBytes(static_cast<int16_t>(kind)), body);
}

Bytes MakePhysSyncFrame(int32_t owner, int32_t playerId, ByteView packet) {
    return Frame(PhysSyncId(owner), ByteConvert::GetBytes(playerId), packet);
}

void WritePhysSyncFrame(Bytes& frame, int32_t owner, int32_t playerId, ByteView packet) {
    frame.clear();
    AppendSessionFrame(frame, static_cast<int32_t>(PhysSyncId(owner)), {ByteConvert::GetBytes(playerId), packet});
}

void SendRaw(int32_t owner, int32_t uid, MsgType kind, ByteView body) {
    Bytes frame = MakeFrame(owner, kind, body);
    if (owner != CLIENT_OWNER) {
        OutputMsgService::Instance().AddMsgToMsgs(uid, std::move(frame));
    } else if (const auto& send = RoomHooks::Get().sendToServer) {
        send(std::move(frame));
    }
}

void SendRawToOthers(int32_t exceptUid, MsgType kind, ByteView body) {
    for (const auto& [uid, player] : PlayerMgr::GetPlayers()) {
        if (uid != exceptUid) SendRaw(SERVER_OWNER, uid, kind, body);
    }
}

}  // namespace qv::OutputMsgSystem
