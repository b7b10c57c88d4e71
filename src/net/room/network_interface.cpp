/*
 * Implements what the transports share: sending the contents of a reusable buffer as one message,
 * and handing received packages to the owner's callback.
 */
#include "net/room/network_interface.h"

#include "core/runtime/log_service.h"
#include "net/room/recyclable_byte_buffer.h"

namespace qv {

std::string_view ToString(DisType type) {
    return type == DisType::Exception ? "Exception" : "Disconnect";
}

void NetworkInterface::SendMessage(int32_t msgID, RecyclableByteBuffer& buffer) {
    if (Valid()) {
        SendMessage(msgID, buffer.ToBytes());
    } else {
        LogService::LogWarning("NetworkSession.SendMessage socket isn't connected");
    }
    buffer.Close();
}

void NetworkInterface::Report(Package package) const {
    // Calling an empty std::function throws, so a package that comes while no receiver is set is
    // dropped.
    if (OnRecAll) {
        OnRecAll(std::move(package));
    }
}

}  // namespace qv
