#pragma once

namespace qv {

/// Hands loaded models' union meshes to the store and forgets the store when the worlds are cleared. Once, at start.
void ConnectModelling();

}  // namespace qv
