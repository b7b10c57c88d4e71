#pragma once

#include "core/object_model/module.h"

namespace qv {

/// The containers of the interface, and the bases of its widgets.
void RegisterUiClasses();

/// The containers of the interface and the bases of its widgets. The one line of app/modules.
Module ContainersModule();

}  // namespace qv
