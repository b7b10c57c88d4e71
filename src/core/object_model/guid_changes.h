#pragma once

#include <cstdint>

namespace qv::QVEntityManager {

/// Grows whenever an entity enters or leaves the GUID table of either world, so that while it stands still every GUID
/// resolves as it did. For an answer worth keeping that a look-up in the table would give again.
uint64_t GuidChanges();

}  // namespace qv::QVEntityManager
