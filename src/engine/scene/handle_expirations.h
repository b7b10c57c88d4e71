#pragma once

#include <cstdint>

namespace qv {

/// How many objects that handles were made to have gone so far. Until it changes, no handle has turned null, so a
/// check of many handles may be remembered against it.
uint64_t HandleExpirations();

}  // namespace qv
