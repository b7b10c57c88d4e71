#include "resources/formats/mesh_data.h"

#include "engine/render/mesh.h"

namespace qv {

MeshData::MeshData(render::MeshPtr loaded, const Matrix4x4& placement)
    : mesh(std::move(loaded)), volumes(QVMeshService::RecalculateVolumes(*mesh)), transform(placement) {}

float QVMeshService::RecalculateVolumes(const render::Mesh& mesh, Vector3 scale) {
    // Each triangle spans a tetrahedron with the origin, which is a sixth of the box on its three edges.
    constexpr double kTetrahedraPerBox = 6;
    const std::vector<Vector3>& at = mesh.GetGeometry().positions;
    double boxes = 0;
    for (const std::vector<uint32_t>& indices : mesh.GetGeometry().subMeshes) {
        for (size_t i = 0; i < indices.size(); i += 3) {
            boxes += Vector3::Dot(at[indices[i]], Vector3::Cross(at[indices[i + 1]], at[indices[i + 2]]));
        }
    }
    return static_cast<float>(std::abs(boxes * scale.x * scale.y * scale.z) / kTetrahedraPerBox);
}

}  // namespace qv
