#pragma once

#include <cstdint>

#include "engine/base/bytes.h"

namespace qv {

class QVEntity;

/// Reads the properties of an entity whose creation another party announced, then wakes it as read. One that had never
/// been read before and cannot be read now is destroyed, and the error goes on; one whose bytes named no GUID takes
/// `guid`, the one the announcement gave. With `refuseHierarchy` the bytes cannot move it: the announcement names its
/// parent.
void ReadCreatedEntity(QVEntity& entity, int32_t guid, ByteView bytes, bool refuseHierarchy = false);

}  // namespace qv
