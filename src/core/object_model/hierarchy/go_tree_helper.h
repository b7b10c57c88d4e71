#pragma once

#include <span>

#include "core/object_model/guid_helper.h"

namespace qv::GoTreeHelper {

constexpr bool IsGoTreeValid(int32_t guid) {
    return guid != GuidHelper::GuidInValid;
}

/// Finishes a batch that was given fresh GUIDs: maps the references among its entities and links each under its parent.
/// One whose parent lies outside the batch is left without. A null map means that the batch kept its GUIDs.
void ProcessGoTreeIDAfterLoad(std::span<QVEntity* const> entities, const GuidMap* resetGuids, bool resetJoint);

// TODO(core/object_model): GetObjectConfig and GetAllObjList, over the ObjectRelationConfig table

}  // namespace qv::GoTreeHelper
