/*
 * Makes entities either one at a time, as for a welded assembly, or from serialized templates,
 * whose loaders return the top entity first. The single-entity functions wrap the list ones and
 * return just the front. Those in CoreFunction also hang that front under a parent, in the
 * parent's world.
 */
#include "core/object_model/entity_factory.h"

#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/object_model/placed/base_primitive.h"
#include "core/object_model/serialization/entity_serializer.h"

namespace qv::EntityFactory {

QVBasePrimitive* CreateSplitParEntity(Vector3 position, int32_t guid, int32_t owner, bool createServer) {
    auto* existing = QVEntityManager::GetQVEntityByGuid<QVBasePrimitive>(guid, owner);
    // An assembly that is found comes back as it is: position and createServer apply only to a new
    // one.
    if (existing && existing->IsKindOf(QVSplitParentIndex)) return existing;

    auto* assembly =
        dynamic_cast<QVBasePrimitive*>(QVEntitySerializerHelper::MakeEntityByIndex(QVSplitParentIndex, owner));
    if (!assembly) return nullptr;
    // Set before EnterWorld, so that the entity enters under the requested GUID.
    if (guid != GuidHelper::GuidInValid) assembly->Guid.Guid.Set(guid);
    assembly->EnterWorld();
    // Reads the GUID back from the entity, since the argument may be GuidInValid. With GUID 42 the
    // name is "SplitParent42".
    assembly->SetName("SplitParent" + std::to_string(assembly->GetGuid()));
    assembly->Transform.SetPosition(position);
    assembly->IsCreateByServer = createServer;
    CoreFunction::SetParentWorkSpace(*assembly);
    return assembly;
}

QVEntity* CreatEntityByTemplate(int32_t owner, ByteView bytes, bool resetGuid) {
    const EntityList entities = QVEntitySerializer::BytesToEntityArrayV3(owner, bytes, resetGuid);
    return entities.empty() ? nullptr : entities.front();
}

EntityList CreateEntitiesByTemplateByFile(int32_t owner, const std::string& templateName,
                                          const TemplateCallback& callback) {
    EntityList entities;
    const auto load = [&](const std::string& name) {
        const EntityList loaded = QVEntitySerializer::LoadEntitesFromFile(owner, name);
        // Runs once per template, before the next one loads and even when the list is empty;
        // "UiChat" thus gives three calls.
        if (callback) callback(loaded);
        entities.insert(entities.end(), loaded.begin(), loaded.end());
    };
    // Loaded ahead of the companions, so that its top stays at the front, where the single-entity
    // wrappers look.
    load(templateName);
    if (templateName == "UiChat") {
        load("UiChatFriend");
        load("UiChatFriendApply");
    }
    return entities;
}

QVEntity* CreatEntityByTemplateByFile(int32_t owner, const std::string& templateName,
                                      const TemplateCallback& callback) {
    const EntityList entities = CreateEntitiesByTemplateByFile(owner, templateName, callback);
    return entities.empty() ? nullptr : entities.front();
}

}  // namespace qv::EntityFactory

namespace qv::CoreFunction {

std::vector<QVEntity*> CreateIEntityByTemplateMotor6DorAttachMent(const std::string& templateName, QVEntity* parent) {
    if (!parent) return {};
    std::vector<QVEntity*> created = EntityFactory::CreateEntitiesByTemplateByFile(parent->owner, templateName);
    if (!created.empty()) {
        // Only the top is attached and has its goods ID cleared; the rest of the list is left as
        // loaded.
        created.front()->SetParent(parent);
        created.front()->GoodInfo.SetGoodID(0);
    }
    return created;
}

QVEntity* CreateAttachmentEntity(QVEntity* parent) {
    const std::vector<QVEntity*> created = CreateIEntityByTemplateMotor6DorAttachMent("Point", parent);
    return created.empty() ? nullptr : created.front();
}

}  // namespace qv::CoreFunction
