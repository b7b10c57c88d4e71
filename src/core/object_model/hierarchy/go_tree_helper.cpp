/*
 * Repairs a batch of entities after they were given fresh GUIDs, and reads the object-relation
 * table. Components map their own references first, then each entity's parent id is translated
 * through the same map, which turns the noted parent into a real link.
 */
#include "core/object_model/hierarchy/go_tree_helper.h"

#include <algorithm>

#include "core/object_model/entity.h"
#include "core/object_model/properties/component_schema.h"
#include "core/runtime/tables/config_mgr.h"
#include "core/runtime/tables/object_rows.h"

namespace qv::GoTreeHelper {
namespace {

/// Whether fresh GUIDs could change a component at its defaults; one that waits to be made is left alone otherwise.
bool Remaps(const ComponentSchema& schema) {
    return std::ranges::any_of(schema.properties, [](const PropertyInfo& row) { return row.remap != Remap::None; });
}

}  // namespace

void ProcessGoTreeIDAfterLoad(std::span<QVEntity* const> entities, const GuidMap* resetGuids, bool resetJoint) {
    if (!resetGuids) return;
    GuidRemap remap{.resetGuids = *resetGuids, .resetJoint = resetJoint};
    for (QVEntity* entity : entities) {
        // By position: a setter may add a component.
        const EntityComponents& components = entity->QvComponents();
        // The size is read again on each turn, so a component added by a setter during the loop is
        // visited too.
        for (size_t i = 0; i < components.size(); ++i) {
            if (components.EntryAt(i).component || Remaps(components.SchemaAt(i)))
                components[i]->RemapReferences(remap);
        }
        // The noted parent is still an old GUID. With a map of 10 to 90, parent 10 becomes 90,
        // while parent 33 is not in the map and is cleared, so that it cannot point at an
        // unrelated entity.
        if (const std::optional<int32_t> parentGuid = remap.Find(entity->GoTree.Parent())) {
            entity->SetParentId(*parentGuid);
        } else {
            entity->GoTree.ClearParent();
        }
    }
}

const std::vector<config::ObjectRelationConfig>& GetAllObjList() {
    return ConfigMgr::GetList<config::ObjectRelationConfig>();
}

const config::ObjectRelationConfig* GetObjectConfig(const QVEntity* entity) {
    if (!entity) return nullptr;
    // Rows are matched by class number, not by name.
    return ConfigMgr::Find<config::ObjectRelationConfig>(
        [&](const auto& row) { return row.ObjectIndex == entity->Info.ClassNameIndex(); });
}

}  // namespace qv::GoTreeHelper
