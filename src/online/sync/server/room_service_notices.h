#pragma once

#include <cstdint>

#include "engine/base/bytes.h"

namespace qv {

namespace proto {
enum class MSGID : int32_t;
}  // namespace proto

/// Whether the id is one of the room service's orders and answers. They arrive on the players' own socket, so the
/// caller must make sure of their sender.
bool IsRoomServiceNotice(proto::MSGID msgId);

/// Obeys one. Throws DecodeError.
void OnRoomServiceNotice(proto::MSGID msgId, ByteView body);

}  // namespace qv
