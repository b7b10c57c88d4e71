#pragma once

#include "core/object_model/module.h"

namespace qv {

/// Enters this folder's entity classes in the class table. It has no other effect, and may be called again.
void RegisterSettingClasses();

/// Lets the camera registry follow the workspace and the room server, and resets this folder with the worlds.
/// A second call does nothing.
void ConnectSettings();

/// The game's settings and the camera registry. The one line of app/modules.
Module SettingsModule();

}  // namespace qv
