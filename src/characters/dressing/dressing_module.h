#pragma once

#include "core/object_model/module.h"

namespace qv {

/// The dressing room's humans and the operations by which the application's pages dress them.
Module DressingModule();

}  // namespace qv
