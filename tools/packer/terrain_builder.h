#pragma once

#include <filesystem>

#include "engine/base/bytes.h"

namespace qv::packer {

/// The voxel database that a terrain description (a map's `<name>.terrain.json`, docs/terrain.md) describes: ground
/// of one material whose surface lies at the height of each column, given by a flat `ground`, a height map picture and
/// hills, whichever is highest there, with boxes and balls of other materials added. Throws SourceError for a
/// description that cannot be built.
Bytes BuildTerrain(const std::filesystem::path& description);

}  // namespace qv::packer
