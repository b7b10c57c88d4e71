/*
 * Mirrors the code of the server's scripts in .lua files, one folder per GUID, so that an outside
 * editor can change them, and takes the changes back. Init sets the root folder and listens for
 * save and rename events; until then the root is empty and most methods do nothing. The
 * component's FileName says under which name the file lies, and given_ keeps the MD5 of the text
 * last handed over, by which TakeEditedFiles tells an edit of the file from a change of the code.
 * While a team edits the map, a second copy in the team's folder is kept in step.
 */
#include "scripting/host/scripts/lua_file_services.h"

#include "core/helpers/digest.h"
#include "core/helpers/files/path_utils.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/log_service.h"
#include "engine/base/unicode.h"
#include "engine/io/files.h"
#include "scripting/host/script_hooks.h"
#include "scripting/host/scripts/script_entities.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using LogService::Log;
using LogService::LogError;
using LogService::LogWarning;

// FileOf gives paths without this extension, and readAllText, writeAllText and deleteFile add it
// themselves. Rewrite, Move and the team's paths work with the full file name. Mixing the two
// would give "Door.lua.lua".
constexpr std::string_view kExtension = ".lua";

QVBaseLuaScript* ScriptOf(QVEntity* entity) {
    return dynamic_cast<QVBaseLuaScript*>(entity);
}

// Takes a path without the extension and counts its 4 bytes in: 100 bytes count as 104.
bool TooLong(const fs::path& path) {
    return path.string().size() + kExtension.size() > LuaFileServices::MaxFilePath;
}

// The extension is appended as text because a script's name may hold dots: "Door.v2" becomes
// "Door.v2.lua", where replace_extension would give "Door.lua".
fs::path WithExtension(const fs::path& path) {
    return fs::path(path.string() + std::string(kExtension));
}

bool TeamIsEditing() {
    const ScriptHostHooks& hooks = ScriptHostHooks::Get();
    return hooks.isTeamMapLoading() || hooks.isTeamPlaying();
}

/// A file's text as it is read for comparing and taking, without a byte-order mark.
std::optional<std::string> TextOf(const fs::path& file) {
    std::optional<std::string> text = ReadTextFile(file);
    // A byte-order mark that an outside editor adds must not count as an edit when the hashes are
    // compared.
    if (text) text = DecodeTextFile(*text);
    return text;
}

/// Replaces a file's text, making its folder; false, and logged, when it cannot.
bool Rewrite(const fs::path& file, std::string_view text) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    // The file name already has its extension here, so its size is compared as it is. Nothing is
    // written if the folder failed or the path is too long.
    if (!error && file.string().size() <= LuaFileServices::MaxFilePath && WriteFileAtomically(file, text)) return true;
    LogWarning("Please make sure that the current editing scirpt is closed \n {0}", file.string());
    return false;
}

}  // namespace

LuaFileServices& LuaFileServices::Singleton() {
    static LuaFileServices services;
    return services;
}

void LuaFileServices::Init() {
    _scenePath = PathUtils::LuaScriptTempPath();
    std::error_code error;
    fs::create_directories(_scenePath, error);
    // A failure is only logged and the root stays set, because each save tries to make its folder
    // again, parents included.
    if (error) LogWarning("The script folder {0} cannot be made: {1}", _scenePath.string(), error.message());
    saves_ = QVEventService::RegisterCallBack(SERVER_OWNER, EventTypeSaveLuaScript, [this](QVEntity* entity, auto&) {
        if (entity) SaveLuaScript(*entity);
    });
    renames_ =
        QVEventService::RegisterCallBack(SERVER_OWNER, EventTypeLuaScriptChangeName, [this](QVEntity* entity, auto&) {
            if (entity) ReNameLuaScript(*entity);
        });
    ScriptHostHooks::Get().teamScriptFile = [this](const QVEntity& script) {
        return GetTELuaFileFullPath(std::to_string(script.GetGuid()), script.Name());
    };
}

void LuaFileServices::UnInit() {
    QVEventService::RemoveCallBack(saves_);
    QVEventService::RemoveCallBack(renames_);
    // The hook held this object's paths; the empty path that replaces it means that there is no
    // team copy. _scenePath is kept, so RemoveDirectory still works after this.
    ScriptHostHooks::Get().teamScriptFile = [](const QVEntity&) { return fs::path(); };
    given_.clear();
}

