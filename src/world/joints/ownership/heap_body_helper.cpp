/*
 * Keeps heaps in one map under a counter that ClearHeap leaves running, so a number from before a
 * clear finds null, not a newer heap.
 */
#include "world/joints/ownership/heap_body_helper.h"

namespace qv::HeapBodyHelper {
namespace {

int32_t lastIndex = 0;
std::unordered_map<int32_t, Heap> allHeaps;

}  // namespace

int32_t CreateHeap() {
    allHeaps.try_emplace(++lastIndex);
    return lastIndex;
}

Heap* GetHeapByIndex(int32_t index) {
    const auto found = allHeaps.find(index);
    return found == allHeaps.end() ? nullptr : &found->second;
}

void ClearHeap() {
    allHeaps.clear();
}

}  // namespace qv::HeapBodyHelper
