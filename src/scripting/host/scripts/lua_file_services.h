#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/object_model/event_service.h"

namespace qv {

class QVEntity;

/// In the editor, every script of the server world is mirrored as a file, so that an outside text editor can open and
/// change it: "SPT_<GUID>/<name>.lua" in a folder of this process. A script is written once it has loaded, and its
/// file follows it when it is renamed.
class LuaFileServices {
public:
    static LuaFileServices& Singleton();

    static constexpr std::string_view LuaFolderPrefix = "SPT_";
    /// The longest path, in characters, that is read or written.
    static constexpr size_t MaxFilePath = 260;
    /// What `readAllText` gives for a file that cannot be read.
    static constexpr std::string_view kUnreadable = "$$QUOVALE$$";

    /// Makes the folder and follows the scripts of the server world.
    void Init();
    void UnInit();

    /// Writes a script that has loaded, or gives its existing file the script's name.
    void SaveLuaScript(QVEntity& entity);
    /// Gives the script's file its new name. When that fails the file and the script's path stay as they were.
    void ReNameLuaScript(QVEntity& entity);

    static std::string GetLuaScriptPath(int32_t guid);
    bool CheckScriptExist(int32_t guid) const;
    /// The folder of this process, with a trailing separator; empty before `Init`.
    const std::filesystem::path& GetFileRealePath() const { return _scenePath; }
    /// Deletes the folder and everything in it.
    void RemoveDirectory();

    /// The file's text; `kUnreadable`, logged, when it is missing or its path is too long. Without the ".lua".
    std::string readAllText(const std::filesystem::path& path) const;
    /// Writes the text unless the file exists or the path is too long. Without the ".lua".
    bool writeAllText(const std::filesystem::path& path, std::string_view text) const;
    void deleteFile(const std::filesystem::path& path) const;

    /// A script's name as the name of its file, without the ".lua": separators and control characters become "_",
    /// and a name that would be empty or step out of the folder gets a "_" in front.
    static std::string FileNameOf(std::string_view name);

private:
    std::filesystem::path FileOf(int32_t guid, std::string_view name) const;
    /// Moves the file, replacing what has the new name. False, and logged, when it cannot.
    static bool Move(const std::filesystem::path& from, const std::filesystem::path& to);

    std::filesystem::path _scenePath;
    QVEventService::Registration saves_, renames_;
};

}  // namespace qv
