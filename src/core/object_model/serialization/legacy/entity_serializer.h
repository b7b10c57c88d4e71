#pragma once

#include <filesystem>
#include <typeinfo>

#include "core/object_model/serialization/entity_batch.h"
#include "core/scene_format/legacy/file_version.h"
#include "engine/base/bytes.h"
#include "engine/tasks/task.h"

namespace qv {
class QVEntity;
namespace legacy {
struct EntityTemplate;
struct Record;
}  // namespace legacy
}  // namespace qv

/// Loads scenes and templates of the older format into the world `owner`.
///
/// `needResetGuidAndGoTree` gives every entity a fresh GUID and maps the references among them; `resetJoint` does the
/// same for welded assemblies. A template that names no class that can be made is passed over. A load that fails leaves
/// none of its entities behind.
namespace qv::EntitySerializer {

/// Loads at once and returns the entities in stored order. Throws DecodeError.
EntityList BytesToEntityArray(int32_t owner, ByteView data, bool needResetGuidAndGoTree, bool resetJoint);

/// Decodes when it is started and makes all entities a frame later. Without fresh GUIDs they only note their parents.
Task AsyncBytesToEntityArray(int32_t owner, Bytes data, bool needResetGuidAndGoTree, LoadCallback callback);

/// Loads a map file, a hundredth of its templates at the end of each frame. Both callbacks may be empty.
Task BytesToEntityArray(int32_t owner, std::filesystem::path filePath, bool needResetGuidAndGoTree,
                        LoadProgress schedule, LoadCallback action, bool resetJoint);

/// Whether one of the template's records is of exactly this kind, not of one derived from it.
bool isCurType(const legacy::EntityTemplate& stored, const std::type_info& kind);
/// Hands one record to the entity to turn into its component; nothing unless both are given.
void AddOneComponent(QVEntity* entity, const legacy::Record* record);

}  // namespace qv::EntitySerializer
