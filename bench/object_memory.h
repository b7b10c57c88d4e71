#pragma once

#include "engine/base/chunk_memory.h"
#include "measure.h"

namespace qv::bench {

/// The heap's bytes in use and the bytes of the blocks in use in the chunks of the entities, nodes and colliders,
/// counted alike: what a program with objects has in use. What the system holds for them is the process's resident
/// memory.
inline double ObjectsKibInUse() {
    return HeapKibInUse() + static_cast<double>(ChunkMemory::BytesInUse()) / 1024;
}

}  // namespace qv::bench
