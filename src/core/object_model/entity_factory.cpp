#include "core/object_model/entity_factory.h"

#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/object_model/placed/base_primitive.h"

namespace qv::EntityFactory {

QVBasePrimitive* CreateSplitParEntity(Vector3 position, int32_t guid, int32_t owner, bool createServer) {
    auto* existing = QVEntityManager::GetQVEntityByGuid<QVBasePrimitive>(guid, owner);
    if (existing && existing->IsKindOf(QVSplitParentIndex)) return existing;

    auto* assembly =
        dynamic_cast<QVBasePrimitive*>(QVEntitySerializerHelper::MakeEntityByIndex(QVSplitParentIndex, owner));
    if (!assembly) return nullptr;
    if (guid != GuidHelper::GuidInValid) assembly->Guid.Guid.Set(guid);
    assembly->EnterWorld();
    assembly->SetName("SplitParent" + std::to_string(assembly->GetGuid()));
    assembly->Transform.SetPosition(position);
    assembly->IsCreateByServer = createServer;
    CoreFunction::SetParentWorkSpace(*assembly);
    return assembly;
}

}  // namespace qv::EntityFactory
