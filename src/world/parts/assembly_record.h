#pragma once

#include <cstdint>

#include "engine/scene/handle.h"

namespace qv {

class WeldedAssembly;

/// What the members of a welded assembly and its welds reach it through. They share one record, so that a group
/// that moves whole to another assembly follows it at once when the record is handed over.
struct AssemblyRecord {
    Handle<WeldedAssembly> assembly;
    /// The GUID that the welds read as their assembly's: the assembly's own when the record was last handed over.
    int32_t guid = 0;
};

}  // namespace qv
