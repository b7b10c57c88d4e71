#pragma once

#include <cstdint>
#include <string_view>

namespace qv {

class QVComponent;
namespace legacy {
struct Record;
}

/// The masks of changed property keys, which replication and collaborative editing send with each component. A key
/// outside the mask's bits is logged as an error and stands for the bit of its remainder, as peers read it.
namespace ServerSyncPropertyUtility {

[[nodiscard]] int64_t CalcPropertyTag64(int64_t tag, int key);
/// Names the component's kind in the error.
[[nodiscard]] int64_t CalcPropertyTag64(int64_t tag, int key, const QVComponent& component);
/// The 32-bit mask of the older format.
[[nodiscard]] int32_t CalcPropertyTag(int32_t tag, int key, const QVComponent& component);
[[nodiscard]] int64_t DelPropertyTag64(int64_t tag, int key);

/// The key of a record's property of the older format by its name; -1 for a null record, a record whose type has no
/// named properties, or a name that it does not have.
[[nodiscard]] int GetPropertyKey(const legacy::Record* component, std::string_view name);

}  // namespace ServerSyncPropertyUtility
}  // namespace qv
