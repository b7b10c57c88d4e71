#pragma once

#include <cstdint>

#include "core/object_model/owner.h"
#include "core/scene_format/msgpack/codec.h"
#include "net/room/messages/message_record.h"
#include "net/room/recyclable_byte_buffer.h"

namespace qv {

/// In place of a uid: all who are in the room.
inline constexpr int32_t kEveryPlayer = -1;

/// Frames gameplay messages and sends them. What the client world sends leaves at once for the room server, whatever
/// the uid; what the server world sends waits in that player's queue (output_msg_service.h).
namespace OutputMsgSystem {

/// The frame buffer of the calling thread, for a body written in place: start a frame in it, write the body behind the
/// head, patch the length, copy the frame out with `ToBytes` and hand it on. One frame is finished and copied before
/// the next is started in the same buffer.
///
/// Rewinds the buffer and writes the head of a transfer frame: 20000 from the client world, 20002 from any other,
/// a length of 0 and the 16-bit kind.
RecyclableByteBuffer& CreateNetHeadStream(int32_t owner, MsgType msgType);
/// The same for a physics-sync frame: 20004 from the client world, 20005 from any other, and a length of 0. The sender
/// writes its uid, or 0 from the server, and the packet.
RecyclableByteBuffer& CreatePysyncNetHeadStream(int32_t owner);
/// Writes at byte 4 the length of what follows the first 8 bytes, and keeps the position at the end.
void ResetNetStreamLenght(RecyclableByteBuffer& buffer);
/// From the client world, sends a finished frame at once to the room server; from any other, queues it for one player
/// or, with kEveryPlayer, for all, under `msgIndex`, or behind all else with -1.
void AddOutputMsg(int32_t sender, int32_t usrID, MsgType msgType, Bytes data, int64_t msgIndex = -1);

/// Session id, length, 16-bit kind, body.
Bytes MakeFrame(int32_t owner, MsgType kind, ByteView body);
/// Session id, length, the client's uid or 0 from the server, packet.
Bytes MakePhysSyncFrame(int32_t owner, int32_t playerId, ByteView packet);
/// The same into `frame`, whose room is kept: the room server frames a state packet for every link in every sending
/// step.
void WritePhysSyncFrame(Bytes& frame, int32_t owner, int32_t playerId, ByteView packet);

/// For the kinds without a record. RecyclableByteBuffer writes their numbers.
void SendRaw(int32_t owner, int32_t uid, MsgType kind, ByteView body);
/// From the server world to everybody except one player.
void SendRawToOthers(int32_t exceptUid, MsgType kind, ByteView body);

/// Sends a record as its own kind: from the client world to the server whatever the uid, or from the server world to
/// one player or, with kEveryPlayer, to all.
template <RoomMessage Record>
void Send(int32_t owner, int32_t uid, const Record& record) {
    SendRaw(owner, uid, Record::kKind, msgpack::Encode(record));
}

template <RoomMessage Record>
void SendToServer(const Record& record) {
    Send(CLIENT_OWNER, kEveryPlayer, record);
}

template <RoomMessage Record>
void SendToPlayer(int32_t uid, const Record& record) {
    Send(SERVER_OWNER, uid, record);
}

}  // namespace OutputMsgSystem
}  // namespace qv
