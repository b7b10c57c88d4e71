#pragma once

#include <span>

#include "core/object_model/serialization/entity_batch.h"
#include "resources/formats/entity_record.h"

namespace qv {

/// A resource file of the entities and their descendants.
Bytes WriteEntityData(std::span<QVEntity* const> entities, EAssetType resType = EAssetType::Model);

/// Makes the record's entities now, in the world that is shown and with fresh GUIDs. A damaged record of the current
/// version gives none; one of an older version throws DecodeError.
EntityList ReadEntity(const EntityRecord& record);

/// Makes them over several frames.
Task VersionControl(int32_t owner, const EntityRecord& record, LoadCallback callback);

namespace ShopResImport {

/// Loads a model and hands over its first entity, or null. With `isShow` that is put under the world's workspace.
void CreatEntityByShop(int32_t owner, const std::string& assetId, std::function<void(QVEntity*)> onCreate, bool isShow);

}  // namespace ShopResImport
}  // namespace qv
