#include "app/shell/util.h"

#include <fmt/chrono.h>

#include <charconv>

#include "app/shell/app_facade.h"
#include "app/shell/interface_for_app.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/io/folders.h"
#include "scripting/host/states/lua_manager.h"

namespace qv::Util {

void CallMethod(std::string_view module, std::string_view function, const ScriptValue::List& arguments) {
    CallMethodEx(fmt::format("{}.{}", module, function), arguments);
}

void CallMethodEx(std::string_view function, const ScriptValue::List& arguments) {
    if (LuaManager* manager = AppFacade::Instance().Lua()) manager->CallFunction(function, arguments);
}

std::filesystem::path DataPath() {
    return DataFolder();
}

std::string_view SceneFolderName() {
    return CoreFunction::IsServerAppType() ? "ServerScene" : "Scene";
}

void RecordPoint(const std::string& point, RecordPointToServer::SendType type) {
    RecordPointToServer::Instance().RecordDataForDependent(point, AppConst().UserId, "", "", type);
}

void DebugTimeLog(std::string_view text) {
    LogService::Log("{0:%F %T}{1}", fmt::localtime(std::time(nullptr)), text);
}

std::string UrlDecode(std::string_view text) {
    constexpr int kHexadecimal = 16;
    constexpr size_t kDigits = 2;
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        const std::string_view digits = text.substr(i + 1, kDigits);
        uint8_t byte = 0;
        if (text[i] == '%' &&
            std::from_chars(digits.begin(), digits.end(), byte, kHexadecimal).ptr - digits.begin() == kDigits) {
            decoded += static_cast<char>(byte);
            i += kDigits;
        } else {
            decoded += text[i] == '+' ? ' ' : text[i];
        }
    }
    return decoded;
}

std::string GetUrlDecodeName(std::string_view text) {
    std::string name = UrlDecode(text);
    LogService::Log("$$$receive gameName is:{0}", name);
    return name;
}

void ChangeScreenOrientationToPortrait() {
    InterfaceForApp::toAppForChangeEngineScreenFinished("0");
}

void ChangeScreenOrientationToLandscape() {
    InterfaceForApp::toAppForChangeEngineScreenFinished("1");
}

void ClearMemory() {
    if (LuaManager* manager = AppFacade::Instance().Lua()) manager->LuaGC();
}

}  // namespace qv::Util
