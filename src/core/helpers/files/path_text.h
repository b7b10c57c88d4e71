#pragma once

#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "core/helpers/files/file_define.h"

namespace qv {

/// Paths as texts; `flag` is the separator. Only two of these look at the disk, as they say.
namespace FileHelper {

using Patterns = std::vector<std::string_view>;

inline constexpr std::string_view kSlash = FileDefine::PATH_FLAG_SPLIT;

/// Joins with one separator between.
std::string ContactPath(std::string_view first, std::string_view second, std::string_view flag = kSlash);

/// Up to and including the last separator, or the path itself if it is a folder on disk.
std::string GetFolderNameByPath(std::string_view path, std::string_view flag = kSlash);

/// "a/b.txt" and "c" give "a/c/b.txt". A folder on disk, or a path without a dot, has the new folder appended.
std::string AddFolderNameByPath(std::string_view path, std::string_view newFolder, std::string_view flag = kSlash);

std::string GetLastFileName(std::string_view path, bool isKeepExtension = true, std::string_view flag = kSlash);
std::string ReplaceLastFileName(std::string_view path, std::string_view newFileName);

/// The last `pathLevel` components; those before the last one lose their extensions.
std::string GetLastFileNameLevel(std::string_view path, bool isKeepExtension, int pathLevel,
                                 std::string_view flag = kSlash);

/// The number of separators.
int GetPathLevel(std::string_view path, std::string_view flag = kSlash);

/// Cuts off the last components, but never the first.
std::string RemoveLastPathByLevel(std::string_view path, int pathLevel, std::string_view flag = kSlash);

/// Removes the components that contain `find`. If the first one does, it stays, and so do those in the middle.
std::string RemoveSubStringByFind(std::string_view path, std::string_view find, char flag = '/');

bool HasFileNameExtension(std::string_view path);

/// All of it: "tar.gz" for "a/b.tar.gz".
std::string GetFilNameExtension(std::string_view path);

/// The last extension, or all of them.
std::string RemoveExtension(std::string_view path);
std::string RemoveAllExtentsion(std::string_view path);
std::string ReplaceLastExtension(std::string_view path, std::string_view extension);
std::string ReplaceAllExtension(std::string_view path, std::string_view extension);

/// Appends each extension, with a dot where one is needed, that the path does not contain yet.
std::string AddExtensions(std::string_view path, const Patterns& extensions);

/// Puts the tag before the extensions, unless the file's name contains it already.
std::string AddFileNameTag(std::string_view path, std::string_view tag);

/// "*text*" matches anywhere in the name; any other pattern matches its end.
bool ContainsFileNamePatterns(std::string_view fileName, const Patterns& patterns);

/// With its dot.
std::string_view GetExtension(FileDefine::FileExtension kind);

/// "12 B", "3 KB", "1.5 MB": only megabytes and gigabytes have decimals.
std::string GetFileSizeFormatString(int64_t size, int roundCount);

/// The character can be part of a decimal number.
constexpr bool isNumber(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '-';
}

/// The caller's source file, as the compiler was given it, with "/" separators; empty, logged, when it has none.
std::string GetCurrentSourceFilePath(std::source_location caller = std::source_location::current());
/// The folder of the caller's source file, as the compiler was given it.
std::string GetCurrentSourceFolderPath(std::source_location caller = std::source_location::current());

}  // namespace FileHelper

namespace GlobalParams {

inline constexpr std::string_view DATA_SAVE_EXTENSIONS = "sdata";
inline constexpr std::string_view SIGN_FLAG = "@@";

/// The part of the caller's source folder that comes before "/Scripts"; empty if there is none.
std::string GetPlexoFrameworkRootPath(std::source_location caller = std::source_location::current());
std::string GetPlexoEditorResourcesPath(std::source_location caller = std::source_location::current());

}  // namespace GlobalParams

}  // namespace qv
