/*
 * Starts the script debugger as a separate program and closes it again. DebugScript finds a script
 * of the server's world by name, sets the LuaConst switches and passes its file to OpenDebugger;
 * ReNameFile takes the same way with a new name. Each process that starts is kept in proList until
 * CloseDebugger ends them all.
 */
#include "app/tools/studio_debug/lua_debugger.h"

#include <fmt/format.h>

#include <stdexcept>

#include "core/helpers/language_utils.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/log_service.h"
#include "engine/io/folders.h"
#include "scripting/host/scripts/lua_file_services.h"
#include "scripting/host/scripts/script_entities.h"
#include "scripting/host/states/lua_const.h"

namespace qv {

std::vector<PROCESS_INFORMATION>& LuaDebugger::proList() {
    static std::vector<PROCESS_INFORMATION> started;
    return started;
}

std::filesystem::path LuaDebugger::Folder() {
    return DataFolder() / "StreamingAssets/ZeroBraneStudio/";
}

ProcessStart LuaDebugger::CommandLine(const std::string& filePath, const std::string& newName) {
    // Each value is an argument of its own, so a file or a name with blanks or quotes stays one value.
    ProcessStart start{.program = "./" + std::string(kProgram), .arguments = {filePath}, .workingFolder = Folder()};
    // An empty name means plain opening, which is how DebugScript calls it.
    if (!newName.empty()) start.arguments.insert(start.arguments.end(), {"-rename", newName});
    const SystemLanguage language = LanguageUtils::GetLanguageType();
    // Any language other than Traditional Chinese and English falls to "cn".
    const char* code = language == SystemLanguage::ChineseTraditional ? "tw"
                       : language == SystemLanguage::English          ? "en"
                                                                      : "cn";
    start.arguments.insert(start.arguments.end(), {"-language", code});
    return start;
}

void LuaDebugger::OpenDebugger(const std::string& filePath, const std::string& newName) {
    PROCESS_INFORMATION record;
    const ProcessStart start = CommandLine(filePath, newName);
    // Only a started debugger is kept: an empty record would stand for no process, and on this system ending pid 0
    // would signal the editor's whole process group.
    if (!OpenProces(start, record)) {
        LogService::LogWarning("The script debugger {0} cannot be started in {1}", start.program,
                               start.workingFolder.string());
        return;
    }
    proList().push_back(record);
}

void LuaDebugger::ReNameFile(const std::string& filePath, const std::string& newName) {
    // With no debugger recorded there is nobody to tell. Otherwise the program is started once
    // more to carry the new name, and that process is recorded too.
    if (!proList().empty()) OpenDebugger(filePath, newName);
}

void LuaDebugger::CloseDebugger() {
    // The processes are ended before the directory is removed, and the list is emptied so that a
    // second call ends nothing twice.
    for (PROCESS_INFORMATION& record : proList()) TerminateProcess(record, 0);
    proList().clear();
    LuaFileServices::Singleton().RemoveDirectory();
}

void LuaDebugger::DebugScript(std::string_view name) {
    for (const auto& [guid, entity] : QVEntityManager::GetAllQVEntity(SERVER_OWNER)) {
        const auto* script = dynamic_cast<const QVBaseLuaScript*>(entity);
        // The first living script with this name is taken; a later one of the same name is not
        // reached.
        if (!script || entity->IsDestroyed() || entity->Name() != name) continue;
        const std::string& file = script->LuaScript.FilePath();
        // Thrown before StartDebuggerService, so the switches keep their values when there is
        // nothing to open.
        if (file.empty()) throw std::runtime_error(fmt::format("the script {} has no file yet", name));
        StartDebuggerService(dynamic_cast<const QVLuaLocalScript*>(script) != nullptr);
        return OpenDebugger(file, "");
    }
    throw std::invalid_argument(fmt::format("no script of the map is called {}", name));
}

void LuaDebugger::StartDebuggerService(bool isOpen) {
    // Exactly one of these two is on: the first for a QVLuaLocalScript, the second for other
    // scripts. The socket is on for both.
    LuaConst::openLocalLuaDebuger = isOpen;
    LuaConst::openLuaDebugger = !isOpen;
    LuaConst::openLuaSocket = true;
}

}  // namespace qv
