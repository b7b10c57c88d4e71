#pragma once

#include <memory>

#include "engine/math/matrix4x4.h"
#include "engine/render/asset.h"

namespace qv {

/// A loaded mesh, shared by every part that shows it.
struct MeshData {
    /// `loaded` must not be null.
    explicit MeshData(render::MeshPtr loaded, const Matrix4x4& placement = Matrix4x4::Identity());

    render::MeshPtr mesh;
    float volumes;        ///< What the mesh encloses at scale 1, in cubic metres.
    Matrix4x4 transform;  ///< Where a body part's mesh sat in the model that it came from.
};

using MeshDataPtr = std::shared_ptr<const MeshData>;

namespace QVMeshService {

/// What the mesh encloses with its vertices scaled axis by axis. Only meaningful for a closed mesh.
float RecalculateVolumes(const render::Mesh& mesh, Vector3 scale = Vector3::One());

}  // namespace QVMeshService
}  // namespace qv
