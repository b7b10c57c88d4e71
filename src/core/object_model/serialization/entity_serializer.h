#pragma once

#include <filesystem>
#include <iosfwd>
#include <span>

#include "core/object_model/serialization/entity_batch.h"
#include "core/object_model/serialization/scene_file.h"
#include "core/scene_format/save_map_data.h"

/// Turns entities into scene and template files, and back. Main thread only; docs/scene-files.md has the format.
///
/// `owner` is the world to load into. `needResetGuidAndGoTree` gives every entity a fresh GUID and maps the references
/// among them; `resetJoint` does the same for welded assemblies. A record that names no class that can be made is
/// passed over. A load that fails leaves none of its entities behind.
namespace qv::QVEntitySerializer {

using SaveCallback = std::function<void(Bytes file)>;

/// The author of the map that was loaded last; every file that is written carries it.
std::string& AuthorID();

// Writing. What is deleted in the editor, or has no registered class, is left out together with its subtree.

/// The records in file order: with `recursion`, each entity is followed by its descendants, depth first.
EntityTemplateList MakeQVEntitySerializerTemplate(std::span<QVEntity* const> entities, bool recursion);
/// Appends the records of the entity's descendants, depth first in the order of their hierarchy; a child that gives
/// no record is left out with its subtree.
void MakeChildEntityTemplate(const QVEntity& entity, EntityTemplateList& templates);
/// The file; nothing when no entity gave a record.
std::optional<Bytes> EntityArrayToBytes(std::span<QVEntity* const> entities, bool recursion);

/// Writes exactly the listed entities, about a hundredth of them in each frame. `change` may be empty.
Task MakeEntityTemplateAsync(EntityList entities, LoadProgress change, SaveCallback fished);
/// The same, but a map that others will load has its union meshes uploaded first. A mesh whose upload fails stays in
/// the map.
Task EntityArrayToBytesAsync(EntityList entities, LoadProgress change, SaveCallback fished, SaveMapData saveMapData);

// Reading at once. Each returns the entities in stored order.

/// Never throws: a failure is logged and gives an empty list.
EntityList BytesToEntityArrayV3(int32_t owner, ByteView bytes, bool needResetGuidAndGoTree, bool resetJoint = true);
/// Reads the bare form. Throws DecodeError.
EntityList BytesToEntityArray(int32_t owner, ByteView bytes, bool needResetGuidAndGoTree, bool resetJoint = true);
/// Reads the whole of a stream, in the current form. Throws DecodeError, also when the stream cannot be read.
EntityList BytesToEntityArray(int32_t owner, std::istream& stream, bool needResetGuidAndGoTree, bool resetJoint = true);
/// Makes the entities of decoded records. Throws DecodeError.
EntityList LoadEntities(int32_t owner, bool needResetGuidAndGoTree, const EntityTemplateList& templates,
                        bool resetJoint = true);
/// A new copy of a built-in template, its top first; empty, with a log line, when there is none.
EntityList LoadEntitesFromFile(int32_t owner, const std::string& fileName, bool neadResetGuid = true);

// Reading over several frames. The callback runs exactly once, unless the task is stopped.

/// Makes 15 entities in each frame.
Task AsyncBytesToEntityArrayV3(int32_t owner, Bytes bytes, bool needResetGuidAndGoTree, LoadCallback callback);
/// The same for the bare form.
Task AsyncBytesToEntityArray(int32_t owner, Bytes bytes, bool needResetGuidAndGoTree, LoadCallback callback);
/// Loads a map file, whose form follows from `AppConst().CurEntityVersion`, and notes its author. Both callbacks may be
/// empty.
Task BytesToEntityArray(int32_t owner, std::filesystem::path filePath, bool needResetGuidAndGoTree,
                        LoadProgress schedule, LoadCallback action, bool resetJoint = true);

/// The mesh file of a union mesh's text, as the mesh is uploaded. Throws DecodeError.
Bytes UnionMeshFile(std::string_view base64Data);

/// The bits of the older 32-bit presence mask.
inline constexpr uint8_t TAGLENGTH = 32;
/// The bits of a presence mask.
inline constexpr uint8_t TAGLENGTH64 = 64;

/// 2 to the power n, by doubling: 0 from n = 64 on, as the doubling runs out of bits.
int64_t CountN(uint8_t n);
/// Whether a mask has the key. A key that no mask can hold counts as present; one above TAGLENGTH64 is logged.
bool GetPropertyTagValue64(int64_t tag, uint8_t index);
/// The same on the older 32-bit mask, widened with its sign: a key from 32 to 63 is present when the mask is negative.
bool GetPropertyTagValue(int32_t tag, uint8_t index);

}  // namespace qv::QVEntitySerializer
