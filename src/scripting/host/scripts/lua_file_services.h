#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/object_model/event_service.h"

namespace qv {

class QVEntity;

/// In the editor, every script of the server world is mirrored as a file, so that an outside text editor can open and
/// change it: "SPT_<GUID>/<name>.lua" in a folder of this process. A script is written once it has loaded, and its
/// file follows it when it is renamed. While a team edits the map, each script also has a copy in the team's folder
/// that holds the code as the team last had it. What the outside editor changed is taken back before a save.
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

    /// Takes into the scripts of the server world what an outside editor has changed in their files since they were
    /// written, and gives files that nobody changed the scripts' code as it is now. Returns how many were taken.
    int TakeEditedFiles();

    static std::string GetLuaScriptPath(int32_t guid);
    /// Where the team's copy of a script lies: the team's folder, "SPT_" and the GUID, the name and ".lua". Empty
    /// while no team edits the map.
    std::filesystem::path GetTELuaFileFullPath(std::string_view guid, std::string_view name) const;
    /// A file of the team's folder: "TEAM/FOLDER/FILE". Empty while no team edits the map.
    std::filesystem::path GetTELuaFileFullPathByFolder(std::string_view folder, std::string_view fileName) const;
    /// Whether both files exist and their texts differ.
    static bool CompareTELuaFile(const std::filesystem::path& path, const std::filesystem::path& teLuaFullPath);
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
    /// Writes the file of this process and the team's copy of a script that the team is loading or editing.
    void SaveForTeam(QVEntity& entity);
    /// Gives the team's copy the script's new name.
    void RenameTeamCopy(const QVEntity& entity, std::string_view oldName);
    /// Remembers the text that a script's file has been given.
    void Gave(int32_t guid, std::string_view text);
    /// Moves the file, replacing what has the new name. False, and logged, when it cannot.
    static bool Move(const std::filesystem::path& from, const std::filesystem::path& to);
    /// Tells whoever follows the files, an outside script editor, that a file has moved.
    static void Moved(const std::filesystem::path& from, const std::filesystem::path& to);

    std::filesystem::path _scenePath;
    QVEventService::Registration saves_, renames_;
    /// The digest of what each script's file was given last, by GUID, to tell an outside editor's changes.
    std::unordered_map<int32_t, std::string> given_;
};

}  // namespace qv
