#pragma once

namespace qv {

/// Enters parts, meshes, models, folders, the workspace and spawn points in the class table.
void RegisterPartClasses();

}  // namespace qv
