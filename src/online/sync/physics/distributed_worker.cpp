/*
 * Turns the simulation's state into packets for a peer and applies the packets that come back. On
 * the way out, bodies are chosen by priority, coded against states the peer has acknowledged,
 * written, and remembered in the send delta buffer. On the way in, a packet is either applied at
 * once or kept in the jitter buffer and played out by frame number. Acknowledgements close the
 * circle: they turn remembered packets into baselines for the next ones. Reading and writing share
 * packet_ and packetBuffer_, so one packet must be finished with before the next is begun.
 */
#include "online/sync/physics/distributed_worker.h"

#include <ostream>
#include <ranges>
#include <stdexcept>

#include "core/runtime/log_service.h"
#include "net/stream/state/packet_serializer.h"
#include "net/stream/util.h"
#include "online/sync/physics/delta_buffer.h"
#include "online/sync/physics/sync_context.h"

namespace qv {
namespace {

using namespace PySyncContants;
using NetworkUtil::ReadStream;
using NetworkUtil::Util::SequenceGreaterThan;

// Wraps with the sequence: packet 2 on baseline 65535 is 3 apart. The result is compared with
// MaxBaselineDifference.
uint16_t BaselineDifference(uint16_t current, uint16_t baseline) {
    return static_cast<uint16_t>(current - baseline);
}

}  // namespace

PySyncDistributedWorker::PySyncDistributedWorker(PySyncContext& context)
    : context_(&context), packetBuffer_(MaxPacketSize) {
    LogService::Log("Running Tests");
}

// The index of the slot is the client's index. An id in a slot that is not connected does not
// count, and -1 means that nobody connected has it.
int32_t PySyncDistributedWorker::FindClientByUserId(const ServerInfoPacket& slots, uint64_t userId) {
    for (size_t index = 0; index < slots.size(); ++index) {
        if (slots[index].clientConnected && slots[index].clientUserId == userId) return static_cast<int32_t>(index);
    }
    return -1;
}

void PySyncDistributedWorker::Print(const ServerInfoPacket& slots) {
    for (size_t index = 0; index < slots.size(); ++index) {
        const ClientSlot& slot = slots[index];
        if (slot.clientConnected) {
            LogService::Log("{0}: {1} [{2}]", index, slot.clientUserName, slot.clientUserId);
        } else {
            LogService::Log("{0}: (not connected)", index);
        }
    }
}

// The serializer throws length_error when the packet outgrows the buffer. The stream is finished
// on both paths, so the caller can ask it for data even after false.
bool PySyncDistributedWorker::WriteStateUpdatePacket(NetworkUtil::WriteStream& stream, std::span<uint8_t> buffer,
                                                     const StateUpdatePacket& packet,
                                                     std::span<const PacketSerializer::AvatarBits> avatars) {
    stream.Start(buffer);
    try {
        PacketSerializer::WriteStateUpdatePacket(stream, packet, avatars);
    } catch (const std::length_error&) {
        LogService::Log("error: failed to write state update packet packet");
        stream.Finish();
        return false;
    }
    stream.Finish();
    return true;
}

bool PySyncDistributedWorker::WriteServerInfoPacket(NetworkUtil::WriteStream& stream, std::span<uint8_t> buffer,
                                                    const ServerInfoPacket& slots) {
    stream.Start(buffer);
    try {
        PacketSerializer::WriteServerInfoPacket(stream, slots);
    } catch (const std::length_error&) {
        LogService::Log("error: failed to write server info packet");
        stream.Finish();
        return false;
    }
    stream.Finish();
    return true;
}

// Writes one row of 42 columns for each delta-coded body: 14 for the two sequences and the delta,
// 14 for the baseline and 14 for the current state. The baseline is looked up again, so the buffer
// must still hold it under this reset sequence; otherwise the body gets no row.
void PySyncDistributedWorker::WriteDeltasToFile(std::ostream* file, const PySyncDeltaBuffer& baselines,
                                                uint16_t sequence, uint16_t resetSequence,
                                                std::span<const BodyUpdate> bodies) {
    // A null file turns the recording off.
    if (!file) return;
    const auto values = [file](const RigidBodyState& state) {
        const QuantizedMotion& m = state.motion;
        const SmallestThree& r = state.rotation;
        *file << (state.active ? 1 : 0) << ',' << m.position.x << ',' << m.position.y << ',' << m.position.z << ','
              << r.largest << ',' << r.a << ',' << r.b << ',' << r.c << ',' << m.linear_velocity.x << ','
              << m.linear_velocity.y << ',' << m.linear_velocity.z << ',' << m.angular_velocity.x << ','
              << m.angular_velocity.y << ',' << m.angular_velocity.z;
    };
    for (const BodyUpdate& body : bodies) {
        if (body.coding != BodyCoding::Delta) continue;
        const RigidBodyState* baseline = baselines.GetCubeState(body.baselineSequence, resetSequence, body.cubeId);
        if (!baseline) continue;
        const RigidBodyStateDelta& d = body.delta;
        *file << sequence << ',' << body.baselineSequence << ',' << d.position.x << ',' << d.position.y << ','
              << d.position.z << ",,,," << d.linear_velocity.x << ',' << d.linear_velocity.y << ','
              << d.linear_velocity.z << ',' << d.angular_velocity.x << ',' << d.angular_velocity.y << ','
              << d.angular_velocity.z << ',';
        values(*baseline);
        *file << ',';
        values(body.state);
        *file << '\n';
    }
    file->flush();
}

void PySyncDistributedWorker::WritePacketSizeToFile(std::ostream* file, ByteView packet) {
    if (!file) return;
    *file << packet.size() << '\n';
    file->flush();
}

// The order matters. Priorities are updated before the bodies are picked, and the header comes
// before the coding, which needs its sequence to measure the distance to a baseline. The returned
// view shows data written into packetBuffer_, so it must be sent or copied before another packet
// is written.
ByteView PySyncDistributedWorker::GenerateStateUpdatePacket(ConnectionData& connection, int32_t priorityIndex,
                                                            std::span<const PacketSerializer::AvatarBits> avatars) {
    context_->UpdateCubePriorityForConnection(connection, priorityIndex);
    packet_.bodies = context_->GetMostImportantCubeStateUpdates(connection, MaxStateUpdates);

    NetworkUtil::PacketHeader& header = packet_.header;
    header = connection.connection.GeneratePacketHeader();
    header.resetSequence = context_->GetResetSequence();
    header.frameNumber = static_cast<uint32_t>(frameNumber_);
    // Tells the peer how far the physics clock is from the render clock: physics at 10.02 and
    // rendering at 10.00 give about 0.02.
    header.avatarSampleTimeOffset = static_cast<float>(physicsTime_ - renderTime_);
    DetermineNotChangedAndDeltas(connection, header.sequence, packet_.bodies);

    // Avatars beyond MaxClients are left out of the packet.
    const auto sent = avatars.first(std::min<size_t>(avatars.size(), MaxClients));
    NetworkUtil::WriteStream stream;
    // What did not fit is logged; the peer is sent what did, and refuses it.
    WriteStateUpdatePacket(stream, packetBuffer_, packet_, sent);

    // Stores the full states rather than the deltas, because an acknowledged packet later serves
    // as a baseline by itself.
    AddPacketToDeltaBuffer(connection, true, header.sequence, packet_.bodies);
    // The bodies just sent lose their accumulated priority, so that others get their turn in later
    // packets.
    context_->ResetCubePriority(connection, packet_.bodies);
    return stream.GetData();
}

// Chooses the coding for each body from the last state that the peer acknowledged under the
// current reset sequence. The peer resolves the same baselineSequence in its receive buffer, so
// both ends must hold the same state there.
void PySyncDistributedWorker::DetermineNotChangedAndDeltas(ConnectionData& connection, uint16_t sequence,
                                                           std::vector<BodyUpdate>& bodies) {
    // No body is offered to prediction: every coding that a peer may send is decoded, but a delta against the
    // acknowledged baseline is what this side sends.
    for (BodyUpdate& body : bodies) {
        // Full needs no baseline, so it is what remains when nothing has been acknowledged yet or
        // the acknowledged packet is too far back.
        body.coding = BodyCoding::Full;
        const auto baseline = context_->GetMostRecentAckedState(connection, body.cubeId, context_->GetResetSequence());
        if (!baseline || BaselineDifference(sequence, baseline->sequence) > MaxBaselineDifference) continue;
        body.baselineSequence = baseline->sequence;
        if (body.state == *baseline->state) {
            body.coding = BodyCoding::NotChanged;
        } else {
            body.coding = BodyCoding::Delta;
            // DecodeBodies adds this back: a position component of 100 in the baseline and 103 now
            // travels as 3, and 100 + 3 restores it.
            body.delta = body.state.motion - baseline->state->motion;
        }
    }
}

// Files the packet under the context's current reset sequence. For a received packet,
// AdoptResetSequence must therefore have run first, or later lookups would miss the entry. A
// sequence too old for the buffer is dropped without a message.
void PySyncDistributedWorker::AddPacketToDeltaBuffer(ConnectionData& connection, bool sent, uint16_t sequence,
                                                     std::span<const BodyUpdate> bodies) const {
    PySyncDeltaBuffer& buffer = sent ? connection.sendDeltaBuffer : connection.receiveDeltaBuffer;
    if (!buffer.AddPacket(sequence, context_->GetResetSequence(), bodies.size())) return;
    for (const BodyUpdate& body : bodies) buffer.AddCubeState(sequence, body.cubeId, body.state);
}

// Decodes into the shared packet_, overwriting what the last read or generated packet left there.
// After false its contents must not be used.
bool PySyncDistributedWorker::ReadStateUpdatePacket(ByteView received) {
    try {
        ReadStream stream(received, BufferOffset);
        PacketSerializer::ReadStateUpdatePacket(stream, packet_);
        return true;
    } catch (const DecodeError&) {
        LogService::Log("error: failed to read state update packet");
        return false;
    }
}

// Decides whether a packet belongs to the current simulation. Only index 0 can move the reset
// sequence on; a packet from another index must match it exactly. With 5 held here, 7 from index 0
// resets the context and is adopted, 4 from index 0 is refused, and 7 from index 2 is refused.
bool PySyncDistributedWorker::AdoptResetSequence(uint16_t resetSequence, int32_t fromIndex) {
    if (fromIndex != 0) return resetSequence == context_->GetResetSequence();
    // The room server restarts its simulation with a newer sequence, and what came before it is stale.
    if (SequenceGreaterThan(context_->GetResetSequence(), resetSequence)) return false;
    // Only the first packet with a newer sequence resets the context; those that follow with the
    // same one leave it running.
    if (resetSequence != context_->GetResetSequence()) {
        context_->Reset();
        context_->SetResetSequence(resetSequence);
    }
    return true;
}

std::vector<AvatarState> PySyncDistributedWorker::UnquantizedAvatars() const {
    std::vector<AvatarState> avatars;
    avatars.reserve(packet_.avatars.size());
    for (const AvatarStateQuantized& avatar : packet_.avatars) avatars.push_back(AvatarState::Unquantize(avatar));
    return avatars;
}

// Applies a packet on arrival, without the jitter buffer and without smoothing. The reset sequence
// is settled before decoding, because baselines are looked up under it, and nothing is stored or
// applied until every body has been decoded.
bool PySyncDistributedWorker::ProcessStateUpdatePacket(ConnectionData& connection, ByteView received, int32_t fromIndex,
                                                       int32_t toIndex) {
    if (!ReadStateUpdatePacket(received)) return false;
    const NetworkUtil::PacketHeader& header = packet_.header;
    if (!AdoptResetSequence(header.resetSequence, fromIndex)) return false;
    if (!DecodeBodies(connection.receiveDeltaBuffer, header.sequence, context_->GetResetSequence(), packet_.bodies)) {
        return false;
    }
    AddPacketToDeltaBuffer(connection, false, header.sequence, packet_.bodies);

    context_->ApplyCubeStateUpdates(packet_.bodies, fromIndex, toIndex, false);
    connection.packetFrameNumber = header.frameNumber;
    context_->ApplyAvatarStateUpdates(UnquantizedAvatars(), fromIndex, toIndex,
                                      static_cast<int64_t>(context_->GetSimulationFrame()), header.frameNumber, false);
    // Comes last, so that the connection takes note of the packet only once its bodies are held as
    // baselines.
    connection.connection.ProcessPacketHeader(header);
    return true;
}

// Decodes a packet on arrival but leaves its effects for ProcessStateUpdateFromJitterBuffer. It
// also steers remoteFrameNumber, the playout clock in the peer's frames, which should run behind
// the arriving frames by up to NumJitterBufferFrames. The reset sequence is not adopted here but
// at playout, so bodies are decoded under the one now in force.
bool PySyncDistributedWorker::AddStateUpdatePacketToJitterBuffer(ConnectionData& connection, ByteView received) {
    try {
        ReadStream header(received, BufferOffset);
        PacketSerializer::ReadStateUpdatePacketHeader(header);
    } catch (const DecodeError&) {
        LogService::Log("error: failed to read state update packet header");
        return false;
    }
    if (!ReadStateUpdatePacket(received)) return false;
    const uint32_t frame = packet_.header.frameNumber;
    PySyncJitterBuffer& jitter = connection.jitterBuffer;
    PySyncJitterBuffer::Entry* entry = jitter.Insert(frame);
    if (!entry) return false;
    if (!DecodeBodies(connection.receiveDeltaBuffer, packet_.header.sequence, context_->GetResetSequence(),
                      packet_.bodies)) {
        // The entry was taken before decoding, so it is given back; otherwise playout would find a
        // frame whose bodies were never filled in.
        jitter.Free(frame);
        return false;
    }
    // The ring's entries keep the room of their lists from lap to lap, so that a packet stored costs no allocation.
    entry->packetHeader = packet_.header;
    entry->bodies = packet_.bodies;
    const auto avatars = std::views::transform(packet_.avatars, &AvatarState::Unquantize);
    entry->avatarState.assign(avatars.begin(), avatars.end());
    entry->localFrameNum = static_cast<int64_t>(context_->GetSimulationFrame());
    entry->remoteFrameNum = frame;

    // This is the frame of the packet at hand, widened to signed 64 bits so that the subtractions
    // below can go under zero.
    const int64_t newest = frame;
    const auto start = [&](int64_t at) {
        connection.remoteFrameNumber = at;
        jitter.Start(at);
    };
    // A jump of the clock is counted, and its distance is taken before start overwrites the clock.
    // With the clock at 103 and the packet at 100, it records 3 and restarts at 100.
    const auto restart = [&](int64_t at) {
        ++numDiffRemoteFrameTimes;
        lastDiffRemoteFrame = connection.remoteFrameNumber - newest;
        start(at);
    };
    // Clearing the flag makes this happen once per connection. The clock begins behind the packet,
    // which gives those that follow time to arrive before their frame is due.
    if (std::exchange(connection.firstRemotePacket, false)) start(newest - NumJitterBufferFrames);
    connection.packetFrameNumber = newest;
    // A clock that lags too far is pulled forward to the usual distance, and one that has reached
    // or passed the packet's frame is set to that frame.
    if (connection.remoteFrameNumber < newest - NumJitterBufferFrames) restart(newest - NumJitterBufferFrames);
    if (connection.remoteFrameNumber >= newest) restart(newest);
    // A negative value means that nothing has been played yet, so playout begins at the clock.
    if (connection.lastRemoteFrameNumber < 0) connection.lastRemoteFrameNumber = connection.remoteFrameNumber;
    return true;
}

// Plays the stored frames from lastRemoteFrameNumber, the next one due, up to the clock. One call
// can catch up on several frames after the clock has jumped.
void PySyncDistributedWorker::ProcessStateUpdateFromJitterBuffer(ConnectionData& connection, int32_t fromIndex,
                                                                 int32_t toIndex, bool applySmoothing) {
    // A connection whose first packet had a very low frame number starts below zero, and plays
    // nothing until UpdateJitterBuffer has counted up to 0.
    if (connection.remoteFrameNumber < 0) return;
    int64_t frame =
        connection.lastRemoteFrameNumber >= 0 ? connection.lastRemoteFrameNumber : connection.remoteFrameNumber;
    // Frame numbers are the peer's: never walk further back than the buffer can hold.
    frame = std::max(frame, connection.packetFrameNumber - (JitterBufferSize - 1));
    for (; frame <= connection.remoteFrameNumber; ++frame) {
        const PySyncJitterBuffer::Entry* entry = connection.jitterBuffer.GetEntry(static_cast<uint32_t>(frame));
        // A missing frame does not move lastRemoteFrameNumber, so it is tried again in the next
        // call unless a later frame has been played. With 40 to 42 due and 41 missing, 40 and 42
        // are played and the next is 43; a late 41 is then passed over.
        if (!entry) continue;
        if (!AdoptResetSequence(entry->packetHeader.resetSequence, fromIndex)) {
            if (fromIndex != 0) LogService::Log("$$$$$$$$$$$$$$$    connectionData.remoteFrameNumber {0}", frame);
            continue;
        }
        // Moving past the frame keeps it from being applied twice.
        connection.lastRemoteFrameNumber = frame + 1;
        // As in the direct path, the bodies become baselines before the connection processes the
        // header.
        AddPacketToDeltaBuffer(connection, false, entry->packetHeader.sequence, entry->bodies);
        context_->ApplyCubeStateUpdates(entry->bodies, fromIndex, toIndex, applySmoothing);
        connection.connection.ProcessPacketHeader(entry->packetHeader);
    }
}

// Each call moves the playout clock on by one of the peer's frames. Before the first packet there
// is no clock to move.
void PySyncDistributedWorker::UpdateJitterBuffer(ConnectionData& connection) {
    if (!connection.firstRemotePacket) ++connection.remoteFrameNumber;
}

// Avatars are sampled at the clock between stored frames, while bodies are applied frame by frame.
// A sample from another reset sequence is skipped, so playing the bodies first lets a newer
// sequence be adopted in time for the avatars.
void PySyncDistributedWorker::ApplyInterpolatedAvatars(ConnectionData& connection, int32_t fromIndex, int32_t toIndex,
                                                       bool isSmooth) {
    if (connection.jitterBuffer.GetInterpolatedAvatarState(connection.remoteFrameNumber, interpolated_) &&
        interpolated_.resetSequence == context_->GetResetSequence()) {
        context_->ApplyAvatarStateUpdates(interpolated_.avatars, fromIndex, toIndex, interpolated_.localFrameNum,
                                          interpolated_.remoteFrameNum, isSmooth);
    }
}

// For each packet that the peer has acknowledged, makes the states it carried the baselines that
// DetermineNotChangedAndDeltas will ask for.
void PySyncDistributedWorker::ProcessAcksForConnection(ConnectionData& connection) {
    // Every step asks, and only the front that the connection fills is read: its 2 KiB are left uncleared.
    std::array<uint16_t, NetworkUtil::Connection::MaximumAcks> scratch;
    const uint16_t reset = context_->GetResetSequence();
    for (const uint16_t sequence : connection.connection.GetAcks(scratch)) {
        const PySyncDeltaBuffer::Entry* entry = connection.sendDeltaBuffer.GetPacketData(sequence, reset);
        // The packet may have left the buffer or been sent before a reset; its states are then of
        // no use as baselines.
        if (!entry) continue;
        for (const int32_t cubeId : entry->cubeIds) {
            context_->UpdateMostRecentAckedState(connection, cubeId, sequence, reset);
        }
    }
}

// Writes into the same packetBuffer_ as GenerateStateUpdatePacket, so each call overwrites the
// other's packet.
ByteView PySyncDistributedWorker::WriteServerInfoPacket(const ServerInfoPacket& slots) {
    NetworkUtil::WriteStream stream;
    WriteServerInfoPacket(stream, packetBuffer_, slots);
    return stream.GetData();
}

// Reads into a copy and assigns it only at the end, so a packet that breaks off halfway leaves the
// caller's slots as they were.
bool PySyncDistributedWorker::ReadServerInfoPacket(ByteView received, ServerInfoPacket& slots) {
    ServerInfoPacket read = slots;
    try {
        ReadStream stream(received, BufferOffset);
        PacketSerializer::ReadServerInfoPacket(stream, read);
    } catch (const DecodeError&) {
        LogService::Log("error: failed to read server info packet");
        return false;
    }
    slots = read;
    return true;
}

// The type is the first byte after BufferOffset. A packet of exactly BufferOffset bytes has none
// and gives -1, which no byte value can equal.
int PySyncDistributedWorker::PacketTypeOf(ByteView received) {
    return received.size() > static_cast<size_t>(BufferOffset) ? received[BufferOffset] : -1;
}

}  // namespace qv
