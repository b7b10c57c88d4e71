/*
 * Ties the process-wide union mesh store to scene files. The component holds no meshes itself: its
 * two accessors read the store's maps and merge loaded ones into them, and older records pass
 * through FromOld into the same merges. After loading, an event goes out in the entity's world so
 * that unions can look for their meshes.
 */
#include "world/modelling/union_mesh_data_manager.h"

#include "core/object_model/event_service.h"
#include "core/object_model/schema.h"
#include "core/scene_format/legacy/mesh_records.h"
#include "world/modelling/union_mesh_service.h"

namespace qv {
namespace {

using MeshDatas = std::optional<UnionMeshStore::MeshDatas>;
using SplitColliderDatas = std::optional<UnionMeshStore::SplitColliderDatas>;

// Older records allow a missing text, which stands for no mesh.
MeshDatas FromOld(const std::optional<OrderedMap<std::string, OptionalString>>& old) {
    // A missing map stays missing rather than becoming empty: the merge then leaves the store
    // untouched.
    if (!old) return std::nullopt;
    MeshDatas datas{std::in_place};
    for (const auto& [guid, text] : *old)
        if (text) datas->TryAdd(guid, *text);
    return datas;
}

SplitColliderDatas FromOld(const std::optional<OrderedMap<std::string, OptionalList<OptionalString>>>& old) {
    if (!old) return std::nullopt;
    SplitColliderDatas datas{std::in_place};
    for (const auto& [guid, pieces] : *old) {
        // Missing pieces are dropped and later ones move up, so [a, none, b] becomes [a, b]. A
        // GUID whose whole list is missing still gets an entry, with no pieces; AddCollider then
        // falls back to the whole mesh.
        std::vector<std::string> texts;
        for (const OptionalString& piece : pieces.value_or(std::vector<OptionalString>{}))
            if (piece) texts.push_back(*piece);
        datas->TryAdd(guid, std::move(texts));
    }
    return datas;
}

}  // namespace

QVUnionMeshDataManagerComponent::QVUnionMeshDataManagerComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVUnionMeshDataManagerComponent>()) {}

void QVUnionMeshDataManagerComponent::Describe(Schema<QVUnionMeshDataManagerComponent>& s) {
    using Self = QVUnionMeshDataManagerComponent;
    using Old = legacy::UnionMeshDataManager;
    s.Component("UnionMeshDataManager", UnionMeshDataManagerComponentIndex);
    s.Accessor(
         "UnionMeshDatas", Key{0}, [](const Self&) { return UnionMeshService::Store().UnionMeshDatas; },
         [](Self& self, const MeshDatas& loaded) {
             UnionMeshService::Store().MergeUnionMeshDatas(loaded);
             // So that the map, saved again, still carries its meshes.
             if (loaded) self.SetPropertyTag(0);
         })
        .NoScript();
    s.Accessor(
         "UnionMeshSplitColliderDatas", Key{1},
         [](const Self&) { return UnionMeshService::Store().UnionMeshSplitColliderDatas; },
         [](Self& self, const SplitColliderDatas& loaded) {
             UnionMeshService::Store().MergeUnionMeshSplitColliderDatas(loaded);
             if (loaded) self.SetPropertyTag(1);
         })
        .NoScript();
    s.Legacy<Old>([](Self& self, const Old& old) {
        UnionMeshService::Store().MergeUnionMeshDatas(FromOld(old.UnionMeshDatas));
        UnionMeshService::Store().MergeUnionMeshSplitColliderDatas(FromOld(old.UnionMeshSplitColliderDatas));
        // Each tag follows its own map: a record with meshes but no collider pieces marks property
        // 0 alone.
        if (old.UnionMeshDatas) self.SetPropertyTag(0);
        if (old.UnionMeshSplitColliderDatas) self.SetPropertyTag(1);
    });
}

void QVUnionMeshDataManagerComponent::Awake() {
    QVEventService::SendIn(Entity().owner, EventTypeUnionMeshDataManager);
}

void QVUnionMeshDataManager::Awake() {
    QVEntity::Awake();
    // The component's Awake is not virtual and is called by hand here. A manager that is both
    // deserialized and woken sends the event twice.
    UnionMeshDataManager.Awake();
}

void QVUnionMeshDataManager::OnEntityDeserializered() {
    QVEntity::OnEntityDeserializered();
    // A manager that older maps hold lies outside the workspace and may never wake.
    UnionMeshDataManager.Awake();
}

}  // namespace qv
