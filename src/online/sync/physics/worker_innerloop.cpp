/*
 * Runs a host and a guest context against each other in one process, with a network simulator in
 * place of the room connections. In a physics step both sides write a state packet, the simulator
 * delivers those that are due, and the received states are played out before acks are handled.
 * Frames place the interpolated avatars. The base class works on one context at a time, so
 * UseContext has to select the right side before base methods that depend on it. Start prepares
 * both contexts and the simulated delay, and belongs before the first step.
 */
#include "online/sync/physics/worker_innerloop.h"

#include "engine/input/input.h"
#include "net/room/byte_convert.h"
#include "online/sync/physics/sync_context.h"

namespace qv {
namespace {

using namespace PySyncContants;

// These serve both as client indices of the contexts and as the simulator's addresses for sending
// and receiving.
constexpr int32_t kHostIndex = 0;
constexpr int32_t kGuestIndex = 1;

}  // namespace

// The base starts out on the host's context; later calls switch it as needed. Both contexts are
// held by pointer and must outlive the worker.
PySyncDistributedWorkerInnerloop::PySyncDistributedWorkerInnerloop(PySyncContext& host, PySyncContext& guest,
                                                                   uint32_t seed)
    : PySyncDistributedWorker(host), hostContext(&host), guestContext(&guest), networkSimulator(seed) {}

void PySyncDistributedWorkerInnerloop::Start() {
    InitializeContexts();
    SwitchToHostContext();
    networkSimulator.SetLatency(kLatencyMs);
    networkSimulator.SetJitter(kJitterMs);
}

// Gives null for an index other than the host's or the guest's, which lets ReceivePackets drop a
// packet with such an address.
PySyncContext* PySyncDistributedWorkerInnerloop::GetContext(int32_t clientIndex) const {
    return clientIndex == kHostIndex ? hostContext : clientIndex == kGuestIndex ? guestContext : nullptr;
}

void PySyncDistributedWorkerInnerloop::InitializeContexts() {
    if (hostContext) hostContext->Initialize(kHostIndex);
    if (guestContext) guestContext->Initialize(kGuestIndex);
}

// Selects whose avatars the host's packets carry. It does not change the context that the base
// class works on, which is UseContext's job.
void PySyncDistributedWorkerInnerloop::SwitchToHostContext() {
    currentContext = hostContext;
}

void PySyncDistributedWorkerInnerloop::SwitchToGuestContext() {
    currentContext = guestContext;
}

// Visits the host's connections in slot order, then the guest's single one, passing sender,
// receiver, receiving context and connection. For the guest in slot 1 that is (1, 0) on the host's
// side and (0, 1) on its own. Both contexts are dereferenced unchecked, so callers must have
// tested them for null.
template <class Visit>
void PySyncDistributedWorkerInnerloop::ForEachLink(Visit&& visit) {
    for (int32_t slot = 1; slot < MaxClients; ++slot) {
        if (ConnectionData* connection = hostContext->GetServerConnectionData(slot)) {
            visit(slot, kHostIndex, *hostContext, *connection);
        }
    }
    if (ConnectionData* connection = guestContext->GetClientConnectionData()) {
        visit(kHostIndex, kGuestIndex, *guestContext, *connection);
    }
}

Bytes PySyncDistributedWorkerInnerloop::GenerateStateUpdatePacket(PySyncContext& context,
                                                                  ConnectionData& connectionData,
                                                                  int32_t fromClientIndex, int32_t toClientIndex) {
    // The guest speaks for one avatar; the host for every index but the receiver's that the selected context plays.
    std::vector<PacketSerializer::AvatarBits> avatars;
    if (fromClientIndex != kHostIndex) {
        avatars.emplace_back(AvatarState::Quantize(avatarStates[0]));
    } else {
        for (int32_t index = 0; index < MaxClients; ++index) {
            // With the host's context selected and a packet for client 1, index 0 passes, 1 is the
            // receiver, and higher indices have no context: one avatar is written. With the
            // guest's selected, none is.
            if (index == toClientIndex || GetContext(index) != currentContext) continue;
            // States are taken from the front of avatarStates, by how many were added so far and
            // not by client index.
            avatars.emplace_back(AvatarState::Quantize(avatarStates[avatars.size()]));
        }
    }
    // The base writes from the context in use, and the previous call may have left the other
    // side's selected.
    UseContext(context);
    const ByteView written = PySyncDistributedWorker::GenerateStateUpdatePacket(connectionData, -1, avatars);
    const auto sender = ByteConvert::GetBytes(fromClientIndex);
    Bytes packet(sender.begin(), sender.end());
    packet.insert(packet.end(), written.begin(), written.end());
    return packet;
}

void PySyncDistributedWorkerInnerloop::ProcessStateUpdatePacket(PySyncContext& context, ConnectionData& connectionData,
                                                                ByteView packetData, int32_t fromClientIndex,
                                                                int32_t toClientIndex) {
    UseContext(context);
    PySyncDistributedWorker::ProcessStateUpdatePacket(connectionData, packetData, fromClientIndex, toClientIndex);
}

// Empties the simulator of what is due, which may be no packet or several in one step. A packet
// whose receiver has no connection is dropped.
void PySyncDistributedWorkerInnerloop::ReceivePackets() {
    while (std::optional<NetworkUtil::Simulator::PacketEntry> entry = networkSimulator.ReceivePacket()) {
        PySyncContext* context = GetContext(entry->to);
        ConnectionData* connection = nullptr;
        if (entry->to == kGuestIndex) connection = guestContext->GetClientConnectionData();
        // The host has a connection per client and finds it by the sender; the guest has just the
        // one to the host.
        if (entry->to == kHostIndex) connection = hostContext->GetServerConnectionData(entry->from);
        if (!context || !connection) continue;
        // Buffered packets wait for the playout later in the step; without the buffer they are
        // applied at once, in the order of delivery.
        if (enableJitterBuffer) {
            UseContext(*context);
            AddStateUpdatePacketToJitterBuffer(*connection, entry->packetData);
        } else {
            ProcessStateUpdatePacket(*context, *connection, entry->packetData, entry->from, entry->to);
        }
    }
}

void PySyncDistributedWorkerInnerloop::ProcessAcks() {
    ForEachLink([this](int32_t, int32_t, PySyncContext& context, ConnectionData& connection) {
        // Acks concern the side that owns the connection, and the visits go from the host's
        // context to the guest's.
        UseContext(context);
        ProcessAcksForConnection(connection);
    });
}

// Both packets are written before either is delivered, so neither side's packet reflects what the
// other sends in the same step. Unlike the room workers, this one sends in every step.
void PySyncDistributedWorkerInnerloop::OnPhysicsStep() {
    if (!hostContext || !guestContext) return;
    if (ConnectionData* connection = hostContext->GetServerConnectionData(kGuestIndex)) {
        networkSimulator.SendPacket(kHostIndex, kGuestIndex,
                                    GenerateStateUpdatePacket(*hostContext, *connection, kHostIndex, kGuestIndex));
    }
    if (ConnectionData* connection = guestContext->GetClientConnectionData()) {
        networkSimulator.SendPacket(kGuestIndex, kHostIndex,
                                    GenerateStateUpdatePacket(*guestContext, *connection, kGuestIndex, kHostIndex));
    }
    // Derived from the step number instead of summed, so rounding errors do not pile up over a
    // long run. Step 0 sets the time to 0.
    networkSimulator.AdvanceTime(static_cast<double>(frameNumber_) / PhysicsFrameRate);
    ReceivePackets();

    UseContext(*hostContext);
    for (int32_t slot = 1; slot < MaxClients; ++slot) {
        if (ConnectionData* connection = hostContext->GetServerConnectionData(slot)) {
            ProcessStateUpdateFromJitterBuffer(*connection, slot, kHostIndex, enableJitterBuffer);
        }
    }
    ConnectionData* guestConnection = guestContext->GetClientConnectionData();
    if (enableJitterBuffer && guestConnection) {
        // The loop above left the host's context in use; without the switch the guest's states
        // would be played into the host's.
        UseContext(*guestContext);
        ProcessStateUpdateFromJitterBuffer(*guestConnection, kHostIndex, kGuestIndex, true);
    }
    ForEachLink([](int32_t, int32_t, PySyncContext&, ConnectionData& connection) { UpdateJitterBuffer(connection); });
    // Done after this step's packets have been received and played out, so that acks they brought
    // are handled without waiting a step.
    ProcessAcks();

    physicsTime_ += kPhysicsStep;
    ++frameNumber_;
}

void PySyncDistributedWorkerInnerloop::OnFrame(float deltaTime) {
    renderTime_ += deltaTime;
    if (!hostContext || !guestContext) return;
    if (input::WentDown(input::KeyCode::Return)) hostContext->TestSmoothing();
    // One object is reused for the links of this frame; it is read only after the buffer reports
    // that it could fill it.
    PySyncJitterBuffer::Interpolated interpolated;
    ForEachLink([&](int32_t from, int32_t to, PySyncContext& context, ConnectionData& connection) {
        // Poses are skipped when the buffer has none to give, or when they carry another reset
        // sequence than the context: those belong to the state before or after a reset and would
        // put avatars in the wrong place.
        if (connection.jitterBuffer.GetInterpolatedAvatarState(0, interpolated) &&
            interpolated.resetSequence == context.GetResetSequence()) {
            context.ApplyAvatarStateUpdates(interpolated.avatars, from, to, 0, 0, false);
        }
    });
    // A separate pass after the poses are placed, so this frame shows the clock as the last frame
    // left it, and deltaTime takes effect in the next one.
    ForEachLink([deltaTime](int32_t, int32_t, PySyncContext&, ConnectionData& connection) {
        connection.jitterBuffer.AdvanceTime(deltaTime);
    });
}

}  // namespace qv
