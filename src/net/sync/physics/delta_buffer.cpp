/*
 * Remembers the bodies of recent packets by sequence number, so that later packets can be coded
 * against them. A packet is added first and its bodies after it; lookups also demand the reset
 * sequence under which it was stored.
 */
#include "net/sync/physics/delta_buffer.h"

namespace qv {

bool PySyncDeltaBuffer::AddPacket(uint16_t sequence, uint16_t resetSequence) {
    Entry* entry = buffer_.Insert(sequence);
    if (!entry) return false;
    entry->resetSequence = resetSequence;
    entry->numCubes = 0;
    // An entry may have been used before, and ids left in the lookup would lead to another
    // packet's bodies. The arrays need no wiping, because `numCubes` bounds what is valid.
    entry->rigidBodyLookup.clear();
    return true;
}

bool PySyncDeltaBuffer::AddCubeState(uint16_t sequence, int32_t cubeId, const RigidBodyState& state) {
    Entry* entry = buffer_.Find(sequence);
    // Fails for a packet that was not added, and for a body beyond the 64th.
    if (!entry || entry->numCubes >= PySyncContants::NumMaxSyncRigidBodies) return false;
    entry->cubeIds[entry->numCubes] = cubeId;
    entry->cubeState[entry->numCubes] = state;
    // The index is taken before the count grows. An id added twice fills two places, and the
    // lookup finds the later one.
    entry->rigidBodyLookup[cubeId] = entry->numCubes++;
    return true;
}

const RigidBodyState* PySyncDeltaBuffer::GetCubeState(uint16_t sequence, uint16_t resetSequence, int32_t cubeId) const {
    const Entry* entry = GetPacketData(sequence, resetSequence);
    if (!entry || entry->numCubes == 0) return nullptr;
    const auto found = entry->rigidBodyLookup.find(cubeId);
    // Points into the buffer, so use it before the entry is refilled or reset.
    return found == entry->rigidBodyLookup.end() ? nullptr : &entry->cubeState[found->second];
}

const PySyncDeltaBuffer::Entry* PySyncDeltaBuffer::GetPacketData(uint16_t sequence, uint16_t resetSequence) const {
    const Entry* entry = buffer_.Find(sequence);
    // A sequence number alone is not enough: a packet stored before a reset must not serve as a
    // baseline after it.
    return entry && entry->resetSequence == resetSequence ? entry : nullptr;
}

void PySyncDeltaBuffer::Reset() {
    buffer_.Reset();
    for (Entry& entry : buffer_.Entries()) {
        entry.resetSequence = 0;
        entry.numCubes = 0;
        entry.rigidBodyLookup.clear();
    }
}

}  // namespace qv
