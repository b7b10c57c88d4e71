#pragma once

#include <cstdint>

namespace qv::physics::internal {

/// Asks for all of an object's memory at once, ahead of its use. A large pile's pairs, points and bodies do not fit
/// the cache, and a step that reaches them one pointer after another waits on memory at every step of the way.
template <class T>
void Prefetch(const T& object) {
    constexpr uintptr_t kCacheLine = 64;
    const auto first = reinterpret_cast<uintptr_t>(&object);
    for (uintptr_t line = first & ~(kCacheLine - 1); line < first + sizeof(T); line += kCacheLine) {
        __builtin_prefetch(reinterpret_cast<const void*>(line));
    }
}

}  // namespace qv::physics::internal