fs::path LuaFileServices::GetTELuaFileFullPath(std::string_view guid, std::string_view name) const {
    return GetTELuaFileFullPathByFolder(std::string(LuaFolderPrefix) + std::string(guid),
                                        FileNameOf(name) + std::string(kExtension));
}

fs::path LuaFileServices::GetTELuaFileFullPathByFolder(std::string_view folder, std::string_view fileName) const {
    const int64_t team = ScriptHostHooks::Get().teamId();
    // Callers read the empty path as "no team copy" and leave that part out. A folder that cannot
    // be made gives the same answer below.
    if (team == 0) return {};
    try {
        return PathUtils::GetTELuaTempPath(team) / folder / fileName;
    } catch (const fs::filesystem_error& failure) {
        LogWarning("The team's script folder cannot be made: {0}", failure.what());
        return {};
    }
}

bool LuaFileServices::CompareTELuaFile(const fs::path& path, const fs::path& teLuaFullPath) {
    const std::optional<std::string> mine = TextOf(path);
    const std::optional<std::string> team = mine ? TextOf(teLuaFullPath) : std::nullopt;
    // True means that the texts differ, not that they match. If either file cannot be read, the
    // answer is false.
    return team && Md5Hex(*mine) != Md5Hex(*team);
}

void LuaFileServices::Gave(int32_t guid, std::string_view text) {
    // To be called whenever file and code have been brought together; with a stale hash,
    // TakeEditedFiles would take the editor's own text for an outside edit.
    given_[guid] = Md5Hex(text);
}

std::string LuaFileServices::GetLuaScriptPath(int32_t guid) {
    // The folder's name alone; callers put it under _scenePath.
    return std::string(LuaFolderPrefix) + std::to_string(guid);
}

bool LuaFileServices::CheckScriptExist(int32_t guid) const {
    return !_scenePath.empty() && fs::is_directory(_scenePath / GetLuaScriptPath(guid));
}

std::string LuaFileServices::FileNameOf(std::string_view name) {
    std::string plain;
    for (const char c : name) {
        // As a signed char, the bytes of non-ASCII UTF-8 letters would be negative and fall below
        // 0x20; unsigned, they stay as they are.
        const auto byte = static_cast<unsigned char>(c);
        plain += byte < 0x20 || byte == 0x7f || c == '/' || c == '\\' || c == ':' ? '_' : c;
    }
    // An empty name needs at least one character, and "." or ".." would name a folder. So "" gives
    // "_", ".." gives "_..", and "a/b:c" has become "a_b_c" above. Two names may give the same
    // result, but each script has its own folder.
    if (plain.empty() || plain.starts_with('.')) plain.insert(plain.begin(), '_');
    return plain;
}

fs::path LuaFileServices::FileOf(int32_t guid, std::string_view name) const {
    return _scenePath / GetLuaScriptPath(guid) / FileNameOf(name);
}

void LuaFileServices::SaveLuaScript(QVEntity& entity) {
    QVBaseLuaScript* script = ScriptOf(&entity);
    // IsWrite marks a script that has been through here, so later save events leave it alone; from
    // then on TakeEditedFiles keeps file and code in step.
    if (!script || _scenePath.empty() || script->LuaScript.IsWrite) return;
    if (TeamIsEditing()) return SaveForTeam(entity);
    QVLuaScriptComponent& component = script->LuaScript;
    const fs::path folder = _scenePath / GetLuaScriptPath(entity.GetGuid());
    const fs::path file = FileOf(entity.GetGuid(), entity.Name());
    if (fs::is_directory(folder)) {
        component.FileName = entity.Name();
        component.IsWrite = true;
        // The file of an earlier load keeps its text, which is taken at the next save if it is not the code's.
        Gave(entity.GetGuid(), component.LuaCode().Text());
        std::error_code error;
        // Only the first entry is looked at, as the folder is meant to hold one file. If it is
        // "Old.lua" and the script is now "Door", it becomes "Door.lua". The loop ends right after
        // the move, so it never goes on over a changed folder.
        for (const fs::directory_entry& present : fs::directory_iterator(folder, error)) {
            const fs::path target = WithExtension(file);
            if (present.path() != target && Move(present.path(), target)) Moved(present.path(), target);
            return;
        }
        return;
    }
    component.FilePath.Set(WithExtension(file).string());
    component.FileName = entity.Name();
    component.IsWrite = true;
    std::error_code error;
    fs::create_directories(folder, error);
    // writeAllText adds the extension itself, so it gets the bare path. Gave follows only a
    // successful write: a script that gets no entry is passed over by TakeEditedFiles.
    if (error || !writeAllText(file, component.LuaCode().Text())) {
        LogWarning("Please make sure that the current editing scirpt is closed \n {0}",
                   error ? error.message() : "the file cannot be written");
        return;
    }
    Gave(entity.GetGuid(), component.LuaCode().Text());
}

