#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace qv {
namespace LargeMemory {

/// Blocks from this size on are mapped apart from the heap, in whole huge pages.
inline constexpr size_t kLeastMappedBytes = size_t{2} << 20;

/// Room for `bytes`, aligned to 16 bytes at least. Throws std::bad_alloc.
void* Allocate(size_t bytes);
/// Gives back what Allocate gave for the same `bytes`.
void Deallocate(void* block, size_t bytes) noexcept;
/// The bytes of the blocks mapped apart from the heap at present, in the whole process.
size_t BytesMapped();

}  // namespace LargeMemory

/// An allocator for the large arrays that a load fills once from the start, such as a scene file's unpacked bytes.
/// A block of 2 MiB or more is mapped apart from the heap and advised for huge pages, so that the system supplies it
/// 2 MiB at a time rather than 4 KiB at a time, and room that is never touched costs nothing; a smaller one comes from
/// the heap. Every block comes from the heap in a build under the address sanitizer.
///
/// A value made without arguments is default-initialised, so that resizing a buffer of bytes that is about to be
/// overwritten clears nothing.
template <class T>
struct LargeAllocator {
    using value_type = T;

    LargeAllocator() = default;
    template <class U>
    LargeAllocator(const LargeAllocator<U>& /*other*/) noexcept {}

    T* allocate(size_t count) {
        static_assert(alignof(T) <= alignof(std::max_align_t));
        if (count > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(LargeMemory::Allocate(count * sizeof(T)));
    }
    void deallocate(T* block, size_t count) noexcept { LargeMemory::Deallocate(block, count * sizeof(T)); }

    template <class U>
    void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... Arguments>
    void construct(U* place, Arguments&&... arguments) {
        ::new (static_cast<void*>(place)) U(std::forward<Arguments>(arguments)...);
    }

    template <class U>
    bool operator==(const LargeAllocator<U>& /*other*/) const noexcept {
        return true;
    }
};

}  // namespace qv
