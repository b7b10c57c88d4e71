#include "core/helpers/files/file_helper.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/helpers/digest.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/base/unicode.h"
#include "engine/io/files.h"

namespace qv::FileHelper {
namespace {

namespace fs = std::filesystem;
using LogService::Log;

/// Always false.
bool Failed(std::string_view operation, std::string_view path, std::string_view reason) {
    Log("FileHelper {0} exception: path={1}\nerror message={2}", operation, path, reason);
    return false;
}

bool WriteWhole(std::string_view caller, std::string_view path, ByteView content) {
    if (!CheckFolderPathWithAutoCreate(path)) {
        return false;
    }
    if (!WriteFileAtomically(path, content)) {
        return Failed("write", path, "the file cannot be replaced");
    }
    Log("FileHelper {0} path={1}", caller, path);
    return true;
}

std::optional<Bytes> ReadWhole(std::string_view caller, std::string_view path) {
    auto bytes = ReadFile(path);
    if (!bytes && ExistsFile(path)) {
        Failed("read", path, "the file cannot be read");
    } else if (!bytes) {
        Log("FileHelper {0} error: not find path={1}", caller, path);
    }
    return bytes;
}

bool ContainsAny(std::string_view text, const Patterns& parts) {
    return std::ranges::any_of(parts, [&](std::string_view part) { return Contains(text, part); });
}

template <class Test>
std::vector<std::string> List(std::string_view folder, Test keep) {
    std::vector<std::string> paths;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error); !error && entry != fs::end(entry); entry.increment(error)) {
        if (keep(entry->path())) {
            paths.push_back(entry->path().string());
        }
    }
    if (error) {
        Log("FileHelper GetSeekPathBase catch a exception: e{0}: {1}", error.message(), folder);
    }
    std::ranges::sort(paths);
    return paths;
}

bool CopyOneFile(std::string_view pathOld, std::string_view pathNew) {
    if (!CheckFolderPathWithAutoCreate(pathNew)) {
        return false;
    }
    std::error_code error;
    fs::copy_file(pathOld, pathNew, fs::copy_options::overwrite_existing, error);
    if (error) {
        Log("FileHelper CopyFileByUserPathBase error: msg={0}\npathOld={1} pathNew={2}", error.message(), pathOld,
            pathNew);
    }
    return !error;
}

}  // namespace

bool ExistsFile(std::string_view path) {
    std::error_code ignored;
    return fs::is_regular_file(path, ignored);
}

bool ExistsDirectory(std::string_view path) {
    std::error_code ignored;
    return fs::is_directory(path, ignored);
}

bool IsFileInUse(std::string_view path) {
    if (!ExistsFile(path)) {
        return false;
    }
    const int file = open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return true;
    }
    const bool locked = flock(file, LOCK_EX | LOCK_NB) != 0;
    close(file);
    return locked;
}

bool IsTextFile(std::string_view path) {
    const auto bytes = ReadFile(path);
    if (!bytes) {
        throw std::runtime_error(fmt::format("cannot read {}", path));
    }
    return std::ranges::find(*bytes, 0) == bytes->end();
}

int64_t GetFileSize(std::string_view path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error) {
        Log("FileHelper GetFileSize error: missing path={0}", path);
    }
    return error ? 0 : static_cast<int64_t>(size);
}

int64_t GetDirectorySize(std::string_view path, const Patterns& ignorePatterns) {
    if (!ExistsDirectory(path)) {
        Log("FileHelper GetDirectorySize error: missing path={0}", path);
    }
    int64_t size = 0;
    for (const std::string& file : GetSeekPath(path, true, ignorePatterns)) size += GetFileSize(file);
    return size;
}

bool CheckFolderPathWithAutoCreate(std::string_view path) {
    const std::string folder = GetFolderNameByPath(path);
    if (folder.empty() || ExistsDirectory(folder)) {
        return true;
    }
    Log("FileHelper CheckFolderPathWithAutoCreate folder={0}", folder);
    std::error_code error;
    fs::create_directories(folder, error);
    return !error || Failed("write", path, error.message());
}

bool WriteAllByUserPath(std::string_view path, std::string_view text) {
    return WriteWhole("WriteAllByUserPath", path, AsBytes(text));
}

bool WriteAllByteByUserPath(std::string_view path, ByteView bytes) {
    return WriteWhole("WriteAllByteByUserPath", path, bytes);
}

bool AppendByUserPath(std::string_view path, std::string_view text) {
    if (!CheckFolderPathWithAutoCreate(path)) {
        return false;
    }
    std::ofstream file(fs::path(path), std::ios::binary | std::ios::app);
    file << text << std::flush;
    return file.good() || Failed("write", path, "the file cannot be extended");
}

std::string ReadAllByUserPath(std::string_view path, std::string_view defaultValue) {
    const auto bytes = ReadWhole("ReadAllByUserPath", path);
    return bytes ? DecodeTextFile(AsText(*bytes)) : std::string(defaultValue);
}

Bytes ReadAllByteByUserPath(std::string_view path, Bytes defaultValue) {
    return ReadWhole("ReadAllByteByUserPath", path).value_or(std::move(defaultValue));
}

