#pragma once

#include <filesystem>
#include <string>

#include "engine/tasks/task.h"

namespace qv {

/// A map as a room names it.
struct MapSource {
    /// Of the archive, on the content server and on the disk; also of its folder and of the scene file in that.
    std::string mapFile;
    /// For the log.
    std::string mapName;
    /// In lower case. Without one, an archive on the disk is taken unchecked and none is downloaded.
    std::string mapMD5;
};

/// The folder under the data folder that holds the map archives: a room server keeps its own.
std::string_view SceneFolderName();

/// Where the archive of that name lies unpacked.
std::filesystem::path UnpackedMapFolder(const std::string& mapFile);

/// Whether unpacking a map keeps the archive entry of that path: one whose file name has no extension, as the scene's
/// has none, or the extension of a file that loading reads.
bool IsUsedByTheMap(std::string_view entry);

/// Throws std::invalid_argument, naming `what`, unless `name` is exactly one step of a path and stays in its folder.
void RequirePlainFileName(std::string_view name, std::string_view what);

/// Removes what the downloads and unpacks of killed processes left beside the archives and the unpacked maps. The
/// program does so at its start and before each map that it fetches.
void RemoveAbandonedMapWork();

/// Puts a copy of an archive where downloaded ones lie, under the name `mapFile`, without reading it into memory.
void InstallArchive(const std::filesystem::path& file, const std::string& mapFile);

/// Removes what fetching the map made of it, after a load that failed: its folder, and its archive unless it has no
/// MD5 (an archive that could not be fetched again).
void DiscardMap(const MapSource& source);

/// Gives the folder in which the map lies unpacked, after downloading, checking and unpacking it as far as needed.
/// Throws when there is no way left to get it; a map that does not unpack is discarded first. Only the files that
/// loading reads are unpacked, and what killed processes left beside them is removed on the way.
TaskOf<std::filesystem::path> FetchMap(MapSource source);

}  // namespace qv
