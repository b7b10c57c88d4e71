/*
 * Thin look-ups for callers that hold a node, a world's owner number or a class name. They pass
 * the work to the root tables and to the entity's own child search, adding only the handling of
 * absent input.
 */
#include "core/object_model/hierarchy/look_ups.h"

#include "core/object_model/entity.h"
#include "core/object_model/entity_extension.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/object_model/placed/engine_object_factory.h"

namespace qv::CoreFunction {

QVEntity* GetGameEntityByGameObject(const Node* node) {
    return GameObjectExtensions::GetQVEntity(node);
}

QVEntity* GetTeamsEntity(int32_t owner) {
    return RootObjService::GetRootEntityByType(FrameWorkType::Team, owner);
}

std::optional<std::vector<QVEntity*>> GetTeamEntities(int32_t owner) {
    const QVEntity* root = GetTeamsEntity(owner);
    std::vector<QVEntity*> teams = root ? root->GetChildren() : std::vector<QVEntity*>();
    // Callers must tell three cases apart: no root gives an empty list, a root without children
    // gives nothing, and otherwise the children are returned. The emptiness test is evaluated
    // before the list is moved from.
    return root && teams.empty() ? std::nullopt : std::optional(std::move(teams));
}

QVEntity* GetChildByName(const QVEntity* entity, std::string_view name) {
    return EntityExtension::FindFirstChild(entity, name);
}

QVEntity* FindFirstChildOfClass(const QVEntity* entity, int16_t classIndex, bool recursive) {
    const auto matches = [classIndex](QVEntity& child) { return child.Info.ClassNameIndex() == classIndex; };
    // A null entity or a negative class number ends here, without a search.
    return entity && classIndex >= 0 ? entity->GetSpecialChild(matches, recursive) : nullptr;
}

QVEntity* FindFirstChildOfClass(const QVEntity* entity, std::string_view className, bool recursive) {
    return FindFirstChildOfClass(entity, QVEntitySerializerHelper::GetEntityIndexByClassName(className), recursive);
}

}  // namespace qv::CoreFunction