void LuaFileServices::SaveForTeam(QVEntity& entity) {
    // The cast is not tested here because SaveLuaScript has already made sure that this is a
    // script.
    QVLuaScriptComponent& component = ScriptOf(&entity)->LuaScript;
    const fs::path folder = _scenePath / GetLuaScriptPath(entity.GetGuid());
    const fs::path file = WithExtension(FileOf(entity.GetGuid(), entity.Name()));
    component.FileName = entity.Name();
    component.IsWrite = true;
    component.FilePath.Set(file.string());
    std::error_code error;
    fs::create_directories(folder, error);
    const std::string& code = component.LuaCode();
    const fs::path teamCopy = GetTELuaFileFullPath(std::to_string(entity.GetGuid()), entity.Name());
    // A file changed outside since this editor wrote it, as during a test play, is kept as it is when editing alone:
    // it differs from the team's copy, so the next save takes it.
    const auto given = given_.find(entity.GetGuid());
    const std::optional<std::string> onDisk = given != given_.end() ? TextOf(file) : std::nullopt;
    // Without a hash from an earlier hand-over nothing can be called edited, and the code goes
    // into the file.
    const bool editedOutside = onDisk && Md5Hex(*onDisk) != given->second;
    if (editedOutside) Log("The script {0} keeps its file {1}, changed outside", entity.GetGuid(), file.string());
    // Otherwise what the team loads replaces what an earlier load left, here and in the team's copy.
    if (!code.empty() && !editedOutside && Rewrite(file, code)) Gave(entity.GetGuid(), code);
    // Done even when the file was kept. Say the code is A and the file was changed to B: the
    // team's copy becomes A, TakeEditedFiles finds B different from it, and the script takes B.
    if (!code.empty() && !teamCopy.empty()) Rewrite(teamCopy, code);
    std::error_code listing;
    for (const fs::directory_entry& first : fs::directory_iterator(folder, listing)) {
        Moved(first.path(), file);
        break;
    }
    Log("<color=green>**测试脚本**</color>filePath:{0}com.LuaCode:{1}", folder.string(), code);
    Log("<color=green>**测试脚本**</color>teLuaFullPath:{0}com.LuaCode:{1}", teamCopy.string(), code);
}

void LuaFileServices::ReNameLuaScript(QVEntity& entity) {
    QVBaseLuaScript* script = ScriptOf(&entity);
    if (!script || _scenePath.empty()) return;
    QVLuaScriptComponent& component = script->LuaScript;
    if (component.FileName == entity.Name()) return;
    // The entity already has its new name, so the old file is found through FileName, which
    // changes only once the move has worked. After a failure it therefore still names the file
    // that exists.
    const fs::path from = WithExtension(FileOf(entity.GetGuid(), component.FileName));
    const fs::path base = FileOf(entity.GetGuid(), entity.Name());
    const fs::path to = WithExtension(base);
    // The file is moved, so that nothing of it is lost on the way; if it cannot be, it stays where the script says.
    // The limit is that of writing a file, which counts the extension once.
    if (TooLong(base) || !Move(from, to)) {
        return LogError("The file of script {0} keeps its name {1}", entity.GetGuid(), from.string());
    }
    // Must come before FilePath is set, as it reports the old path.
    Moved(component.FilePath(), to);
    component.FilePath.Set(to.string());
    // Copied before it is overwritten, since the team's copy still lies under the old name.
    const std::string oldName = component.FileName;
    component.FileName = entity.Name();
    if (ScriptHostHooks::Get().isTeamPlaying()) RenameTeamCopy(entity, oldName);
}

