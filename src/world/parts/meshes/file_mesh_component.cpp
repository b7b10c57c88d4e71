/*
 * Requests the mesh that MeshId names and hands it to the owning entity. Awake runs on waking and
 * whenever MeshId is applied; its callback drops outdated answers, then calls the listener and
 * last stores the placement. PreLoad only fills the cache.
 */
#include "world/parts/meshes/file_mesh_component.h"

#include "core/object_model/entity.h"
#include "core/object_model/schema.h"
#include "core/runtime/log_service.h"
#include "core/scene_format/legacy/mesh_records.h"
#include "engine/render/mesh.h"
#include "resources/store/game_resource_manager.h"
#include "world/parts/meshes/mesh_system.h"

namespace qv {

QVFileMeshComponent::QVFileMeshComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVFileMeshComponent>()) {}

void QVFileMeshComponent::Describe(Schema<QVFileMeshComponent>& s) {
    using Self = QVFileMeshComponent;
    s.Component("FileMesh", FileMeshComponentIndex);
    s.Field("MeshId", Key{0}, &Self::MeshId).Apply(&Self::Awake).Legacy(&legacy::FileMeshComponent::MeshId);
    s.Dropped<int64_t>("GoodsId_MeshId", Key{1});
    s.Field("MeshTRS", Key{2}, &Self::MeshTRS).NotStored();
}

void QVFileMeshComponent::Awake() {
    const std::string assetId = MeshId().empty() ? GetDefaultMeshAssetId(MeshTypes::Cube) : MeshId();
    // The id is captured as it was when asked, empty for the cube, so that the answer can be
    // compared with the present one.
    MeshSystem::RequestMesh(Entity(), assetId, [this, requested = MeshId()](const MeshData* data) {
        if (!data) return LogService::Log("$$$null meshID is:{0}", requested);
        // MeshId may have changed while the mesh was loading; without this check a late answer
        // would replace the newer mesh.
        if (requested != MeshId()) return;
        // The store's mesh of an id is shared by everything that shows that id; the cube that stands in for none
        // takes the empty name.
        data->mesh->name = requested;
        if (auto* listener = Entity().As<QVFileMeshComponentListener>()) listener->OnFileMeshLoaded(*data);
        MeshTRS.Set(data->transform);
    });
}

// The built-in cube is not preloaded; Awake requests it when needed.
void QVFileMeshComponent::PreLoad() {
    if (MeshId().empty()) return;
    GameResourceManager::Instance().LoadQVAsset<MeshData>(MeshId(), {},
                                                          {.srcObj = &Entity(), .priority = PriorityEnum::Before});
}

}  // namespace qv
