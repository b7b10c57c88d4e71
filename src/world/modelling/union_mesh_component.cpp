/*
 * Turns a union's GUID into a mesh that the union shows, and carries out union operations recorded
 * for this process. A resource id is loaded asynchronously, while a local GUID is resolved on the
 * spot from memory, the union mesh store or the disk cache, with the default cube as the last
 * resort. A mesh found by either route ends in ApplyMeshData, which sets volumes, mesh and size.
 * On waking, the recorded operation runs before the mesh is resolved.
 */
#include "world/modelling/union_mesh_component.h"

#include <stdexcept>

#include "core/object_model/guid_helper.h"
#include "core/object_model/schema.h"
#include "core/runtime/log_service.h"
#include "core/scene_format/legacy/mesh_records.h"
#include "engine/base/decode_error.h"
#include "engine/render/mesh.h"
#include "resources/store/game_resource_manager.h"
#include "world/modelling/union_mesh_cache.h"
#include "world/modelling/union_mesh_service.h"
#include "world/modelling/union_mesh_text.h"
#include "world/modelling/union_operation.h"
#include "world/modelling/union_operations.h"
#include "world/parts/meshes/mesh_system.h"

namespace qv {
namespace {

/// A server resource id; anything else names a mesh of this process.
bool IsResourceId(const std::string& guid) {
    // A local GUID is a decimal number, so it can never begin with these letters.
    return guid.starts_with("qvid");
}

/// Stores the operation, changed by `edit(operation)`, through its setter as a whole.
template <class Edit>
void EditOperation(QVUnionMeshComponent& self, Edit edit) {
    // Edits a copy and sets it back, so the property sees one complete new record instead of a
    // field changed behind its back.
    SyncUnionMeshOperation operation = self.SyncUnionMeshOperation();
    edit(operation);
    self.SyncUnionMeshOperation.Set(operation);
}

}  // namespace

QVUnionMeshComponent::QVUnionMeshComponent(QVScenePrimitive& part)
    : QVComponent(part, SchemaOf<QVUnionMeshComponent>()) {}

void QVUnionMeshComponent::Describe(Schema<QVUnionMeshComponent>& s) {
    using Self = QVUnionMeshComponent;
    using Old = legacy::UnionMeshComponent;
    s.Component("UnionMesh", UnionMeshComponentIndex);
    // Guid and MeshData share one handler, since either can change which mesh is shown. SplitMesh
    // has none: its value is read the next time mesh data is applied.
    s.Field("Guid", Key{0}, &Self::Guid).Apply(&Self::SetUnionMesh).Legacy(&Old::Guid);
    s.Field("MeshData", Key{1}, &Self::MeshData).Apply(&Self::SetUnionMesh).Legacy(&Old::MeshData);
    s.Field("PartInfoes", Key{2}, &Self::PartInfoes).Legacy(&Old::PartInfoes);
    s.Field("SplitMesh", Key{3}, &Self::SplitMesh).Legacy(&Old::SplitMesh);
    s.Field("CurUnionMeshPartInfoVersion", Key{4}, &Self::CurUnionMeshPartInfoVersion);
    s.Field("SyncUnionMeshOperation", Key{5}, &Self::SyncUnionMeshOperation)
        .Always()
        .NoClone()
        .NoScript()
        .Apply(&Self::OnSyncUnionMeshOperation);
    // The operation's fields, one by one. A value that code hands over, as a tween's, replaces its field and stores
    // the whole record; a script's own write is taken and dropped.
    s.Accessor(
         "UnionMeshOperationType", ScriptIndex{6000},
         [](const Self& self) { return static_cast<int32_t>(self.SyncUnionMeshOperation().UnionMeshOperationType); },
         [](Self& self, int32_t type) {
             EditOperation(self, [type](auto& operation) {
                 operation.UnionMeshOperationType = static_cast<SyncUnionMeshOperationType>(type);
             });
         })
        .WrittenByCodeOnly();
    s.Accessor(
         "Guids", ScriptIndex{6001},
         [](const Self& self) -> const IntListValue& { return self.SyncUnionMeshOperation().Guids; },
         [](Self& self, const IntListValue& guids) {
             EditOperation(self, [&guids](auto& operation) { operation.Guids = guids; });
         })
        .WrittenByCodeOnly();
    s.Accessor(
         "TargetGuid", ScriptIndex{6002}, [](const Self& self) { return self.SyncUnionMeshOperation().TargetGuid; },
         [](Self& self, int32_t target) {
             EditOperation(self, [target](auto& operation) { operation.TargetGuid = target; });
         })
        .WrittenByCodeOnly();
}

QVScenePrimitive& QVUnionMeshComponent::Part() const {
    // The cast holds because the constructor accepts nothing but a QVScenePrimitive.
    return static_cast<QVScenePrimitive&>(Entity());
}

void QVUnionMeshComponent::Awake() {
    // Comes first so that SetUnionMesh resolves the GUID as the operation leaves it.
    OnSyncUnionMeshOperation();
    SetUnionMesh();
    // Until the entity sleeps.
    Entity().AddEventRegist(EventTypeUnionMeshDataManager, [this] { OnUnionMeshdataManagerWake(); });
}

void QVUnionMeshComponent::PreLoad() {
    // Local GUIDs need no download. The request passes no callback: it merely starts the load, and
    // SetUnionMesh asks again for the same id to show the result.
    if (!IsResourceId(Guid())) return;
    GameResourceManager::Instance().LoadQVAsset<::qv::MeshData>(
        Guid(), nullptr, {.srcObj = &Entity(), .priority = PriorityEnum::Before});
}

void QVUnionMeshComponent::SetUnionMesh() {
    GameResourceManager& resources = GameResourceManager::Instance();
    if (IsResourceId(Guid())) {
        // Copied by value because the callback may run after this method has returned. It compares
        // the copy with the GUID of that moment, and the handle guards against a union that is
        // gone by then.
        const std::string asked = Guid();
        resources.LoadQVAsset<::qv::MeshData>(
            asked,
            [self = Handle<QVUnionOperation>(Entity().As<QVUnionOperation>()), asked](const MeshDataPtr& data) {
                // A download that lands after a script renamed the mesh is of no use any more.
                if (data && self && self->UnionMesh.Guid() == asked) self->UnionMesh.ApplyMeshData(*data);
            },
            {.srcObj = &Entity(), .priority = PriorityEnum::Mesh});
        // Resource ids stop here and never reach the local store or the disk cache.
        return;
    }

    // The order matters: the first call settles the GUID and hands over any mesh text, the second
    // decodes the stored text into memory, and the lookup then reads the settled GUID. A union
    // with a text but no GUID thus gets a number, say "123", its text is looked up under the GUID
    // the service returns, and the lookup finds the decoded mesh.
    ProcessUnionMesh();
    CreateUnionMeshData();
    MeshDataPtr data = resources.GetQVAssetFromCache(Guid()).As<::qv::MeshData>();
    if (data) {
        try {
            UnionMeshCache::AddUnionCache(Guid(), *data->mesh);
        } catch (const std::exception& failure) {
            // The disk copy is a convenience: when writing it fails, the mesh in memory is still
            // shown.
            LogService::LogWarning("{0}", failure.what());
        }
    } else if (const std::optional<std::string> text = UnionMeshCache::GetUnionCache(Guid()); text && !text->empty()) {
        try {
            // The decoded mesh goes into the memory cache as well, so the next resolve need not
            // decode the file again.
            data = std::make_shared<const ::qv::MeshData>(ReadUnionMeshText(*text));
            resources.AddQVAssetToCache(Guid(), data);
        } catch (const DecodeError& failure) {
            // A damaged file in the cache is as good as none: the union shows the cube.
            LogService::LogError("error union cache: {0} {1}", Guid(), failure.what());
        }
    }
    if (data) return ApplyMeshData(*data);
    ShowDefaultCube();
}

void QVUnionMeshComponent::ProcessUnionMesh() {
    // The service below needs a name to check the text against, so a union without one is numbered
    // first.
    if (Guid().empty()) Guid.Set(std::to_string(GuidHelper::CreateGuid()));
    // The GUID that comes back may differ from the one passed in, so callers must read Guid()
    // afresh afterwards.
    Guid.Set(UnionMeshService::CheckSameUnionGuid(MeshData(), Guid()));
    // Emptied only after the service has been handed the text; earlier, the mesh would be lost.
    MeshData.Store({});
}

void QVUnionMeshComponent::CreateUnionMeshData() {
    GameResourceManager& resources = GameResourceManager::Instance();
    // A mesh already in memory is kept and its text is not decoded again.
    if (resources.GetQVAssetFromCache(Guid())) return;
    const std::optional<std::string> text = UnionMeshService::GetUnionMesh(Guid());
    // Not final: memory stays without an entry, and SetUnionMesh goes on to the disk cache. A text
    // that fails to decode below ends the same way.
    if (!text) return LogService::LogWarning("error null union guid: {0}", Guid());
    try {
        resources.AddQVAssetToCache(Guid(), std::make_shared<const ::qv::MeshData>(ReadUnionMeshText(*text)));
    } catch (const DecodeError& failure) {
        LogService::LogWarning("error union guid: {0} {1}", Guid(), failure.what());
    }
}

void QVUnionMeshComponent::ApplyMeshData(const ::qv::MeshData& data) {
    // The pieces are made once per GUID, so unions sharing a mesh share them. This must precede
    // OnMeshLoad, where the union builds its colliders.
    if (SplitMesh() && !UnionMeshService::FindMeshSplitColliderDatas(Guid()))
        UnionMeshService::AddUnionSplitMesh(Guid(), *data.mesh);
    Part().Volumes = data.volumes;
    OnMeshLoad(data.mesh);
    // The size comes from the mesh's own bounds: a mesh reaching from -1 to 3 along x gives a
    // width of 4.
    SetMeshSize(data.mesh->GetBounds().Size());
}

void QVUnionMeshComponent::OnMeshLoad(const render::MeshPtr& mesh) {
    // On an entity that is not a QVUnionOperation the mesh is dropped without a message.
    if (auto* owner = Entity().As<QVUnionOperation>()) owner->SetMesh(mesh);
}

void QVUnionMeshComponent::ShowDefaultCube() {
    const std::string cube = GetDefaultMeshAssetId(MeshTypes::Cube);
    // The cube also arrives through a callback, so the union may be gone by then. SetMeshSize is
    // not called for it, because the cube's bounds say nothing about the union's size.
    GameResourceManager::Instance().LoadQVAsset<::qv::MeshData>(
        cube,
        [self = Handle<QVUnionOperation>(Entity().As<QVUnionOperation>()), cube](const MeshDataPtr& data) {
            if (!self) return;
            if (!data) return LogService::LogError("LoadQVAsset is null : {0}", cube);
            self->Volumes = data->volumes;
            self->UnionMesh.OnMeshLoad(data->mesh);
        },
        {.srcObj = &Entity(), .priority = PriorityEnum::Mesh});
}

void QVUnionMeshComponent::SetMeshSize(Vector3 size) {
    // The mesh keeps its true size; the size rule makes the union's size property show it at that size.
    MeshSystem::SetMeshSize(Part(), size);
}

void QVUnionMeshComponent::OnSyncUnionMeshOperation() {
    const ::qv::SyncUnionMeshOperation& operation = SyncUnionMeshOperation();
    if (operation.UnionMeshOperationType == SyncUnionMeshOperationType::None) return;
    // Elsewhere the record is just kept, and this process leaves the parts alone.
    if (!UnionOperations::CarriesOutRecorded(Entity().owner)) return;
    const std::vector<int32_t> guids = operation.Guids.value_or(std::vector<int32_t>{});
    // Passed as the target union, so the result fills this union instead of making another.
    const int32_t self = Entity().GetGuid();
    // A union past the bound stays without a mesh here, as one whose parts cannot be united does.
    try {
        // A type that no operation has, as a tween may leave, asks for nothing.
        if (operation.UnionMeshOperationType == SyncUnionMeshOperationType::UnionOperation) {
            UnionOperations::Unite(guids, Entity().owner, self);
        } else if (operation.UnionMeshOperationType == SyncUnionMeshOperationType::NegateOperation) {
            // TargetGuid is the part being cut, not the union that receives the result. With
            // TargetGuid 12, Guids 15 and 16 and this union 40, parts 15 and 16 are cut out of 12
            // and the result goes into 40.
            UnionOperations::Cut(operation.TargetGuid, guids, Entity().owner, self);
        }
    } catch (const std::length_error& refused) {
        // Catching the refusal here lets Awake go on to SetUnionMesh. Other exceptions pass
        // through to the caller.
        LogService::LogError("union {0} is not made: {1}", self, refused.what());
    }
}

}  // namespace qv
