#pragma once

#include "core/object_model/module.h"

namespace qv {

/// The widgets of the interface, which map authors make and scripts drive. The one line of app/modules.
Module WidgetsModule();

/// Registers the widget classes, for tests that need them alone.
void RegisterWidgetClasses();

}  // namespace qv
