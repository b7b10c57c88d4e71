#pragma once

#include <optional>

namespace qv::input {

/// The charge of the device's battery, 0 to 1; none on a machine without one or when the system does not say.
std::optional<float> BatteryLevel();

}  // namespace qv::input
