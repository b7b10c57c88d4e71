#pragma once

#include <cstdint>

#include "core/object_model/owner.h"
#include "core/scene_format/msgpack/codec.h"
#include "net/room/messages/message_record.h"

namespace qv {

/// In place of a uid: all who are in the room.
inline constexpr int32_t kEveryPlayer = -1;

/// Frames gameplay messages and sends them. What the client world sends leaves at once for the room server, whatever
/// the uid; what the server world sends waits in that player's queue (output_msg_service.h).
namespace OutputMsgSystem {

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
