#pragma once

#include <vector>

#include "core/object_model/guid_helper.h"

// With `cloneableAvailable`, an entity that is not IsCloneable is left out together with its subtree.

namespace qv::CoreFunction {

/// Copies a subtree with fresh GUIDs and puts the copy under `parent`, if any. Null when nothing was copied.
QVEntity* Clone(const QVEntity& entity, const QVEntity* parent, bool cloneableAvailable = true);

/// Copies several subtrees as one batch, cloneable or not, and puts every copy, descendants too, under `parent`.
std::vector<QVEntity*> Clone(const std::vector<QVEntity*>& entities, const QVEntity* parent);

/// Copies a subtree into a world and leaves it without a parent. Returns every copy, the top first.
std::vector<QVEntity*> CloneTest(int32_t owner, const QVEntity& entity, bool cloneableAvailable);

/// The first half of a copy, for batches: registers copies of a subtree and records them. An entity that is in the map
/// already is skipped. GoTreeHelper::ProcessGoTreeIDAfterLoad then links the batch.
void CloneQVEntity(int32_t owner, const QVEntity& entity, std::vector<QVEntity*>& copies, GuidMap& guids,
                   bool cloneableAvailable);

}  // namespace qv::CoreFunction
