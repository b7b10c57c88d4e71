#include "scripting/host/scripts/lua_file_services.h"

#include "core/helpers/files/path_utils.h"
#include "core/runtime/log_service.h"
#include "engine/io/files.h"
#include "scripting/host/scripts/script_entities.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using LogService::Log;
using LogService::LogError;
using LogService::LogWarning;

constexpr std::string_view kExtension = ".lua";

QVBaseLuaScript* ScriptOf(QVEntity* entity) {
    return dynamic_cast<QVBaseLuaScript*>(entity);
}

bool TooLong(const fs::path& path) {
    return path.string().size() + kExtension.size() > LuaFileServices::MaxFilePath;
}

fs::path WithExtension(const fs::path& path) {
    return fs::path(path.string() + std::string(kExtension));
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
    if (error) LogWarning("The script folder {0} cannot be made: {1}", _scenePath.string(), error.message());
    saves_ = QVEventService::RegisterCallBack(SERVER_OWNER, EventTypeSaveLuaScript, [this](QVEntity* entity, auto&) {
        if (entity) SaveLuaScript(*entity);
    });
    renames_ =
        QVEventService::RegisterCallBack(SERVER_OWNER, EventTypeLuaScriptChangeName, [this](QVEntity* entity, auto&) {
            if (entity) ReNameLuaScript(*entity);
        });
}

void LuaFileServices::UnInit() {
    QVEventService::RemoveCallBack(saves_);
    QVEventService::RemoveCallBack(renames_);
}

std::string LuaFileServices::GetLuaScriptPath(int32_t guid) {
    return std::string(LuaFolderPrefix) + std::to_string(guid);
}

bool LuaFileServices::CheckScriptExist(int32_t guid) const {
    return !_scenePath.empty() && fs::is_directory(_scenePath / GetLuaScriptPath(guid));
}

std::string LuaFileServices::FileNameOf(std::string_view name) {
    std::string plain;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        plain += byte < 0x20 || byte == 0x7f || c == '/' || c == '\\' || c == ':' ? '_' : c;
    }
    if (plain.empty() || plain.starts_with('.')) plain.insert(plain.begin(), '_');
    return plain;
}

fs::path LuaFileServices::FileOf(int32_t guid, std::string_view name) const {
    return _scenePath / GetLuaScriptPath(guid) / FileNameOf(name);
}

void LuaFileServices::SaveLuaScript(QVEntity& entity) {
    QVBaseLuaScript* script = ScriptOf(&entity);
    if (!script || _scenePath.empty() || script->LuaScript.IsWrite) return;
    QVLuaScriptComponent& component = script->LuaScript;
    const fs::path folder = _scenePath / GetLuaScriptPath(entity.GetGuid());
    const fs::path file = FileOf(entity.GetGuid(), entity.Name());
    // TODO(app/studio): while a team edits the map, write the team's copy as well
    if (fs::is_directory(folder)) {
        component.FileName = entity.Name();
        component.IsWrite = true;
        std::error_code error;
        for (const fs::directory_entry& present : fs::directory_iterator(folder, error)) {
            const fs::path target = WithExtension(file);
            if (present.path() != target) Move(present.path(), target);
            return;
        }
        return;
    }
    component.FilePath.Set(WithExtension(file).string());
    component.FileName = entity.Name();
    component.IsWrite = true;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !writeAllText(file, component.LuaCode())) {
        LogWarning("Please make sure that the current editing scirpt is closed \n {0}",
                   error ? error.message() : "the file cannot be written");
    }
}

void LuaFileServices::ReNameLuaScript(QVEntity& entity) {
    QVBaseLuaScript* script = ScriptOf(&entity);
    if (!script || _scenePath.empty()) return;
    QVLuaScriptComponent& component = script->LuaScript;
    if (component.FileName == entity.Name()) return;
    const fs::path from = WithExtension(FileOf(entity.GetGuid(), component.FileName));
    const fs::path base = FileOf(entity.GetGuid(), entity.Name());
    const fs::path to = WithExtension(base);
    // The file is moved, so that nothing of it is lost on the way; if it cannot be, it stays where the script says.
    // The limit is that of writing a file, which counts the extension once.
    if (TooLong(base) || !Move(from, to)) {
        return LogError("The file of script {0} keeps its name {1}", entity.GetGuid(), from.string());
    }
    component.FilePath.Set(to.string());
    component.FileName = entity.Name();
}

bool LuaFileServices::Move(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::rename(from, to, error);
    if (error) LogWarning("{0} cannot be moved to {1}: {2}", from.string(), to.string(), error.message());
    return !error;
}

void LuaFileServices::RemoveDirectory() {
    if (_scenePath.empty()) return;
    std::error_code error;
    fs::remove_all(_scenePath, error);
}

std::string LuaFileServices::readAllText(const fs::path& path) const {
    const fs::path file = WithExtension(path);
    if (TooLong(path)) {
        LogError("Lua file {0} Name length error", file.string());
        return std::string(kUnreadable);
    }
    const std::optional<std::string> text = ReadTextFile(file);
    if (!text) LogWarning("Cant find target temple file {0}", file.string());
    return text.value_or(std::string(kUnreadable));
}

bool LuaFileServices::writeAllText(const fs::path& path, std::string_view text) const {
    const fs::path file = WithExtension(path);
    if (TooLong(path) || fs::exists(file)) return false;
    return WriteFileAtomically(file, text);
}

void LuaFileServices::deleteFile(const fs::path& path) const {
    std::error_code error;
    fs::remove(WithExtension(path), error);
}

}  // namespace qv