bool CopyFileByUserPath(std::string_view pathOld, std::string_view pathNew, const Patterns& ignorePatterns) {
    Log("FileHelper CopyFileByUserPath \npathOld={0}\npathNew={1}", pathOld, pathNew);
    if (ExistsFile(pathOld)) {
        return CopyOneFile(pathOld, pathNew);
    }
    bool copiedAll = true;
    for (const std::string& file : GetSeekPath(pathOld, true, ignorePatterns)) {
        copiedAll &= CopyOneFile(file, ContactPath(pathNew, file.substr(pathOld.size())));
    }
    return copiedAll;
}

bool MoveFileByUserPath(std::string_view pathSource, std::string_view pathDest) {
    if (pathSource == pathDest) {
        LogService::LogWarning("FileHelper MoveFileByUserPath warning: is same path={0}", pathSource);
        return false;
    }
    const bool isFile = ExistsFile(pathSource);
    if (!isFile && !ExistsDirectory(pathSource)) {
        Log("FileHelper move error: not find source path={0}", pathSource);
        return false;
    }
    std::error_code error;
    if (fs::exists(pathDest, error)) {
        error = std::make_error_code(std::errc::file_exists);
    } else if (CheckFolderPathWithAutoCreate(pathDest)) {
        fs::rename(pathSource, pathDest, error);
    } else {
        return false;
    }
    if (error) {
        Log("FileHelper move error: msg={0}\npathSource={1} pathDest={2}", error.message(), pathSource, pathDest);
        return false;
    }
    Log("FileHelper MoveFileByUserPath {0}\npathSource={1}\npathDest={2}", isFile ? "file" : "directory", pathSource,
        pathDest);
    return true;
}

bool DeleteByUserPath(std::string_view path) {
    const bool isFolder = ExistsDirectory(path);
    std::error_code error;
    const auto removed = fs::remove_all(path, error);
    if (error) {
        return Failed("delete", path, error.message());
    }
    if (removed == 0) {
        LogService::LogWarning("FileHelper DeleteByUserPath warning: not find path={0}", path);
    } else {
        Log("FileHelper delete {0} path={1}", isFolder ? "directory" : "file", path);
    }
    return true;
}

bool DeleteEmptyFolder(std::string_view path, const Patterns& ignored) {
    std::string folder = GetFolderNameByPath(path);
    if (folder.ends_with(kSlash)) {
        folder.pop_back();
    }
    const auto counts = [&](const std::string& file) { return !ContainsAny(file, ignored); };
    if (folder.empty() || !GetSeekPath(folder, counts).empty()) {
        return true;
    }
    const bool deleted = DeleteByUserPath(folder);
    if (deleted && Contains(folder, kSlash)) {
        DeleteEmptyFolder(RemoveLastPathByLevel(folder, 1), ignored);
    }
    return deleted;
}

void DeleteFileByTag(std::string_view folder, const Patterns& tags) {
    if (tags.empty()) {
        Log("FileHelper DeleteFileByTag error: tag is empty");
        return;
    }
    const auto isTagged = [&](const std::string& file) { return ContainsAny(file, tags); };
    for (const std::string& file : GetSeekPath(folder, isTagged)) DeleteByUserPath(file);
}

std::string GetFullpath(std::string_view path) {
    const std::string& base = FileDefine::persistentDataPath;
    if (base.empty()) {
        Log("FileHelper getFulPath error: FileDefine.persistentDataPath is empty, please set it at first");
    }
    return Contains(path, base) ? std::string(path) : ContactPath(base, path);
}

std::vector<std::string> GetFiles(std::string_view folder, std::string_view wildcard) {
    const std::string pattern(wildcard.empty() ? "*" : wildcard);
    return List(folder, [&](const fs::path& path) {
        return ExistsFile(path.native()) && fnmatch(pattern.c_str(), path.filename().c_str(), FNM_NOESCAPE) == 0;
    });
}

std::vector<std::string> GetDirectories(std::string_view folder) {
    return List(folder, [](const fs::path& path) { return ExistsDirectory(path.native()); });
}

std::vector<std::string> GetSeekPath(std::string_view folder, const std::function<bool(const std::string&)>& test) {
    if (!ExistsDirectory(folder)) {
        return {};
    }
    std::vector<std::string> files = GetFiles(folder);
    std::erase_if(files, [&](const std::string& file) { return test && !test(file); });
    for (const std::string& subFolder : GetDirectories(folder)) {
        if (std::error_code ignored; !fs::is_symlink(subFolder, ignored)) {
            std::ranges::move(GetSeekPath(subFolder, test), std::back_inserter(files));
        }
    }
    return files;
}

std::vector<std::string> GetSeekPath(std::string_view folder, bool ignorePattern, const Patterns& patterns) {
    return GetSeekPath(folder, [&](const std::string& file) {
        return patterns.empty() || ContainsFileNamePatterns(file, patterns) != ignorePattern;
    });
}

std::string MD5ToStringArray(ByteView digest) {
    return ToUpper(ToHex(digest));
}

std::string MD5FromByte(ByteView bytes) {
    return ToUpper(Md5Hex(bytes));
}

std::string MD5FromFile(std::string_view path) {
    const auto digest = Md5HexOfFile(path);
    if (!digest && ExistsFile(path)) {
        Log("md5file() fail, error:cannot read {0}", path);
    }
    return ToUpper(digest.value_or(""));
}

}  // namespace qv::FileHelper
