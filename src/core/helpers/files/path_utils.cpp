#include "core/helpers/files/path_utils.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <fstream>
#include <set>

#include "core/helpers/digest.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"

namespace qv {

namespace fs = std::filesystem;

namespace PathUtils {
namespace {

constexpr std::string_view kScriptFolderPrefix = "ScriptFolder_";

fs::path Made(fs::path folder) {
    fs::create_directories(folder);
    return folder;
}

fs::path Inside(const fs::path& folder, std::string_view name) {
    if (auto path = SafeJoin(folder, name)) {
        return std::move(*path);
    }
    throw std::invalid_argument(fmt::format("\"{}\" is no name inside {}", name, folder.string()));
}

fs::path TeamFolder(int64_t teamId) {
    return Inside(TeamEditorLuaTempPath(), (fs::path(AppConst().UserId) / std::to_string(teamId)).string());
}

}  // namespace

fs::path MyGameScenePath() {
    return DataFolder() / "Scene_MyGame";
}

fs::path LuaScriptTempPath() {
    // Each process's copies of the scripts it edits last as long as the process: its own folders go when it ends,
    // and those of ended processes, which a crash or a kill left, when the next one first asks for its own.
    struct Folders {
        std::set<fs::path> made;
        ~Folders() {
            std::error_code ignored;
            for (const fs::path& folder : made) {
                fs::remove_all(folder, ignored);
                fs::remove(folder.parent_path(), ignored);  // Only if no other process has one.
            }
        }
    };
    static Folders folders;
    const fs::path parent = DataFolder() / "ScriptFolder";
    fs::path own = parent / fmt::format("ScriptFolder_{}", getpid());
    if (folders.made.insert(own).second) {
        std::error_code error;
        std::error_code ignored;
        for (const fs::directory_entry& entry : fs::directory_iterator(parent, error)) {
            const std::string name = entry.path().filename().string();
            pid_t maker = 0;
            const auto parsed = std::from_chars(name.data() + std::min(name.size(), kScriptFolderPrefix.size()),
                                                name.data() + name.size(), maker);
            const bool isScriptFolder = name.starts_with(kScriptFolderPrefix) && parsed.ec == std::errc() &&
                                        parsed.ptr == name.data() + name.size() && maker > 0;
            if (isScriptFolder && maker != getpid() && kill(maker, 0) != 0 && errno == ESRCH) {
                fs::remove_all(entry.path(), ignored);
            }
        }
    }
    return own / "";
}

fs::path MyGameUnionCachePath() {
    return DataFolder() / "Scene_MyGameUnionCache";
}

fs::path TeamEditorLuaTempPath() {
    return DataFolder() / "Script_TeamEditorTemp";
}

fs::path ScreenShotCachePath() {
    return Made(DataFolder() / "ScreenShotCachePath");
}

fs::path TeleportSavetempotatyDataPath() {
    return DataFolder() / "Scene_TeleportTemporaryPath";
}

fs::path FontDataPath() {
    return DataFolder() / "FontDataPath";
}

fs::path GetStreamingReadPath() {
    return ContentFolder() / "";
}

std::string GameTempSceneName() {
    LogService::Log("{0}", getpid());
    const std::string& user = AppConst().UserId;
    return user.empty() ? "tempScence" : fmt::format("tempScence_{}_{}", getpid(), Md5Hex(user));
}

fs::path GetTELuaTempPath(int64_t teamId) {
    return Made(TeamFolder(teamId));
}

void DeleteTELuaPathByTeamId(int64_t teamId) {
    try {
        fs::remove_all(TeamFolder(teamId));
    } catch (const std::exception& failure) {
        LogService::LogError("DeleteTELuaPath failed !!! {0}", failure.what());
    }
}

void CopyDir_Replace(const fs::path& source, const fs::path& target) {
    try {
        // Listed before the target is made, which may lie inside the source.
        const std::vector<fs::path> entries(fs::directory_iterator(source), {});
        fs::create_directories(target);
        for (const fs::path& entry : entries) {
            if (!fs::is_directory(entry)) {
                fs::copy_file(entry, target / entry.filename(), fs::copy_options::overwrite_existing);
            } else if (!fs::equivalent(entry, target)) {
                CopyDir_Replace(entry, target / entry.filename());
            }
        }
    } catch (const fs::filesystem_error& failure) {
        LogService::LogException(failure);
    }
}

void CopyDir(const fs::path& source, const fs::path& target) {
    std::error_code ignored;
    if (fs::is_directory(target, ignored) && target != MyGameScenePath()) {
        fs::create_directory(target.string() + "(副本)", ignored);
    }
    CopyDir_Replace(source, target);
}

void DeleteDir(const fs::path& folder, bool isDeleteDir) {
    if (!fs::is_directory(folder)) {
        return;
    }
    for (const fs::path& entry : fs::directory_iterator(folder)) fs::remove_all(entry);
    if (isDeleteDir) {
        fs::remove(folder);
    }
}

void ReMapFileName(std::string_view oldName, std::string_view newName) {
    const fs::path from = Inside(MyGameScenePath(), oldName);
    const fs::path to = Inside(MyGameScenePath(), newName);
    if (from != to && fs::is_directory(from)) {
        fs::rename(from, to);
        MovetoName(to / from.filename(), to / to.filename());
    }
}

void MovetoName(const fs::path& from, const fs::path& to) {
    if (fs::is_regular_file(from) && !fs::exists(to)) {
        fs::rename(from, to);
    }
}

}  // namespace PathUtils

ByteView FileUtil::ReadFileBytesMainThread(const fs::path& file) {
    constexpr size_t kFirstBufferSize = 1024 * 1024;
    static Bytes buffer(kFirstBufferSize);
    const size_t size = fs::file_size(file);
    // Grown in whole steps, so that files of slowly growing sizes do not each make a new buffer.
    constexpr size_t kGrowthStep = 1024;
    if (size > buffer.size())
        buffer.resize(buffer.size() + (size - buffer.size() + kGrowthStep - 1) / kGrowthStep * kGrowthStep);
    if (!std::ifstream(file, std::ios::binary)
             .read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(size))) {
        throw std::runtime_error("cannot read " + file.string());
    }
    return {buffer.data(), size};
}

}  // namespace qv
