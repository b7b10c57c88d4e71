#pragma once

#include <cstdint>

#include "net/stream/read_stream.h"
#include "net/stream/state/packets.h"
#include "net/stream/write_stream.h"

/// The bits of the physics-sync packets. Writers expect every value within its range. Readers throw
/// `SerializeException` for a packet that ends early or holds a count or an index beyond its table.
namespace qv::PacketSerializer {

/// The first byte of a packet, by which the caller picks the reader.
enum class PacketType : uint8_t { StateUpdate = 0, ServerInfo = 1 };

void WriteServerInfoPacket(NetworkUtil::WriteStream& stream, const ServerInfoPacket& slots);
/// The id and name of a slot that is not connected stay as they were.
void ReadServerInfoPacket(NetworkUtil::ReadStream& stream, ServerInfoPacket& slots);

void WriteStateUpdatePacket(NetworkUtil::WriteStream& stream, const StateUpdatePacket& packet);
void ReadStateUpdatePacket(NetworkUtil::ReadStream& stream, StateUpdatePacket& packet);
/// Reads no further than the header.
NetworkUtil::PacketHeader ReadStateUpdatePacketHeader(NetworkUtil::ReadStream& stream);

}  // namespace qv::PacketSerializer
