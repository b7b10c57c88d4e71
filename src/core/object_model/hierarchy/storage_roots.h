#pragma once

#include "core/object_model/hierarchy/framework_root.h"

namespace qv {

/// Holds what every script may use but that is not in play.
class QVCommonStorage : public FrameworkRoot<FrameWorkType::CommonStorage> {};

/// The same, but its content never reaches a client.
class QVServerStorage : public FrameworkRoot<FrameWorkType::ServerStorage> {};

}  // namespace qv
