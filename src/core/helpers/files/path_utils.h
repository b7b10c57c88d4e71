#pragma once

#include <filesystem>
#include <string>

#include "engine/base/bytes.h"

namespace qv {

/// The folders under the data folder that several areas share. Asking for one does not make it, unless noted. Unless
/// noted, the operations throw std::filesystem::filesystem_error.
namespace PathUtils {

std::filesystem::path MyGameScenePath();    ///< The player's own maps.
std::filesystem::path LuaScriptTempPath();  ///< One for each running process; ends with a slash.
std::filesystem::path MyGameUnionCachePath();
std::filesystem::path TeamEditorLuaTempPath();
std::filesystem::path ScreenShotCachePath();            ///< Made if it is missing.
std::filesystem::path TeleportSavetempotatyDataPath();  ///< What is carried over a teleport, by game id.
std::filesystem::path FontDataPath();

/// The content folder, ending with a slash.
std::filesystem::path GetStreamingReadPath();

/// The scene that the editor hands to a second instance; differs by process and user once someone has logged in.
std::string GameTempSceneName();

/// The current user's folder for the scripts of an editing team, made if it is missing.
std::filesystem::path GetTELuaTempPath(int64_t teamId);

/// Logs a failure.
void DeleteTELuaPathByTeamId(int64_t teamId);

/// Copies all that `source` holds into `target`, over files of the same name. Logs a failure; what was copied stays.
void CopyDir_Replace(const std::filesystem::path& source, const std::filesystem::path& target);

/// The same, and an existing target other than MyGameScenePath gets an empty sibling that is named as its copy.
void CopyDir(const std::filesystem::path& source, const std::filesystem::path& target);

/// Empties the folder, if it exists, and removes it too if `isDeleteDir` is set.
void DeleteDir(const std::filesystem::path& folder, bool isDeleteDir);

/// Renames one of the player's maps: its folder, and the file in it that has the folder's name. Throws
/// std::invalid_argument for a name that leads out of MyGameScenePath.
void ReMapFileName(std::string_view oldName, std::string_view newName);

/// Moves a file if it exists and the target does not.
void MovetoName(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace PathUtils

namespace FileUtil {

/// The file's bytes in a shared buffer that the next call overwrites. Throws std::runtime_error if it cannot be read.
ByteView ReadFileBytesMainThread(const std::filesystem::path& file);

}  // namespace FileUtil

}  // namespace qv