void LuaFileServices::RenameTeamCopy(const QVEntity& entity, std::string_view oldName) {
    const std::string guid = std::to_string(entity.GetGuid());
    const fs::path from = GetTELuaFileFullPath(guid, oldName);
    const fs::path to = GetTELuaFileFullPath(guid, entity.Name());
    std::error_code error;
    // No team, or no copy under the old name, leaves nothing to rename.
    if (from.empty() || !fs::is_regular_file(from, error)) return;
    if (to.string().size() > MaxFilePath) {
        return LogError("The team's copy of script {0} keeps its name {1}", guid, from.string());
    }
    if (Move(from, to)) Moved(from, to);
}

// Returns how many scripts took their file's text; files that were merely brought up to date with
// the code are not counted.
int LuaFileServices::TakeEditedFiles() {
    if (_scenePath.empty()) return 0;
    int taken = 0;
    for (const auto& [guid, entity] : QVEntityManager::GetAllQVEntity(SERVER_OWNER)) {
        QVBaseLuaScript* script = ScriptOf(entity);
        if (!script || entity->IsDestroyed() || !script->LuaScript.IsWrite) continue;
        QVLuaScriptComponent& component = script->LuaScript;
        // Uses FileName and not the entity's name, because a rename that failed leaves the file
        // under the old one.
        const fs::path file = WithExtension(FileOf(entity->GetGuid(), component.FileName));
        const std::optional<std::string> text = TextOf(file);
        const auto given = given_.find(entity->GetGuid());
        if (!text || given == given_.end()) continue;
        const fs::path teamCopy = ScriptHostHooks::Get().teamScriptFile(*entity);
        // Changed since this editor wrote it: by the team's copy where there is one, else by what was written.
        const bool edited = teamCopy.empty() || !fs::exists(teamCopy) ? Md5Hex(*text) != given->second
                                                                      : CompareTELuaFile(file, teamCopy);
        // The file wins if both sides have changed. Without a team copy and with A handed over: a
        // file that now holds B gives the script B and counts as taken; a file still at A while
        // the code is C is rewritten with C.
        if (edited) {
            component.LuaCode.Set(*text);
            ++taken;
            Log("The script {0} takes the code of its file {1}", entity->GetGuid(), file.string());
        } else if (*text == component.LuaCode()) {
            continue;
        } else if (!Rewrite(file, component.LuaCode().Text())) {
            // Nobody changed the file, but the code has changed since: an outside editor should see it as it is.
            continue;
        }
        // Reached when the file was taken or rewritten, so both now hold the code's text. The new
        // hash, and the team's copy below, keep the next call from seeing the same edit again.
        Gave(entity->GetGuid(), component.LuaCode().Text());
        if (!teamCopy.empty()) Rewrite(teamCopy, component.LuaCode().Text());
    }
    return taken;
}

bool LuaFileServices::Move(const fs::path& from, const fs::path& to) {
    std::error_code error;
    // Replaces a file that already lies at the target. The error code turns a failure into a
    // logged false instead of an exception.
    fs::rename(from, to, error);
    if (error) LogWarning("{0} cannot be moved to {1}: {2}", from.string(), to.string(), error.message());
    return !error;
}

void LuaFileServices::Moved(const fs::path& from, const fs::path& to) {
    // Only tells the listeners; the file itself is moved by Move.
    ScriptHostHooks::Get().scriptFileMoved.EmitGuarded(from.string(), to.string());
}

void LuaFileServices::RemoveDirectory() {
    if (_scenePath.empty()) return;
    std::error_code error;
    // Deletes the folders of all scripts at once, but leaves given_ and the scripts' IsWrite marks
    // as they are.
    fs::remove_all(_scenePath, error);
}

std::string LuaFileServices::readAllText(const fs::path& path) const {
    const fs::path file = WithExtension(path);
    if (TooLong(path)) {
        LogError("Lua file {0} Name length error", file.string());
        // Failure comes back as the text kUnreadable, which a caller has to compare with before
        // using the result as code.
        return std::string(kUnreadable);
    }
    const std::optional<std::string> text = ReadTextFile(file);
    if (!text) LogWarning("Cant find target temple file {0}", file.string());
    return text.value_or(std::string(kUnreadable));
}

bool LuaFileServices::writeAllText(const fs::path& path, std::string_view text) const {
    const fs::path file = WithExtension(path);
    // Never overwrites: an existing file gives false. Replacing a text is Rewrite's work.
    if (TooLong(path) || fs::exists(file)) return false;
    return WriteFileAtomically(file, text);
}

void LuaFileServices::deleteFile(const fs::path& path) const {
    std::error_code error;
    fs::remove(WithExtension(path), error);
}

}  // namespace qv
