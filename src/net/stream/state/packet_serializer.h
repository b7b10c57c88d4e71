#pragma once

#include <array>
#include <cstdint>
#include <span>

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

/// An avatar's bits as a state packet carries them, written once and copied into every packet that carries it: the
/// room server sends each avatar to every other client in the same step.
class AvatarBits {
public:
    explicit AvatarBits(const AvatarStateQuantized& avatar);
    /// Appends the bits as they were written.
    void CopyTo(NetworkUtil::WriteStream& stream) const;

private:
    static constexpr int kWords = 8;
    std::array<uint32_t, kWords> words_{};
    int bits_ = 0;
};

void WriteStateUpdatePacket(NetworkUtil::WriteStream& stream, const StateUpdatePacket& packet);
/// The same bits, with `avatars` in the place of the packet's own list.
void WriteStateUpdatePacket(NetworkUtil::WriteStream& stream, const StateUpdatePacket& packet,
                            std::span<const AvatarBits> avatars);
void ReadStateUpdatePacket(NetworkUtil::ReadStream& stream, StateUpdatePacket& packet);
/// Reads no further than the header.
NetworkUtil::PacketHeader ReadStateUpdatePacketHeader(NetworkUtil::ReadStream& stream);

}  // namespace qv::PacketSerializer
