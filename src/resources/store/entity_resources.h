#pragma once

#include <span>

#include "core/object_model/serialization/entity_batch.h"
#include "resources/formats/entity_record.h"

namespace qv {

/// An entity record of the entities and their descendants, in the current version. No entity still gives the bytes of
/// a scene file without entities.
void WriteEntity(BinaryWriterEx& writer, std::span<QVEntity* const> entities);
/// A resource file of the entities and their descendants.
Bytes WriteEntityData(std::span<QVEntity* const> entities, EAssetType resType = EAssetType::Model);

/// Makes the record's entities now, in the world that is shown and with fresh GUIDs. A damaged record of the current
/// version gives none; one of an older version throws DecodeError. Entity bytes of length 0, which files once held for
/// no entity, give none.
EntityList ReadEntity(const EntityRecord& record);

/// What `ReadEntity` made from a record, and the scene file bytes it made them from.
struct ReadEntityResult {
    EntityList entities;
    Bytes entityBytes;
};
/// Reads an entity record and makes its entities. Throws DecodeError for a record cut short.
ReadEntityResult ReadEntity(BinaryReaderEx& reader);

/// Makes them over several frames.
Task VersionControl(int32_t owner, const EntityRecord& record, LoadCallback callback);

namespace ShopResImport {

/// Loads a model and hands over its first entity, or null. With `isShow` that is put under the world's workspace.
void CreatEntityByShop(int32_t owner, const std::string& assetId, std::function<void(QVEntity*)> onCreate, bool isShow);

}  // namespace ShopResImport
}  // namespace qv
