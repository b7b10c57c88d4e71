#pragma once

#include <cstdint>

namespace qv::QVEntityManager {

/// Grows whenever an entity enters or leaves the GUID table of either world, so that while it stands still every GUID
/// resolves as it did. For an answer worth keeping that a look-up in the table would give again.
uint64_t GuidChanges();

/// Grows only when a GUID's entry stops naming an entity whose handles still live: another entity takes the GUID, the
/// entry is forgotten by hand, or the tables are cleared. The entry of an entity that is destroyed goes after its
/// handles have expired. So while this stands still, a live entity that a look-up once gave, and that still has that
/// GUID and that world, is what the look-up gives again; registering new GUIDs leaves it alone.
uint64_t GuidReassignments();

}  // namespace qv::QVEntityManager
