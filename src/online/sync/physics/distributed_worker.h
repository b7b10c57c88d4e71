#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>
#include <vector>

#include "engine/base/bytes.h"
#include "net/stream/state/avatar_state.h"
#include "net/stream/state/packet_serializer.h"
#include "net/stream/state/packets.h"
#include "online/sync/physics/jitter_buffer.h"

namespace qv {

struct ConnectionData;
class PySyncContext;
class PySyncDeltaBuffer;

/// What the room server's and a client's physics-sync workers share: their clocks, and the building, reading and
/// acknowledging of state packets. A received packet starts with the 4-byte uid of its frame.
class PySyncDistributedWorker {
public:
    explicit PySyncDistributedWorker(PySyncContext& context);
    virtual ~PySyncDistributedWorker() = default;

    PySyncContext& Context() const { return *context_; }
    uint64_t FrameNumber() const { return frameNumber_; }
    /// Who holds which slot, as the room server last said.
    const ServerInfoPacket& ServerInfo() const { return serverInfo_; }

    /// Received packets wait for playout; off, they are applied as they come.
    bool enableJitterBuffer = true;

    /// How often a packet has restarted the playout, having found it too far behind the newest packet or past it, and
    /// by how many frames the playout was off the newest packet the last time.
    int64_t numDiffRemoteFrameTimes = 0;
    int64_t lastDiffRemoteFrame = 0;

    /// Advances the render clock and blends the avatars.
    virtual void OnFrame(float deltaTime) = 0;
    /// One physics step of 1/48 s.
    virtual void OnPhysicsStep() = 0;

    /// Seconds that a connection may take to be made (not waited for), and that a connected peer may be silent.
    static constexpr double ConnectTimeout = 15;
    static constexpr double ConnectionTimeout = 5;

    /// The first index that is connected and holds that user, or -1.
    static int32_t FindClientByUserId(const ServerInfoPacket& slots, uint64_t userId);
    /// Every slot not connected, without a user or a name.
    static void Clear(ServerInfoPacket& slots) { slots = {}; }
    /// Logs a line per slot.
    static void Print(const ServerInfoPacket& slots);

    /// Writes the packet into `buffer`; false, logged, when it does not fit, and the stream holds what did.
    static bool WriteStateUpdatePacket(NetworkUtil::WriteStream& stream, std::span<uint8_t> buffer,
                                       const StateUpdatePacket& packet,
                                       std::span<const PacketSerializer::AvatarBits> avatars);
    static bool WriteServerInfoPacket(NetworkUtil::WriteStream& stream, std::span<uint8_t> buffer,
                                      const ServerInfoPacket& slots);

    /// Diagnostics, which no step writes: a line of comma-separated values for each body of a packet that travels as
    /// a delta and whose baseline `baselines` holds, and a line of a packet's size in bytes. Each flushes the file;
    /// without one nothing is written.
    static void WriteDeltasToFile(std::ostream* file, const PySyncDeltaBuffer& baselines, uint16_t sequence,
                                  uint16_t resetSequence, std::span<const BodyUpdate> bodies);
    static void WritePacketSizeToFile(std::ostream* file, ByteView packet);

protected:
    static constexpr double kPhysicsStep = 1.0 / PySyncContants::PhysicsFrameRate;

    /// The packet for one peer, with up to 26 bodies chosen for it, coded against what it has acknowledged. The bytes
    /// are the worker's until the next packet is built. `priorityIndex` is the receiving slot on the host, else -1.
    /// The avatars come written, so that the room server rounds and writes each once for all the packets of a step;
    /// the caller passes none in the steps whose packets carry no avatars.
    ByteView GenerateStateUpdatePacket(ConnectionData& connection, int32_t priorityIndex,
                                       std::span<const PacketSerializer::AvatarBits> avatars);
    /// Reads, decodes and applies a state packet from the peer of `fromIndex` (0 for the room server); false when it
    /// was dropped. `toIndex` is this side's own index.
    bool ProcessStateUpdatePacket(ConnectionData& connection, ByteView received, int32_t fromIndex, int32_t toIndex);
    /// Decodes a state packet and keeps it for playout under the peer's frame number; false when it was refused.
    bool AddStateUpdatePacketToJitterBuffer(ConnectionData& connection, ByteView received);
    /// Applies the bodies of the stored frames up to the connection's playout frame.
    void ProcessStateUpdateFromJitterBuffer(ConnectionData& connection, int32_t fromIndex, int32_t toIndex,
                                            bool applySmoothing);
    /// Moves the playout on by a frame, once the connection's first packet is stored.
    static void UpdateJitterBuffer(ConnectionData& connection);
    /// Once per rendered frame: the avatars at the playout clock.
    void ApplyInterpolatedAvatars(ConnectionData& connection, int32_t fromIndex, int32_t toIndex, bool isSmooth);
    /// Turns the peer's acknowledgements into baselines.
    void ProcessAcksForConnection(ConnectionData& connection);
    ByteView WriteServerInfoPacket(const ServerInfoPacket& slots);
    /// False, with `slots` as they were, for an unreadable packet.
    static bool ReadServerInfoPacket(ByteView received, ServerInfoPacket& slots);
    /// The packet type of a received packet, or -1 when it is too short to have one.
    static int PacketTypeOf(ByteView received);

    /// The context that the shared steps work on. Only the loopback, which runs two, changes it.
    void UseContext(PySyncContext& context) { context_ = &context; }

    double renderTime_ = 0;
    double physicsTime_ = 0;
    uint64_t frameNumber_ = 0;
    ServerInfoPacket serverInfo_{};

private:
    bool ReadStateUpdatePacket(ByteView received);
    /// Whether a packet's reset sequence is to be played; a newer one from the room server resets the baselines.
    bool AdoptResetSequence(uint16_t resetSequence, int32_t fromIndex);
    std::vector<AvatarState> UnquantizedAvatars() const;
    void DetermineNotChangedAndDeltas(ConnectionData& connection, uint16_t sequence, std::vector<BodyUpdate>& bodies);
    void AddPacketToDeltaBuffer(ConnectionData& connection, bool sent, uint16_t sequence,
                                std::span<const BodyUpdate> bodies) const;

    PySyncContext* context_;
    Bytes packetBuffer_;
    StateUpdatePacket packet_;
    /// The avatars of the link being played out. Every link asks in every step, and the list keeps its room.
    PySyncJitterBuffer::Interpolated interpolated_;
};

}  // namespace qv
