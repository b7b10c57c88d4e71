#pragma once

#include "core/object_model/module.h"

namespace qv {

/// Lets the scene files find template bundles in the store. Once per process.
void ConnectStore();

/// The asset store. The one line of app/modules.
Module StoreModule();

}  // namespace qv
