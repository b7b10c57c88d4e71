/*
 * Keeps the bodies of each packet under its sequence and reset sequence, and rebuilds coded bodies
 * from them. AddPacket opens an entry, AddCubeState fills it, and the getters find it again as
 * long as the reset sequence matches. DecodeBodies looks up a baseline for each body that was not
 * sent in full and rewrites the body in place, so its result can then be stored as a baseline for
 * later packets.
 */
#include "online/sync/physics/delta_buffer.h"

#include <algorithm>

#include "core/runtime/log_service.h"
#include "net/stream/state/prediction.h"

namespace qv {
namespace {

// Unsigned 16-bit arithmetic carries the distance across the wrap: current 3 and baseline 65534
// give 5.
uint16_t BaselineDifference(uint16_t current, uint16_t baseline) {
    return static_cast<uint16_t>(current - baseline);
}

const char* SuffixOf(BodyCoding coding) {
    switch (coding) {
        case BodyCoding::NotChanged: return " (not changed)";
        case BodyCoding::Delta: return " (delta)";
        default: return " (perfect prediction and prediction delta)";
    }
}

}  // namespace

// Searches from the back and turns the reverse position into a forward index. For 7 in {7, 9, 7},
// rend minus found is 3, so the state at index 2 is returned.
const RigidBodyState* PySyncDeltaBuffer::Entry::Find(int32_t cubeId) const {
    const auto found = std::ranges::find(cubeIds.rbegin(), cubeIds.rend(), cubeId);
    return found == cubeIds.rend() ? nullptr : &cubeState[static_cast<size_t>(cubeIds.rend() - found - 1)];
}

bool PySyncDeltaBuffer::AddPacket(uint16_t sequence, uint16_t resetSequence, size_t bodies) {
    Entry* entry = buffer_.Insert(sequence);
    if (!entry) return false;
    entry->resetSequence = resetSequence;
    bodies = std::min<size_t>(bodies, PySyncContants::NumMaxSyncRigidBodies);
    // Room kept from a fuller packet goes; a little more than is needed stays, so that alike packets reuse it.
    if (entry->cubeIds.capacity() > 2 * bodies) {
        entry->cubeIds = std::vector<int32_t>();
        entry->cubeState = std::vector<RigidBodyState>();
    }
    // The slot may still hold the bodies of an earlier packet, which must not pass for this one's.
    entry->cubeIds.clear();
    entry->cubeState.clear();
    entry->cubeIds.reserve(bodies);
    entry->cubeState.reserve(bodies);
    return true;
}

// Finds the entry by sequence alone, so AddPacket must have opened it for the current reset
// sequence first.
bool PySyncDeltaBuffer::AddCubeState(uint16_t sequence, int32_t cubeId, const RigidBodyState& state) {
    Entry* entry = buffer_.Find(sequence);
    if (!entry || entry->NumCubes() >= PySyncContants::NumMaxSyncRigidBodies) return false;
    entry->cubeIds.push_back(cubeId);
    entry->cubeState.push_back(state);
    return true;
}

const RigidBodyState* PySyncDeltaBuffer::GetCubeState(uint16_t sequence, uint16_t resetSequence, int32_t cubeId) const {
    const Entry* entry = GetPacketData(sequence, resetSequence);
    return entry ? entry->Find(cubeId) : nullptr;
}

// Sequences can recur after a reset, so an entry from another reset sequence counts as not held.
const PySyncDeltaBuffer::Entry* PySyncDeltaBuffer::GetPacketData(uint16_t sequence, uint16_t resetSequence) const {
    const Entry* entry = buffer_.Find(sequence);
    return entry && entry->resetSequence == resetSequence ? entry : nullptr;
}

void PySyncDeltaBuffer::Reset() {
    buffer_.Reset();
    for (Entry& entry : buffer_.Entries()) {
        entry.resetSequence = 0;
        entry.cubeIds.clear();
        entry.cubeState.clear();
    }
}

// Works in place: when it returns false, bodies handled earlier are already rewritten, and the
// caller must drop the whole list.
bool DecodeBodies(const PySyncDeltaBuffer& baselines, uint16_t sequence, uint16_t reset,
                  std::vector<BodyUpdate>& bodies) {
    // Predictions first, then what is unchanged or a delta, as the sender determined them.
    for (const bool predictions : {true, false}) {
        for (BodyUpdate& body : bodies) {
            const bool predicted =
                body.coding == BodyCoding::PerfectPrediction || body.coding == BodyCoding::PredictionDelta;
            if (body.coding == BodyCoding::Full || predicted != predictions) continue;
            const RigidBodyState* baseline = baselines.GetCubeState(body.baselineSequence, reset, body.cubeId);
            if (!baseline) {
                LogService::Log("error: missing baseline for cube {0} at sequence {1}{2}", body.cubeId,
                                body.baselineSequence, SuffixOf(body.coding));
                return false;
            }
            switch (body.coding) {
                case BodyCoding::NotChanged: {
                    // Kinematic travels in every coding, and the packet's is the news.
                    const bool kinematic = body.state.isKinematic;
                    body.state = *baseline;
                    body.state.isKinematic = kinematic;
                    break;
                }
                // Only the motion is rebuilt here; the other fields of the state stay as the
                // packet gave them.
                case BodyCoding::Delta: body.state.motion = baseline->motion + body.delta; break;
                default: {
                    // Predicts over as many steps as there are sequences between the two packets:
                    // sequence 10 on baseline 7 gives 3.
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

}  // namespace qv
