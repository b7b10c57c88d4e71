#pragma once

#include "engine/base/chunk_memory.h"
#include "measure.h"

namespace qv::bench {

/// The heap's bytes in use and what the chunks of the entities, nodes and colliders hold of the system's memory: what a
/// program with objects has in use.
inline double ObjectsKibInUse() {
    return HeapKibInUse() + static_cast<double>(ChunkMemory::BytesHeld()) / 1024;
}

}  // namespace qv::bench
