#pragma once

#include <cstddef>
#include <cstdint>

namespace qv::physics::internal {

inline constexpr size_t kCacheLine = 64;

/// Asks for the cache lines of `bytes` from `first`, ahead of their use, without waiting for any of them. A line is
/// asked for at each step of a line's length and at the last byte, which reaches every line that the bytes touch in a
/// count of steps known when `bytes` is.
inline void Prefetch(const void* first, size_t bytes) {
    if (bytes == 0) return;
    const auto* begin = static_cast<const char*>(first);
    for (size_t offset = 0; offset < bytes; offset += kCacheLine) __builtin_prefetch(begin + offset);
    __builtin_prefetch(begin + bytes - 1);
}

/// Asks for all of an object's memory at once, ahead of its use. A large pile's pairs, points and bodies do not fit
/// the cache, and a step that reaches them one pointer after another waits on memory at every step of the way.
template <class T>
void Prefetch(const T& object) {
    Prefetch(&object, sizeof(T));
}

}  // namespace qv::physics::internal
