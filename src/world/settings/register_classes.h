#pragma once

namespace qv {

void RegisterSettingClasses();

/// Lets the camera registry follow the workspace and the room server, and resets this folder with the worlds.
/// A second call does nothing.
void ConnectSettings();

}  // namespace qv
