#pragma once

#include <cstdint>

#include "engine/base/ordered_map.h"

/// Numbered piles of bodies that touch each other. Physics synchronisation fills and empties them.
namespace qv::HeapBodyHelper {

/// The keys are the bodies' ids.
using Heap = OrderedMap<int32_t, bool>;

/// The number of a new, empty heap. Numbers start at 1 and are never used again.
int32_t CreateHeap();
/// Null when there is no such heap.
Heap* GetHeapByIndex(int32_t index);
void ClearHeap();

}  // namespace qv::HeapBodyHelper
