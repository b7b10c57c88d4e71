#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "net/stream/sequence_buffer.h"
#include "net/stream/state/packets.h"
#include "net/stream/state/rigid_body_state.h"
#include "net/stream/state/sync_constants.h"

namespace qv {

/// What each packet of one link carried, by packet sequence: the baselines of later packets.
class PySyncDeltaBuffer {
public:
    /// The bodies of one packet, in the order in which they were added, at most `NumMaxSyncRigidBodies`. A packet
    /// carries up to 26, but most carry one or none, and a server keeps 256 packets for each client both ways: an
    /// entry has room for what its packet carries, not for the fullest packet that its slot ever held.
    struct Entry {
        uint16_t resetSequence = 0;
        std::vector<int32_t> cubeIds;
        std::vector<RigidBodyState> cubeState;

        int32_t NumCubes() const { return static_cast<int32_t>(cubeIds.size()); }
        /// The place of the body in the packet; the last one where a packet named it twice.
        const RigidBodyState* Find(int32_t cubeId) const;
    };

    /// Opens an empty entry with room for `bodies`; false when the sequence is older than the buffer's window.
    bool AddPacket(uint16_t sequence, uint16_t resetSequence, size_t bodies = 0);
    /// False when the packet has no entry or is full.
    bool AddCubeState(uint16_t sequence, int32_t cubeId, const RigidBodyState& state);
    /// The state that packet carried of the body, if it is held under that reset sequence.
    const RigidBodyState* GetCubeState(uint16_t sequence, uint16_t resetSequence, int32_t cubeId) const;
    /// The bodies of the packet, if it is held under that reset sequence.
    const Entry* GetPacketData(uint16_t sequence, uint16_t resetSequence) const;
    void Reset();

private:
    NetworkUtil::SequenceBuffer<Entry> buffer_{PySyncContants::DeltaBufferSize};
};

/// Rebuilds what the sender coded against baselines of `baselines` under that reset sequence: predictions first, then
/// what is unchanged or a delta. `isKinematic` is always the packet's. False, at the first body whose baseline is not
/// held, for a packet that cannot be applied.
bool DecodeBodies(const PySyncDeltaBuffer& baselines, uint16_t sequence, uint16_t reset,
                  std::vector<BodyUpdate>& bodies);

}  // namespace qv
