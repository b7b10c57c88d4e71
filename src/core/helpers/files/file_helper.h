#pragma once

#include <functional>

#include "core/helpers/files/path_text.h"
#include "engine/base/bytes.h"

/// File operations that log a failure and answer false or a default in place of throwing. Safe on any thread.
/// They trust their paths: join names from outside with SafeJoin first. Patterns are those of ContainsFileNamePatterns.
namespace qv::FileHelper {

bool ExistsFile(std::string_view path);
bool ExistsDirectory(std::string_view path);

/// Someone holds a lock on the file, or it cannot be opened.
bool IsFileInUse(std::string_view path);

/// The file has no zero byte. This one throws std::runtime_error if it cannot be read.
bool IsTextFile(std::string_view path);

/// In bytes; 0 if it is missing.
int64_t GetFileSize(std::string_view path);
int64_t GetDirectorySize(std::string_view path, const Patterns& ignorePatterns = {});

/// Makes the folder in which `path` lies.
bool CheckFolderPathWithAutoCreate(std::string_view path);

/// A failed write leaves what stood at the path.
bool WriteAllByUserPath(std::string_view path, std::string_view text);
bool WriteAllByteByUserPath(std::string_view path, ByteView bytes);
bool AppendByUserPath(std::string_view path, std::string_view text);
std::string ReadAllByUserPath(std::string_view path, std::string_view defaultValue = {});
Bytes ReadAllByteByUserPath(std::string_view path, Bytes defaultValue = {});

/// Copies a file, or a folder's files one by one. A missing source copies nothing and is no failure.
bool CopyFileByUserPath(std::string_view pathOld, std::string_view pathNew, const Patterns& ignorePatterns = {});

/// Moves a file or a folder to a path at which nothing stands yet.
bool MoveFileByUserPath(std::string_view pathSource, std::string_view pathDest);

/// Deletes a file, or a folder with all that it holds. A missing path is no failure.
bool DeleteByUserPath(std::string_view path);

/// Deletes the folder at or around `path` if the paths of all files below it contain one of the `ignored` texts, and
/// then its parents as far as the same holds for them.
bool DeleteEmptyFolder(std::string_view path, const Patterns& ignored = {});

/// Deletes the files below a folder whose paths contain one of the tags.
void DeleteFileByTag(std::string_view folder, const Patterns& tags);

/// The path under `FileDefine::persistentDataPath`, unless it contains that already.
std::string GetFullpath(std::string_view path);

inline bool WriteAllByPersistent(std::string_view path, std::string_view text) {
    return WriteAllByUserPath(GetFullpath(path), text);
}
inline bool WriteAllByteByPersistent(std::string_view path, ByteView bytes) {
    return WriteAllByteByUserPath(GetFullpath(path), bytes);
}
inline bool AppendByPersistent(std::string_view path, std::string_view text) {
    return AppendByUserPath(GetFullpath(path), text);
}
inline std::string ReadAllByPersistent(std::string_view path, std::string_view defaultValue = {}) {
    return ReadAllByUserPath(GetFullpath(path), defaultValue);
}
inline Bytes ReadAllByteByPersistent(std::string_view path, Bytes defaultValue = {}) {
    return ReadAllByteByUserPath(GetFullpath(path), std::move(defaultValue));
}
inline bool DeleteByPersistent(std::string_view path) {
    return DeleteByUserPath(GetFullpath(path));
}

/// What lies directly in a folder, by name. `wildcard` may hold "*" and "?"; an empty one matches everything.
std::vector<std::string> GetFiles(std::string_view folder, std::string_view wildcard = {});
std::vector<std::string> GetDirectories(std::string_view folder);

/// The files below a folder that pass the test: its own first, then each sub-folder's. Links to folders are not
/// followed.
std::vector<std::string> GetSeekPath(std::string_view folder, const std::function<bool(const std::string&)>& test);

/// Those that match a pattern, or with `ignorePattern` those that match none; all of them if there are no patterns.
std::vector<std::string> GetSeekPath(std::string_view folder, bool ignorePattern = false,
                                     const Patterns& patterns = {});

/// Two upper-case hexadecimal digits for each byte of a digest, in order.
std::string MD5ToStringArray(ByteView digest);
/// In upper-case hexadecimal; empty for a file that cannot be read.
std::string MD5FromByte(ByteView bytes);
inline std::string MD5FromString(std::string_view text) {
    return MD5FromByte(AsBytes(text));
}
std::string MD5FromFile(std::string_view path);

}  // namespace qv::FileHelper
