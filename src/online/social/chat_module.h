#pragma once

#include "core/object_model/module.h"

namespace qv {

/// Friends and instant messages. The one line of app/modules.
Module ChatModule();

}  // namespace qv
