#pragma once

#include <cstdint>
#include <functional>

#include "net/room/messages/msg_type.h"

namespace qv {

class RecyclableByteBuffer;

/// Applies the transfer frames of other co-editors to the edited map, the server world. What it applies is not
/// noted as this editor's own change, so nothing comes back.
namespace TeamEditApply {

/// Applies one frame; the buffer stands after its kind. Throws DecodeError for a body that does not read.
void ApplyTransferFrame(MsgType kind, RecyclableByteBuffer& body);

/// Told when a map transfer has ended, with the number of entities that it announced.
inline std::function<void(int32_t)> onMapReceived;

/// Forgets entities that wait for their parents.
void Reset();

}  // namespace TeamEditApply
}  // namespace qv
