#pragma once

#include "core/object_model/entity_memory.h"
#include "measure.h"

namespace qv::bench {

/// The heap's bytes in use and what the entities' own chunks hold of the system's memory: what a program with
/// objects has in use.
inline double ObjectsKibInUse() {
    return HeapKibInUse() + static_cast<double>(EntityMemory::BytesHeld()) / 1024;
}

}  // namespace qv::bench
