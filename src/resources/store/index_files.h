#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The two JSON files of the disk caches. One that is missing, empty or damaged reads as nothing; damage is logged, as
// is a failure to write.
namespace qv {

struct FileInfo {
    std::string FileName;  ///< In the cache's folder.
    std::string Md5;       ///< Always empty.
    std::string Name;      ///< The server name, and "&etc" after it for a texture.
};

struct FileIndex {
    std::vector<FileInfo> Files;
};

struct FileMappingInfo {
    std::string Key;    ///< A whole "qvlocal://" id.
    std::string Value;  ///< The server name under which its file was uploaded.
};

struct Local2ServerFiles {
    std::vector<FileMappingInfo> Mapping;
};

std::optional<FileIndex> ReadFileIndex(const std::filesystem::path& file);
void WriteFileIndex(const std::filesystem::path& file, const FileIndex& index);

std::optional<Local2ServerFiles> ReadLocal2ServerFiles(const std::filesystem::path& file);
/// False if it could not be written.
bool WriteLocal2ServerFiles(const std::filesystem::path& file, const Local2ServerFiles& files);

}  // namespace qv
