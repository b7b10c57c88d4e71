/*
 * Gathers into one map the mesh texts that an uploaded entity needs. The root adds its own mesh,
 * then each descendant adds its mesh and those its part records name, with recursion into unions
 * decoded from those records. The map also serves as the list of GUIDs already handled.
 */
#include "world/modelling/union_mesh_upload.h"

#include "core/object_model/serialization/entity_serializer.h"
#include "core/runtime/log_service.h"
#include "world/modelling/union_mesh_service.h"
#include "world/modelling/union_operation.h"

namespace qv::UnionMeshService {

UploadMeshes OnEntityPreUpLoad(QVEntity& entity) {
    UploadMeshes meshes;
    // The root goes through SetMeshData alone, so its own part records are not read.
    SetMeshData(entity, meshes);
    CollectChildUMesh(entity, meshes);
    return meshes;
}

void SetMeshData(const QVEntity& entity, UploadMeshes& meshes) {
    const auto* made = dynamic_cast<const QVUnionOperation*>(&entity);
    if (!made || meshes.Contains(made->UnionMesh.Guid())) return;
    meshes.TryAdd(made->UnionMesh.Guid(), GetUnionMesh(made->UnionMesh.Guid()));
}

void CollectChildUMesh(QVEntity& entity, UploadMeshes& meshes) {
    for (QVEntity* descendant : entity.GetDescendants()) CollectUMesh(*descendant, meshes);
}

void CollectUMesh(QVEntity& entity, UploadMeshes& meshes) {
    SetMeshData(entity, meshes);
    const auto* made = dynamic_cast<const QVUnionOperation*>(&entity);
    if (!made || !made->UnionMesh.PartInfoes()) return;
    for (const std::optional<UnionMeshPartInfo>& record : *made->UnionMesh.PartInfoes()) {
        if (!record) continue;
        const std::string key = std::to_string(record->Guid);
        if (meshes.Contains(key)) continue;
        // A key without a stored mesh is left out, whereas SetMeshData enters a union's GUID even
        // with no text.
        if (std::optional<std::string> text = GetUnionMesh(key)) meshes.TryAdd(key, std::move(text));
        if (!record->EntityData) continue;
        // A source part may itself be a union, whose mesh must travel too.
        const EntityList decoded = QVEntitySerializer::BytesToEntityArrayV3(entity.owner, *record->EntityData, true);
        if (decoded.empty()) {
            LogService::Log("the part record {0} of union {1} holds no entity", key, entity.GetGuid());
            continue;
        }
        // The decoded entities are needed only for this call. The map holds copies of the texts,
        // so they can be destroyed right after.
        CollectUMesh(*decoded.front(), meshes);
        for (QVEntity* part : decoded)
            if (!part->IsDestroyed()) part->Destroy();
    }
}

}  // namespace qv::UnionMeshService
