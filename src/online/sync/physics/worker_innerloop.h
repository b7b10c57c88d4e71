#pragma once

#include <array>
#include <cstdint>

#include "net/stream/simulator.h"
#include "online/sync/physics/distributed_worker.h"

namespace qv {

/// Both ends of the physics sync in one process: a host context (index 0) and a guest context (index 1) send each
/// other a state packet every physics step through a simulated network of 500 ms latency and up to 500 ms jitter.
/// It tries out the jitter buffer, the acknowledgements and the smoothing without a room server.
class PySyncDistributedWorkerInnerloop final : public PySyncDistributedWorker {
public:
    /// The host context must have a server connection of index 1 before the first physics step.
    PySyncDistributedWorkerInnerloop(PySyncContext& host, PySyncContext& guest, uint32_t seed);

    /// Initialises the contexts, selects the host's and sets the simulated latency and jitter.
    void Start();

    /// The host context for 0, the guest context for 1, none otherwise.
    PySyncContext* GetContext(int32_t clientIndex) const;
    /// Gives each context its index.
    void InitializeContexts();
    void SwitchToHostContext();
    void SwitchToGuestContext();
    PySyncContext* CurrentContext() const { return currentContext; }

    void OnFrame(float deltaTime) override;
    void OnPhysicsStep() override;

    /// The one-way delay that the simulated network adds to every packet.
    static constexpr float kLatencyMs = 500;
    /// The most that the simulated network adds to that delay.
    static constexpr float kJitterMs = 500;

private:
    /// The written packet, with the 4 bytes of its sender's index in front, as a frame of the room carries it.
    Bytes GenerateStateUpdatePacket(PySyncContext& context, ConnectionData& connectionData, int32_t fromClientIndex,
                                    int32_t toClientIndex);
    void ProcessStateUpdatePacket(PySyncContext& context, ConnectionData& connectionData, ByteView packetData,
                                  int32_t fromClientIndex, int32_t toClientIndex);
    void ReceivePackets();
    void ProcessAcks();
    /// Calls `visit(fromIndex, toIndex, context, connection)` for each link of both contexts: the host's by slot, then
    /// the guest's.
    template <class Visit>
    void ForEachLink(Visit&& visit);

    PySyncContext* hostContext;
    PySyncContext* guestContext;
    PySyncContext* currentContext = nullptr;
    NetworkUtil::Simulator networkSimulator;
    /// The avatars that the packets carry. Nothing fills them: they keep the packets' shape.
    std::array<AvatarState, PySyncContants::MaxClients> avatarStates{};
};

}  // namespace qv
