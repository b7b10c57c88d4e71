#pragma once

#include "core/object_model/module.h"

namespace qv {

/// Enters this folder's entity classes in the class table and lets avatars fit what they wear to their size. It may
/// be called again.
void RegisterAppearanceClasses();

/// Accessories, attachment points, faces and suits, and how they fit a body's size. The one line of app/modules.
Module AppearanceModule();

}  // namespace qv
