#include "core/object_model/hierarchy/go_tree_helper.h"

#include "core/object_model/entity.h"

namespace qv::GoTreeHelper {

void ProcessGoTreeIDAfterLoad(std::span<QVEntity* const> entities, const GuidMap* resetGuids, bool resetJoint) {
    if (!resetGuids) return;
    GuidRemap remap{.resetGuids = *resetGuids, .resetJoint = resetJoint};
    for (QVEntity* entity : entities) {
        // By position: a setter may add a component.
        for (size_t i = 0; i < entity->QvComponents().size(); ++i) entity->QvComponents()[i]->RemapReferences(remap);
        if (const std::optional<int32_t> parentGuid = remap.Find(entity->GoTree.Parent())) {
            entity->SetParentId(*parentGuid);
        } else {
            entity->GoTree.ClearParent();
        }
    }
}

}  // namespace qv::GoTreeHelper
