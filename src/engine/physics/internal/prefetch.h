#pragma once

#include <cstddef>

#include "engine/base/prefetch_lines.h"

namespace qv::physics::internal {

/// Asks for the cache lines of `bytes` from `first`, ahead of their use, without waiting for any of them.
inline void Prefetch(const void* first, size_t bytes) {
    if (bytes != 0) PrefetchLines(first, static_cast<const std::byte*>(first) + bytes);
}

/// Asks for all of an object's memory at once, ahead of its use. A large pile's pairs, points and bodies do not fit
/// the cache, and a step that reaches them one pointer after another waits on memory at every step of the way.
template <class T>
void Prefetch(const T& object) {
    PrefetchObject(object);
}

}  // namespace qv::physics::internal
