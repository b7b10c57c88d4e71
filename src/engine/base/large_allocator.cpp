#include "engine/base/large_allocator.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>

#include "engine/base/sanitizers.h"

namespace qv::LargeMemory {
namespace {

constexpr size_t kHugePageBytes = size_t{2} << 20;

std::atomic<size_t> mapped{0};

bool IsMapped(size_t bytes) {
    return !kAddressSanitized && bytes >= kLeastMappedBytes;
}

size_t MappedBytes(size_t bytes) {
    return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
}

}  // namespace

void* Allocate(size_t bytes) {
    if (!IsMapped(bytes)) return ::operator new(bytes);
    const size_t length = MappedBytes(bytes);
    // One huge page more than the block, so that an aligned run lies inside; the rest goes straight back. A huge page
    // is only ever given to an aligned run of its size.
    const size_t reserved = length + kHugePageBytes;
    void* block = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    const auto begin = reinterpret_cast<uintptr_t>(block);
    const uintptr_t start = (begin + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    if (start > begin) munmap(block, start - begin);
    if (const uintptr_t end = start + length; begin + reserved > end) {
        munmap(reinterpret_cast<void*>(end), begin + reserved - end);
    }
    madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
    mapped += length;
    return reinterpret_cast<void*>(start);
}

void Deallocate(void* block, size_t bytes) noexcept {
    if (!block) return;
    if (!IsMapped(bytes)) return ::operator delete(block);
    const size_t length = MappedBytes(bytes);
    munmap(block, length);
    mapped -= length;
}

size_t BytesMapped() {
    return mapped;
}

}  // namespace qv::LargeMemory
