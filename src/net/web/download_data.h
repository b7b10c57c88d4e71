#pragma once

#include <functional>
#include <string>

#include "engine/base/bytes.h"
#include "engine/tasks/task.h"

namespace qv::CoreFunction {

/// Fetches an address and calls back at the end of that frame. A failure is logged, and calls nobody.
Task DowdloadData(std::string url, std::function<void(const Bytes&)> callback);

}  // namespace qv::CoreFunction
