#pragma once

#include "core/object_model/module.h"

namespace qv {

/// Enters the translate service and the language table in the class table. It may be called again.
void RegisterI18nClasses();

/// Lets texts and world GUIs capture and translate their strings. A second call does nothing.
void ConnectI18n();

/// Translation of maps, and speech. The one line of app/modules.
Module I18nModule();

}  // namespace qv
