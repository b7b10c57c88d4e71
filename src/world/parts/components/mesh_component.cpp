/*
 * Turns the shape number of a part into a mesh. Awake asks MeshSystem for the asset, and the
 * answer brings the part its volumes and, if it is active, its mesh.
 */
#include "world/parts/components/mesh_component.h"

#include "core/object_model/object_hooks.h"
#include "core/object_model/placed/physics_sync_host.h"
#include "core/object_model/schema.h"
#include "core/runtime/log_service.h"
#include "core/scene_format/legacy/mesh_records.h"
#include "resources/store/asset_ids.h"
#include "world/parts/base_part.h"
#include "world/parts/meshes/mesh_system.h"

namespace qv {

QVMeshComponent::QVMeshComponent(QVBasePart& part) : QVComponent(part, SchemaOf<QVMeshComponent>()) {}

void QVMeshComponent::Describe(Schema<QVMeshComponent>& s) {
    using Self = QVMeshComponent;
    s.Component("Mesh", MeshComponentIndex);
    s.Field("UseType", Key{0}, &Self::UseType).Apply(&Self::Awake).Legacy(&legacy::MeshComponent::UseType);
}

MeshTypes QVMeshComponent::Shape() const {
    // Relies on the shapes being numbered without gaps from Cube to Annulus.
    return UseType() >= MeshTypes::Cube && UseType() <= MeshTypes::Annulus ? UseType() : MeshTypes::Cube;
}

void QVMeshComponent::Awake() {
    MeshSystem::RequestMesh(Entity(), GetDefaultMeshAssetId(Shape()), [this, shape = Shape()](const MeshData* data) {
        // The shape may change before the answer comes: if a cube was asked for and UseType is
        // Annulus by then, the cube's mesh is dropped.
        if (shape != Shape()) return;
        if (!data) return LogService::LogError("LoadQVAsset is null : {0}", GetDefaultMeshAssetId(shape));
        auto& part = static_cast<QVBasePart&>(Entity());
        part.Volumes = data->volumes;
        // An inactive part gets its volumes but no mesh.
        if (!part.IsActive) return;
        // The host must hear of the change while the part still has its old mesh.
        if (PhysicsSyncHost* host = ObjectHooks::Get().physicsSync) host->OnShapeChanging(part);
        part.SetMesh(data->mesh);
    });
}

}  // namespace qv
