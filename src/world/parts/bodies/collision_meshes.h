#pragma once

#include "engine/physics/collision_mesh.h"
#include "engine/render/asset.h"

namespace qv {

/// The triangles of a drawn mesh, prepared once and shared for as long as that mesh lives unchanged. Main thread only.
physics::CollisionMesh CollisionMeshOf(const render::MeshPtr& mesh);

}  // namespace qv
