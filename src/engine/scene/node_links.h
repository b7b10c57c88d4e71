#pragma once

#include <cstdint>

namespace qv {

/// A mark of the last time that any node was put under a parent or made a root: while it stays, every node lies
/// where it lay.
uint64_t LastNodeLink();

}  // namespace qv
