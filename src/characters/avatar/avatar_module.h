#pragma once

#include "core/object_model/module.h"

namespace qv {

/// Avatars, Motor6D joints, garments, body colours and body points.
void RegisterAvatarClasses();
/// Answers what parts and rooms ask about avatars, and handles the room's avatar messages. Call it once.
void ConnectAvatars();

/// Avatars, their clothes, animations and commands. The one line of app/modules.
Module AvatarModule();

}  // namespace qv
