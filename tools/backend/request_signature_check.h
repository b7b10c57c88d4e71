#pragma once

#include <string_view>

#include "backend/server.h"

namespace qv::backend {

/// Whether the request's "sign" is the signature of its other parameters under `key`, as clients make it.
bool IsSigned(const Request& request, std::string_view key);

}  // namespace qv::backend
