// The physics stream's packets, as a peer receives them: the first byte says which kind, as on the wire.

#include "engine/base/decode_error.h"
#include "net/stream/state/packet_serializer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qv;
    using PacketSerializer::PacketType;
    if (size == 0) return 0;
    NetworkUtil::ReadStream stream(ByteView(data, size), 1);
    try {
        if (static_cast<PacketType>(data[0]) == PacketType::ServerInfo) {
            ServerInfoPacket slots;
            PacketSerializer::ReadServerInfoPacket(stream, slots);
        } else {
            StateUpdatePacket packet;
            PacketSerializer::ReadStateUpdatePacket(stream, packet);
        }
    } catch (const DecodeError&) {
    }
    return 0;
}
