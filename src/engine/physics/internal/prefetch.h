#pragma once

#include <cstddef>

namespace qv::physics::internal {

/// Asks for all of an object's memory at once, ahead of its use. A large pile's pairs, points and bodies do not fit
/// the cache, and a step that reaches them one pointer after another waits on memory at every step of the way.
template <class T>
void Prefetch(const T& object) {
    constexpr size_t kCacheLine = 64;
    const auto* bytes = reinterpret_cast<const char*>(&object);
    for (size_t offset = 0; offset < sizeof(T); offset += kCacheLine) __builtin_prefetch(bytes + offset);
}

}  // namespace qv::physics::internal
