#pragma once

#include <cstddef>
#include <cstdint>

namespace qv {

/// Asks for the cache lines of the bytes from `begin` to `end` ahead of their use. After the sleep between frames
/// what a frame reads is far away, and a pass that reaches it one pointer after another waits at every step; lines
/// asked for together arrive together. It changes nothing that a program computes, and any address will do.
inline void PrefetchLines(const void* begin, const void* end, bool forWrite = false) {
    constexpr uintptr_t kLine = 64;
    const auto last = reinterpret_cast<uintptr_t>(end) - 1;
    for (uintptr_t line = reinterpret_cast<uintptr_t>(begin) & ~(kLine - 1); line <= last; line += kLine) {
        if (forWrite) {
            __builtin_prefetch(reinterpret_cast<const void*>(line), 1);
        } else {
            __builtin_prefetch(reinterpret_cast<const void*>(line));
        }
    }
}

/// `PrefetchLines` for the whole of one object.
template <class T>
void PrefetchObject(const T& object, bool forWrite = false) {
    PrefetchLines(&object, reinterpret_cast<const std::byte*>(&object) + sizeof(T), forWrite);
}

}  // namespace qv
