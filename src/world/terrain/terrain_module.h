#pragma once

#include "core/object_model/module.h"

namespace qv {

/// The terrain of a map and its voxel volume.
Module TerrainModule();

}  // namespace qv
