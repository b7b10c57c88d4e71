#pragma once

namespace qv {

/// Enters this folder's entity classes in the class table.
void RegisterRenderingClasses();

/// Makes the look of a map end with its worlds, and the material cache with the store's. A second call does nothing.
void ConnectRendering();

}  // namespace qv
