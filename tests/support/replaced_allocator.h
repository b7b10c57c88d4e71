#pragma once

// Replaces the program's allocator in every form without an alignment, so that each block goes back to the allocator
// that gave it, and asks the test program before each block: one that counts blocks, or one that fails a block where
// it asks. Include it in one source file of a test program, which defines `AllowAllocation`.

#include <cstdlib>
#include <new>

namespace qv::test {
/// Whether the next block may be had; false makes this allocation fail.
bool AllowAllocation();
}  // namespace qv::test

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (!qv::test::AllowAllocation()) return nullptr;
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size) {
    if (void* block = operator new(size, std::nothrow)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return operator new(size, std::nothrow);
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
