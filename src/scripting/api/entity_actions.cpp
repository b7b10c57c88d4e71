/*
 * Carries out what scripts ask of entities: making, copying, destroying, renaming, moving and
 * searching. Making and copying ask the map budget first, while copying, destroying and renaming
 * turn down protected entities through their return value. The functions keep no state of their
 * own, and callers get plain pointers or references to entities.
 */
#include "scripting/api/entity_actions.h"

#include <fmt/format.h>

#include <stdexcept>

#include "core/object_model/entity.h"
#include "core/object_model/entity_cloning.h"
#include "core/object_model/map_budget.h"
#include "core/object_model/properties/property_info.h"
#include "core/runtime/log_service.h"

namespace qv::ScriptApiHelper {

int32_t GuidOf(const QVEntity* entity) {
    return entity ? entity->GetGuid() : kNone;
}

QVEntity& Create(int32_t owner, int32_t classIndex, const QVEntity* parent) {
    // Comes before the entity is made, so if it throws there is nothing to undo. Any owner but the
    // server counts as the client, here and for the entity itself.
    MapBudget::Require(owner == SERVER_OWNER ? SERVER_OWNER : CLIENT_OWNER, MapBudget::BytesOfClass(classIndex));
    QVEntity* entity =
        QVEntitySerializerHelper::MakeEntityByIndex(classIndex, owner == SERVER_OWNER ? SERVER_OWNER : CLIENT_OWNER);
    if (!entity) throw std::invalid_argument(fmt::format("no object of class {} can be made", classIndex));
    entity->EnterWorld();
    entity->SetParent(parent);
    return *entity;
}

QVEntity* Clone(const QVEntity& entity, const QVEntity* parent) {
    if (!entity.IsCloneable()) return nullptr;
    // The whole subtree is asked for in one sum, so a copy is not begun that only partly fits: an
    // entity of 200 bytes with two descendants of 100 each asks for 400.
    size_t bytes = MapBudget::BytesOf(entity);
    for (const QVEntity* descendant : entity.GetDescendants()) bytes += MapBudget::BytesOf(*descendant);
    MapBudget::Require(entity.owner, bytes);
    return CoreFunction::Clone(entity, parent);
}

bool Destroy(QVEntity& entity) {
    if (entity.IsCannotDestory) return false;
    entity.Destroy();
    return true;
}

void ClearChildren(const QVEntity& entity) {
    // A child that may not be destroyed is passed over, and the loop goes on with the rest.
    for (QVEntity* child : entity.GetChildren()) Destroy(*child);
}

bool Rename(QVEntity& entity, const std::string& name) {
    if (entity.IsRootService || entity.IsSecondaryService) return false;
    // The name is passed on unchecked, even if it is empty or a sibling has it.
    entity.SetName(name);
    return true;
}

void Move(QVEntity& entity, const QVEntity& parent) {
    // Only a joint is asked for its target; anything else gets an empty property, which tests
    // false, and goes straight to SetParent.
    if (const BoundProperty row =
            entity.IsKindOf(QVJointIndex) ? entity.FindProperty("ConnectedTarget") : BoundProperty()) {
        const int32_t target = std::get<int32_t>(row.info->GetValue(*row.component));
        LogService::LogError("{0}//{1}", target, parent.GetGuid());
        // A joint whose target is 42 stays where it is when told to move under entity 42, and the
        // caller is not told.
        if (target == parent.GetGuid()) return;
    }
    entity.SetParent(&parent);
}

std::vector<QVEntity*> Shown(std::vector<QVEntity*> entities) {
    std::erase_if(entities, [](const QVEntity* entity) { return !entity->GetShowByEditorTree(); });
    return entities;
}

std::vector<QVEntity*> Existing(const std::vector<int32_t>& guids, int32_t owner) {
    std::vector<QVEntity*> entities;
    for (const int32_t guid : guids) {
        // Order and repeats are kept but gaps are closed, so positions need not match those in
        // guids: {5, 9, 5} without a 9 gives the entity of 5 twice.
        if (QVEntity* entity = QVEntityManager::GetQVEntityByGuid(guid, owner)) entities.push_back(entity);
    }
    return entities;
}

QVEntity* FindChildNamed(const QVEntity& entity, std::string_view name, bool recursive) {
    return entity.GetSpecialChild([&](QVEntity& child) { return child.Name() == name; }, recursive);
}

QVEntity* FindAncestorNamed(const QVEntity& entity, std::string_view name) {
    return entity.GetCurAncestry([&](QVEntity& ancestor) { return ancestor.Name() == name; });
}

bool IsAncestorOf(const QVEntity& ancestor, const QVEntity& descendant) {
    return descendant.GetCurAncestry([&](QVEntity& candidate) { return &candidate == &ancestor; });
}

bool IsA(const QVEntity& entity, std::string_view className) {
    const int16_t index = QVEntitySerializerHelper::GetEntityIndexByClassName(className);
    return index != NoEntityIndex && entity.IsA(index);
}

}  // namespace qv::ScriptApiHelper
