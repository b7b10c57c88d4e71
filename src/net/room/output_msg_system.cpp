/*
 * Builds session frames and passes them to the room server's hook or to the players' queues. A
 * frame starts with an id chosen by the owner and a 4-byte length that stays 0 until the body is
 * written and `ResetNetStreamLenght` fills it in. `MakeFrame` and `MakePhysSyncFrame` run through
 * these steps in the thread's buffer and return a copy, while `WritePhysSyncFrame` builds in the
 * caller's own.
 */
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

MSGID PhysSyncId(int32_t owner) {
    return owner == CLIENT_OWNER ? MSGID::MSG_C2P_PhysSyncSnapshot : MSGID::MSG_P2C_PhysSyncSnapshot;
}

MSGID TransferId(int32_t owner) {
    return owner == CLIENT_OWNER ? MSGID::MSG_C2P_TransferMsg : MSGID::MSG_P2C_TransferMsg2;
}

// A frame may be built on any thread; each has a buffer of its own, so that none writes into another's frame.
RecyclableByteBuffer& FrameBuffer() {
    thread_local RecyclableByteBuffer stream;
    stream.Reset();
    return stream;
}

}  // namespace

RecyclableByteBuffer& CreateNetHeadStream(int32_t owner, MsgType msgType) {
    RecyclableByteBuffer& stream = FrameBuffer();
    stream.Write(static_cast<int32_t>(TransferId(owner)));
    stream.Write(int32_t{0});
    stream.Write(static_cast<int16_t>(msgType));
    return stream;
}

RecyclableByteBuffer& CreatePysyncNetHeadStream(int32_t owner) {
    RecyclableByteBuffer& stream = FrameBuffer();
    stream.Write(static_cast<int32_t>(PhysSyncId(owner)));
    stream.Write(int32_t{0});
    return stream;
}

void ResetNetStreamLenght(RecyclableByteBuffer& buffer) {
    const int64_t end = buffer.GetPosition();
    buffer.SetPosition(4);
    // The kind or uid behind the head counts too: a transfer frame with a 10-byte body ends at 20
    // and gets length 12. The head must be there already, or the length would come out negative.
    buffer.Write(static_cast<int32_t>(end - 8));
    buffer.SetPosition(end);
}

void AddOutputMsg(int32_t sender, int32_t usrID, MsgType /*msgType*/, Bytes data, int64_t msgIndex) {
    if (sender != CLIENT_OWNER) {
        OutputMsgService::Instance().AddMsgToMsgs(usrID, std::move(data),
                                                  msgIndex == -1 ? std::nullopt : std::optional(msgIndex));
    } else if (const auto& send = RoomHooks::Get().sendToServer) {
        // On this path `usrID` and `msgIndex` play no part, and without a hook the frame is
        // dropped silently.
        send(std::move(data));
    }
}

Bytes MakeFrame(int32_t owner, MsgType kind, ByteView body) {
    RecyclableByteBuffer& stream = CreateNetHeadStream(owner, kind);
    stream.Write(body);
    ResetNetStreamLenght(stream);
    return stream.ToBytes();
}

Bytes MakePhysSyncFrame(int32_t owner, int32_t playerId, ByteView packet) {
    RecyclableByteBuffer& stream = CreatePysyncNetHeadStream(owner);
    stream.Write(playerId);
    stream.Write(packet);
    ResetNetStreamLenght(stream);
    return stream.ToBytes();
}

void WritePhysSyncFrame(Bytes& frame, int32_t owner, int32_t playerId, ByteView packet) {
    // `packet` must not point into `frame`, which is emptied before the packet is read.
    frame.clear();
    AppendSessionFrame(frame, static_cast<int32_t>(PhysSyncId(owner)), {ByteConvert::GetBytes(playerId), packet});
}

void SendRaw(int32_t owner, int32_t uid, MsgType kind, ByteView body) {
    AddOutputMsg(owner, uid, kind, MakeFrame(owner, kind, body));
}

void SendRawToOthers(int32_t exceptUid, MsgType kind, ByteView body) {
    for (const auto& [uid, player] : PlayerMgr::GetPlayers()) {
        // Each recipient's frame is built and queued separately, whereas `kEveryPlayer` shares one
        // built frame among all.
        if (uid != exceptUid) SendRaw(SERVER_OWNER, uid, kind, body);
    }
}

}  // namespace qv::OutputMsgSystem
