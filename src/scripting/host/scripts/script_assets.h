#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/object_model/properties/shared_text.h"

namespace qv {

class QVBaseLuaScript;

/// The sources of a map's scripts by asset id, which is the MD5 of the source. They are kept beside the map in its
/// ".script" file, one "id|Base64" a line. The table outlives a map.
namespace ScriptAssets {

/// Adds the entries of `folder`/`mapName`.script, if that exists; of a repeated id the first stays. An empty folder
/// empties the table instead. A line without "|" throws DecodeError, and what came before it stays.
void InitLuaScriptAssets(const std::filesystem::path& folder, std::string_view mapName);

/// Empty for an unknown id. Throws DecodeError if the entry is not Base64. Scripts that ask for the same entry while
/// one of them still holds it get the one decoded copy.
SharedText GetLuaCodeByAssetId(const std::string& id);

/// Enters the source and returns its id.
std::string SaveLuaScriptToAsset(std::string_view code);
/// The same for a script, but takes the source from the editing team's file if there is one.
std::string SaveLuaScriptToAssetForTE(const QVBaseLuaScript& script);

/// In the editor: has every script enter its source anew, and gives the table as a ".script" file holds it.
std::string AssetFileText(bool isTeamEditing);
/// The same, written to `path` + ".script".
/// Throws std::runtime_error if that fails; the old file is then untouched.
void SaveAssetToFile(std::filesystem::path path, bool isTeamEditing);

}  // namespace ScriptAssets
}  // namespace qv
