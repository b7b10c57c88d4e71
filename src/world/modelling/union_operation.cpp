/*
 * Gives a union its visible mesh and its colliders, and keeps its GUID and part records up to
 * date. SetMesh removes the old colliders, builds new ones from the stored pieces or the whole
 * mesh, and then applies the part's physics. The GUID must be right before SetMesh runs, because
 * pieces and whole mesh are both looked up by it. A callback held from construction to removal
 * swaps a local GUID for a resource id, and deserializing upgrades older part records.
 */
#include "world/modelling/union_operation.h"

#include "core/object_model/serialization/entity_serializer.h"
#include "core/object_model/serialization/legacy/entity_serializer.h"
#include "core/runtime/log_service.h"
#include "core/scene_format/legacy/entity_template.h"
#include "core/scene_format/scene_file_hooks.h"
#include "engine/base/decode_error.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh.h"
#include "resources/formats/mesh_data.h"
#include "resources/store/game_resource_manager.h"
#include "world/modelling/union_mesh_service.h"
#include "world/parts/bodies/collision_meshes.h"

namespace qv {

void QVUnionOperation::OnConstructed() {
    QVScenePrimitive::OnConstructed();
    // Uploads announce new ids to both worlds at once, so one registration serves a union of either world.
    resetGuid_ =
        QVEventService::RegisterCallBack(SERVER_OWNER, EventTypeUnionMeshResetGuid,
                                         [this](QVEntity*, const std::any& data) { UnionMeshResetGuid(data); });
}

void QVUnionOperation::Awake() {
    QVScenePrimitive::Awake();
    UnionMesh.Awake();
}

void QVUnionOperation::OnRemove() {
    QVScenePrimitive::OnRemove();
    // The callback captures this union, so it must not stay registered once the union is removed.
    QVEventService::RemoveCallBack(resetGuid_);
}

void QVUnionOperation::OnEntityDeserializered() {
    QVScenePrimitive::OnEntityDeserializered();
    // Only lower versions are upgraded; records marked with a higher one stay as they are.
    if (UnionMesh.CurUnionMeshPartInfoVersion() < QVUnionMeshComponent::kUnionMeshPartInfoVersion) OnUpgradPartinfo();
}

void QVUnionOperation::SetMesh(const render::MeshPtr& mesh) {
    MeshRender.SetMesh(mesh);
    Node* node = GetGameObject();
    // Without a node the mesh is still handed to the renderer, but no collider is touched.
    if (!node) return;
    ClearCollider();
    AddCollider(*node);
    UpdateMeshAbout();
}

void QVUnionOperation::ClearCollider() {
    // All at once: the pieces of the old mesh must not meet the new one's in the next step.
    for (physics::Collider* old : PhysicsProperty.GetColliders()) old->DestroyImmediate();
}

void QVUnionOperation::UpdateMeshAbout() {
    FinishColliders();
}

void QVUnionOperation::AddCollider(Node& node) {
    const std::string& guid = UnionMesh.Guid();
    const std::vector<render::MeshPtr>* pieces = nullptr;
    try {
        if (UnionMesh.SplitMesh()) pieces = UnionMeshService::GetUnionSplitMesh(guid);
    } catch (const DecodeError& failure) {
        LogService::LogError("the collider pieces of union {0} cannot be read: {1}", guid, failure.what());
    }
    // A failed read leaves the pointer null, and an entry may have no pieces. Both go on to the
    // whole mesh, since otherwise the union would end up with no collider.
    if (pieces && !pieces->empty()) {
        for (const render::MeshPtr& piece : *pieces) node.AddComponent<physics::MeshCollider>(CollisionMeshOf(piece));
        return;
    }

    // The whole mesh, from the store when the memory cache has not had it yet.
    UnionMesh.CreateUnionMeshData();
    // Added before its mesh is known, so that the physics SetMesh applies next reaches this
    // collider even if the cube arrives later.
    auto& collider = node.AddComponent<physics::MeshCollider>();
    if (const MeshDataPtr whole = GameResourceManager::Instance().GetQVAssetFromCache(guid).As<MeshData>()) {
        collider.SetMesh(CollisionMeshOf(whole->mesh));
        return;
    }
    GameResourceManager::Instance().LoadQVAsset<MeshData>(
        GetDefaultMeshAssetId(MeshTypes::Cube), [kept = Handle<physics::MeshCollider>(collider),
                                                 self = Handle<QVUnionOperation>(this)](const MeshDataPtr& cube) {
            // Another SetMesh may have destroyed this collider before the cube arrives, which is
            // why handles are kept instead of plain pointers.
            if (!cube || !kept) return;
            kept->SetMesh(CollisionMeshOf(cube->mesh));
            if (self) self->PhysicsProperty.OnCanCollide();
        });
}

void QVUnionOperation::UnionMeshResetGuid(const std::any& data) {
    const auto* reset = std::any_cast<UnionMeshResetGuidParams>(&data);
    // The event reaches every registered union, so each picks out its own: with Key "-12", only
    // unions whose GUID is "-12" take the new id and drop their text.
    if (!reset || UnionMesh.Guid() != reset->Key) return;
    UnionMesh.Guid.Set(reset->qvid);
    UnionMesh.MeshData.Set({});
}

void QVUnionOperation::OnUpgradPartinfo() {
    // The version is raised even when there are no records or some below cannot be rewritten;
    // those are logged and keep their old bytes.
    if (UnionMesh.CurUnionMeshPartInfoVersion() != QVUnionMeshComponent::kUnionMeshPartInfoVersion)
        UnionMesh.CurUnionMeshPartInfoVersion.Set(QVUnionMeshComponent::kUnionMeshPartInfoVersion);
    if (!UnionMesh.PartInfoes()) return;

    // The work is done on a copy, so the property is set once at the end, and only if a record
    // changed.
    QVUnionMeshComponent::PartInfos records = *UnionMesh.PartInfoes();
    bool changed = false;
    for (std::optional<UnionMeshPartInfo>& record : *records) {
        if (!record || !record->EntityData || record->EntityData->empty()) continue;
        EntityList decoded;
        try {
            // Bytes that hold no list at all leave the record as it is, and are no fault.
            if (legacy::HoldsNoTemplates(*record->EntityData)) continue;
            decoded = EntitySerializer::BytesToEntityArray(owner, *record->EntityData, true, true);
        } catch (const DecodeError&) {
        }
        // Reached both for an empty result and for a DecodeError, which the empty handler above
        // turns into one.
        if (decoded.empty()) {
            LogService::LogError(
                "对象：\t{0}\t的partinfoes中存在中间版本\t Guid:{1}\t  找出对应对象删除并重新合并，重新保存或上传！！",
                Name(), GetGuid());
            continue;
        }
        QVEntity* first = decoded.front();
        // The record's GUID is taken from the decoded entity, so that it names the same entity as
        // the bytes written below.
        record->Guid = first->GetGuid();
        // Only the first entity goes into the new bytes; any others decoded with it are just
        // destroyed.
        QVEntity* const alone[] = {first};
        if (std::optional<Bytes> bytes = QVEntitySerializer::EntityArrayToBytes(alone, true)) {
            record->EntityData = std::move(*bytes);
        }
        // The decoded entities were made in the union's own world and must not stay there. They go
        // only after their bytes have been taken, and one already destroyed by then is skipped.
        for (QVEntity* entity : decoded)
            if (!entity->IsDestroyed()) entity->Destroy();
        changed = true;
    }
    if (changed) UnionMesh.PartInfoes.Set(std::move(records));
}

}  // namespace qv
