#pragma once

#include "core/object_model/module.h"

namespace qv {

/// The editor's library of resources and its uploads: the union meshes of a published map go up through it. The one
/// line of app/modules.
Module ImportModule();

}  // namespace qv
