#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "core/object_model/entity_class.h"

// The class table's rows for the classes that have no C++ class yet. Only the class table reads them.

namespace qv {

/// Every such row, in index order.
std::span<const QVEntitySerializerHelper::ClassName> ReservedClassNames();
/// The number that files know for that name; NoEntityIndex when they know none.
int16_t ReservedClassIndex(std::string_view name);
/// The name that files know for that number.
std::optional<std::string_view> ReservedClassName(int32_t index);

}  // namespace qv
