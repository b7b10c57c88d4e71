#pragma once

#include <span>
#include <vector>

#include "core/object_model/guid_helper.h"

namespace qv::config {
struct ObjectRelationConfig;
}  // namespace qv::config

namespace qv::GoTreeHelper {

constexpr bool IsGoTreeValid(int32_t guid) {
    return guid != GuidHelper::GuidInValid;
}

/// Finishes a batch that was given fresh GUIDs: maps the references among its entities and links each under its parent.
/// One whose parent lies outside the batch is left without. A null map means that the batch kept its GUIDs.
void ProcessGoTreeIDAfterLoad(std::span<QVEntity* const> entities, const GuidMap* resetGuids, bool resetJoint);

/// The object-relation table: what the editor offers, and what may hang under what.
const std::vector<config::ObjectRelationConfig>& GetAllObjList();
/// The row of the entity's class; null without one, or for no entity.
const config::ObjectRelationConfig* GetObjectConfig(const QVEntity* entity);

}  // namespace qv::GoTreeHelper
