#pragma once

#include <vector>

#include "core/object_model/properties/property_info.h"

namespace qv::test {

/// Stored forms of values that differ from the one a property has, the most telling first. They are made without
/// knowing the property's C++ type, so that type may refuse some.
std::vector<Bytes> OtherValues(const PropertyInfo& row, const QVComponent& component);

}  // namespace qv::test
