#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The JSON files of the disk caches and the list of preset files. One that is missing, empty or damaged reads as
// nothing; damage is logged, as is a failure to write.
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

/// A preset file: its name and the MD5 hex text of its current content, by which a cached copy is judged.
struct GmUploadInfo {
    std::string Name;
    std::string Md5;
};

/// The list of preset files.
struct GmUploadFile {
    std::vector<GmUploadInfo> infos;
};

std::optional<FileIndex> ReadFileIndex(const std::filesystem::path& file);
void WriteFileIndex(const std::filesystem::path& file, const FileIndex& index);

std::optional<Local2ServerFiles> ReadLocal2ServerFiles(const std::filesystem::path& file);
/// False if it could not be written.
bool WriteLocal2ServerFiles(const std::filesystem::path& file, const Local2ServerFiles& files);

std::optional<GmUploadFile> ReadGmUploadFile(const std::filesystem::path& file);

}  // namespace qv
