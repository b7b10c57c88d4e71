#pragma once

#include <cstdint>

namespace qv {

class QVComponent;

/// The masks of changed property keys, which replication and collaborative editing send with each component. A key
/// outside the mask's bits is logged as an error and stands for the bit of its remainder, as peers read it.
namespace ServerSyncPropertyUtility {

[[nodiscard]] int64_t CalcPropertyTag64(int64_t tag, int key);
/// Names the component's kind in the error.
[[nodiscard]] int64_t CalcPropertyTag64(int64_t tag, int key, const QVComponent& component);
/// The 32-bit mask of the older format.
[[nodiscard]] int32_t CalcPropertyTag(int32_t tag, int key, const QVComponent& component);
[[nodiscard]] int64_t DelPropertyTag64(int64_t tag, int key);

}  // namespace ServerSyncPropertyUtility
}  // namespace qv
