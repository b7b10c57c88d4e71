/*
 * Builds the state packets for a connection and applies those that arrive from it. A sent packet's
 * bodies are coded against states the peer has acknowledged and then stored in full under the
 * packet's sequence number; acknowledgements later turn such stored states into new baselines. A
 * received packet is read, checked against the reset sequence, rebuilt from earlier received
 * packets, stored and applied, in that order. Sending and receiving share `packet_`, and both
 * kinds of outgoing packet share `packetBuffer_`, so finish with one before starting the next.
 */
#include "net/sync/physics/distributed_worker.h"

#include "core/runtime/log_service.h"
#include "net/sync/physics/sync_context.h"
#include "net/sync/state/packet_serializer.h"
#include "net/sync/state/prediction.h"
#include "net/sync/stream/util.h"

namespace qv {
namespace {

using namespace PySyncContants;
using NetworkUtil::ReadStream;
using NetworkUtil::SerializeException;
using NetworkUtil::Util::SequenceGreaterThan;

uint16_t BaselineDifference(uint16_t current, uint16_t baseline) {
    // The cast keeps the distance right across the wrap: from 65534 to 2 is 4. A baseline ahead of
    // `current` gives a large number instead of a negative one: 3 against 5 is 65534.
    return static_cast<uint16_t>(current - baseline);
}

const char* SuffixOf(BodyCoding coding) {
    switch (coding) {
        case BodyCoding::NotChanged: return " (not changed)";
        case BodyCoding::Delta: return " (delta)";
        // Full also lands here, but Decode skips such bodies before it looks for a baseline.
        default: return " (perfect prediction and prediction delta)";
    }
}

}  // namespace

PySyncDistributedWorker::PySyncDistributedWorker(PySyncContext& context)
    : context_(context), packetBuffer_(MaxPacketSize) {}

int32_t PySyncDistributedWorker::FindClientByUserId(const ServerInfoPacket& slots, uint64_t userId) {
    for (size_t index = 0; index < slots.size(); ++index) {
        // The connected flag must be tested as well, since reading a server info packet leaves the
        // old id in a slot that is no longer connected.
        if (slots[index].clientConnected && slots[index].clientUserId == userId) return static_cast<int32_t>(index);
    }
    return -1;
}

ByteView PySyncDistributedWorker::GenerateStateUpdatePacket(ConnectionData& connection, int32_t priorityIndex,
                                                            std::span<const AvatarState> avatars) {
    // Priorities are brought up to date before the choice, and those of the chosen bodies are
    // reset once the packet is written.
    context_.UpdateCubePriorityForConnection(connection, priorityIndex);
    packet_.bodies = context_.GetMostImportantCubeStateUpdates(connection, MaxStateUpdates);

    NetworkUtil::PacketHeader& header = packet_.header;
    // Replaces the whole header, so the fields below must be filled in after it. Its sequence
    // number is also what the baselines are measured from and what the sent bodies are stored
    // under.
    header = connection.connection.GeneratePacketHeader();
    header.resetSequence = context_.GetResetSequence();
    header.frameNumber = static_cast<uint32_t>(frameNumber_);
    header.avatarSampleTimeOffset = static_cast<float>(physicsTime_ - renderTime_);
    DetermineNotChangedAndDeltas(connection, header.sequence, packet_.bodies);

    packet_.avatars.clear();
    // Avatars go out on frames that divide by 6: frame 12 carries them, frame 15 has an empty
    // list.
    if (frameNumber_ % AvatarsSyncFrameRateCap == 0) {
        for (const AvatarState& avatar : avatars.first(std::min<size_t>(avatars.size(), MaxClients))) {
            packet_.avatars.push_back(AvatarState::Quantize(avatar));
        }
    }
    NetworkUtil::WriteStream stream;
    stream.Start(packetBuffer_);
    PacketSerializer::WriteStateUpdatePacket(stream, packet_);
    stream.Finish();

    // Keeps the full states, not the deltas, so that an acknowledgement of this sequence number
    // can make them baselines.
    AddPacketToDeltaBuffer(connection, true, header.sequence, packet_.bodies);
    context_.ResetCubePriority(connection, packet_.bodies);
    // Points into `packetBuffer_`, so send or copy it before the next packet is written.
    return stream.GetData();
}

void PySyncDistributedWorker::DetermineNotChangedAndDeltas(ConnectionData& connection, uint16_t sequence,
                                                           std::vector<BodyUpdate>& bodies) {
    // No body is offered to prediction: every coding that a peer may send is decoded, but a delta against the
    // acknowledged baseline is what this side sends.
    for (BodyUpdate& body : bodies) {
        // Set first, so that a body with no usable baseline leaves the loop ready to be sent
        // whole.
        body.coding = BodyCoding::Full;
        const auto* baseline = context_.GetMostRecentAckedState(connection, body.cubeId, context_.GetResetSequence());
        // The distance has to fit 7 bits. For packet 130, a baseline from packet 3 is 127 behind
        // and can be used; one from packet 2 is 128 behind, and the body goes in full.
        if (!baseline || BaselineDifference(sequence, baseline->sequence) > MaxBaselineDifference) continue;
        body.baselineSequence = baseline->sequence;
        // This comparison leaves out `isKinematic`, so a body that only became kinematic still
        // counts as not changed, and the flag reaches the peer from the packet.
        if (body.state == baseline->cubeState) {
            body.coding = BodyCoding::NotChanged;
        } else {
            // Also taken when only rotation, authority or the awake flag differs; the motion delta
            // is then zero.
            body.coding = BodyCoding::Delta;
            body.delta = body.state.motion - baseline->cubeState.motion;
        }
    }
}

bool PySyncDistributedWorker::Decode(const ConnectionData& connection, uint16_t sequence,
                                     std::vector<BodyUpdate>& bodies) const {
    const uint16_t reset = context_.GetResetSequence();
    // Predictions first, then what is unchanged or a delta, as the sender determined them.
    for (const bool predictions : {true, false}) {
        // Each body depends only on packets stored earlier, never on another body in this list, so
        // the two passes affect which missing baseline is logged first, not the states that
        // result.
        for (BodyUpdate& body : bodies) {
            const bool predicted =
                body.coding == BodyCoding::PerfectPrediction || body.coding == BodyCoding::PredictionDelta;
            if (body.coding == BodyCoding::Full || predicted != predictions) continue;
            const RigidBodyState* baseline =
                connection.receiveDeltaBuffer.GetCubeState(body.baselineSequence, reset, body.cubeId);
            if (!baseline) {
                LogService::Log("error: missing baseline for cube {0} at sequence {1}{2}", body.cubeId,
                                body.baselineSequence, SuffixOf(body.coding));
                // One missing baseline rejects the whole packet. Bodies already rebuilt stay
                // changed in the list, but the caller returns before it stores or applies any.
                return false;
            }
            switch (body.coding) {
                case BodyCoding::NotChanged: {
                    // Kinematic travels in every coding, and the packet's is the news.
                    const bool kinematic = body.state.isKinematic;
                    // Authority comes from the baseline too, which is right because the sender's
                    // comparison covers it.
                    body.state = *baseline;
                    body.state.isKinematic = kinematic;
                    break;
                }
                // Reverses the sender's subtraction, including any wrap; the rest of the state
                // stays as it was read.
                case BodyCoding::Delta: body.state.motion = baseline->motion + body.delta; break;
                // Reached by the two predicted codings only, since Full was skipped above.
                default: {
                    const QuantizedMotion prediction = PySyncPrediction::PredictBallistic(
                        BaselineDifference(sequence, body.baselineSequence), baseline->motion);
                    body.state.motion =
                        body.coding == BodyCoding::PerfectPrediction ? prediction : prediction + body.delta;
                }
            }
        }
    }
    return true;
}

void PySyncDistributedWorker::AddPacketToDeltaBuffer(ConnectionData& connection, bool sent, uint16_t sequence,
                                                     std::span<const BodyUpdate> bodies) const {
    PySyncDeltaBuffer& buffer = sent ? connection.sendDeltaBuffer : connection.receiveDeltaBuffer;
    // If the buffer does not take the packet, none of its bodies are recorded.
    if (!buffer.AddPacket(sequence, context_.GetResetSequence())) return;
    // Stores complete states, so received bodies must have been decoded first; otherwise later
    // deltas would build on motion that was never rebuilt.
    for (const BodyUpdate& body : bodies) buffer.AddCubeState(sequence, body.cubeId, body.state);
}

bool PySyncDistributedWorker::ProcessStateUpdatePacket(ConnectionData& connection, ByteView received, int32_t fromIndex,
                                                       int32_t toIndex) {
    try {
        ReadStream stream(received, BufferOffset);
        PacketSerializer::ReadStateUpdatePacket(stream, packet_);
    } catch (const SerializeException&) {
        LogService::Log("error: failed to read state update packet");
        return false;
    }
    const NetworkUtil::PacketHeader& header = packet_.header;
    // Only the server, index 0, can move the reset sequence. With ours at 5, its packet with 4 is
    // dropped and one with 6 resets the context, while a client's packet with 6 is dropped. The
    // comparison wraps, so 0 counts as newer than 65535.
    if (fromIndex == 0) {
        if (SequenceGreaterThan(context_.GetResetSequence(), header.resetSequence)) return false;
        if (header.resetSequence != context_.GetResetSequence()) {
            context_.Reset();
            context_.SetResetSequence(header.resetSequence);
        }
    } else if (header.resetSequence != context_.GetResetSequence()) {
        return false;
    }
    // Must follow the check above, because baselines are looked up under the context's current
    // reset sequence. After a reset, earlier packets no longer match, and only bodies sent in full
    // can be decoded.
    if (!Decode(connection, header.sequence, packet_.bodies)) return false;
    AddPacketToDeltaBuffer(connection, false, header.sequence, packet_.bodies);

    context_.ApplyCubeStateUpdates(packet_.bodies, fromIndex, toIndex);
    std::vector<AvatarState> avatars;
    avatars.reserve(packet_.avatars.size());
    for (const AvatarStateQuantized& avatar : packet_.avatars) avatars.push_back(AvatarState::Unquantize(avatar));
    connection.packetFrameNumber = header.frameNumber;
    context_.ApplyAvatarStateUpdates(avatars, fromIndex, toIndex, header.frameNumber, false);
    // Left until after the last check that can reject the packet, so a packet that could not be
    // decoded never reaches the connection's bookkeeping. A peer that took such a packet as
    // received could code later deltas against states this side does not have.
    connection.connection.ProcessPacketHeader(header);
    return true;
}

void PySyncDistributedWorker::ProcessAcksForConnection(ConnectionData& connection) {
    std::array<uint16_t, NetworkUtil::Connection::MaximumAcks> scratch{};
    const uint16_t reset = context_.GetResetSequence();
    for (const uint16_t sequence : connection.connection.GetAcks(scratch)) {
        const PySyncDeltaBuffer::Entry* entry = connection.sendDeltaBuffer.GetPacketData(sequence, reset);
        // The packet is no longer in the buffer, or was sent under another reset sequence; its
        // states must not become baselines.
        if (!entry) continue;
        for (int32_t i = 0; i < entry->numCubes; ++i) {
            // Passes on the state as it was sent, not the body's present one, because that is what
            // the peer now holds.
            context_.UpdateMostRecentAckedState(connection, entry->cubeIds[i], sequence, reset, entry->cubeState[i]);
        }
    }
}

ByteView PySyncDistributedWorker::WriteServerInfoPacket(const ServerInfoPacket& slots) {
    NetworkUtil::WriteStream stream;
    // The same buffer as for state packets, so this overwrites the last one generated.
    stream.Start(packetBuffer_);
    PacketSerializer::WriteServerInfoPacket(stream, slots);
    stream.Finish();
    return stream.GetData();
}

bool PySyncDistributedWorker::ReadServerInfoPacket(ByteView received, ServerInfoPacket& slots) {
    // Works on a copy, so a packet that fails halfway leaves `slots` untouched. It starts from the
    // present slots because the reader does not fill in the id and name of those not connected.
    ServerInfoPacket read = slots;
    try {
        ReadStream stream(received, BufferOffset);
        PacketSerializer::ReadServerInfoPacket(stream, read);
    } catch (const SerializeException&) {
        LogService::Log("error: failed to read server info packet");
        return false;
    }
    slots = read;
    return true;
}

int PySyncDistributedWorker::PacketTypeOf(ByteView received) {
    // The type is the first byte after the 4 that hold the sender, so 4 bytes or fewer give -1.
    // The result can be a number that no PacketType has.
    return received.size() > static_cast<size_t>(BufferOffset) ? received[BufferOffset] : -1;
}

}  // namespace qv
