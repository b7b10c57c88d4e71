/*
 * Connects the program with the Lua modules, the start-up view and the host app through small
 * stateless functions. Calls into Lua fetch the manager from AppFacade each time and do nothing
 * while it is null. The user's items take the opposite way: a reply's bytes are decoded and then
 * kept in AppConst for the rest of the program.
 */
#include "app/shell/util.h"

#include "app/import/resource_startup.h"
#include "app/shell/app_facade.h"
#include "app/shell/app_view.h"
#include "app/shell/interface_for_app.h"
#include "core/helpers/language_utils.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "core/runtime/screen_rotation.h"
#include "engine/base/text.h"
#include "engine/io/folders.h"
#include "net/protocol/codec.h"
#include "net/protocol/records/outfit_service.h"
#include "scripting/host/states/lua_manager.h"

namespace qv::Util {

ScriptValue::List CallMethod(AppLuaFunction function, const ScriptValue::List& arguments) {
    // The entry supplies both names, so listed and unlisted functions share the lookup in
    // CallNamed.
    return CallNamed(function.Entry().module, function.Entry().function, arguments);
}

ScriptValue::List CallNamed(std::string_view module, std::string_view function, const ScriptValue::List& arguments) {
    LuaManager* manager = AppFacade::Instance().Lua();
    // Module and function are joined with a dot, so "Game" and "Login" call "Game.Login". Without
    // a manager the result is an empty list, which a caller cannot tell from a function that
    // returned nothing.
    return manager ? manager->CallFunction(fmt::format("{}.{}", module, function), arguments) : ScriptValue::List{};
}

void CallMethodEx(std::string_view function, const ScriptValue::List& arguments) {
    if (LuaManager* manager = AppFacade::Instance().Lua()) manager->CallFunction(function, arguments);
}

std::filesystem::path DataPath() {
    return DataFolder();
}

void RecordPoint(const std::string& point, RecordPointToServer::SendType type) {
    RecordPointToServer::Instance().RecordDataForDependent(point, AppConst().UserId, "", "", type);
}

std::string GetUrlDecodeName(std::string_view text) {
    std::string name = UrlDecode(text);
    LogService::Log("$$$receive gameName is:{0}", name);
    return name;
}

void DisplayGameName(std::string_view text) {
    std::string name = UrlDecode(text);
    LogService::Log("gamename is:{0}", name);
    AppView::DisplayGameName(name);
}

void DisplayGameCreaterName(std::string_view text) {
    AppView::DisplayGameCreaterName(UrlDecode(text));
}

void ChangeScreenOrientationToPortrait() {
    ScreenAutorotation::Lock(true);
    // The host app gets "0" for portrait and "1" for landscape, after the lock has been set.
    InterfaceForApp::toAppForChangeEngineScreenFinished("0");
}

void ChangeScreenOrientationToLandscape() {
    ScreenAutorotation::Lock(false);
    InterfaceForApp::toAppForChangeEngineScreenFinished("1");
}

void ClearMemory() {
    if (LuaManager* manager = AppFacade::Instance().Lua()) manager->LuaGC();
}

std::string GetStringById(int32_t id) {
    LogService::Log("languageId{0}", id);
    return LanguageUtils::GetLanguage(id);
}

bool KeepUserItems(const Bytes& body) {
    proto::M2C_RespUserItem items;
    // Decoding goes into a local record, so a failure here leaves AppConst with the earlier items
    // and body.
    if (!proto::TryDecode(proto::M2C_RespUserItem::kType, &items, body)) {
        LogService::LogError("the user's items from the main server cannot be read");
        return false;
    }
    // The editor's own avatar takes its body from the suit that it wears.
    AppConst().playerSex = items.CurUseSuit ? items.CurUseSuit->BodyMassType : 0;
    // The move comes last because it empties the local record, from which the suit's body was
    // still to be read above.
    AppConst().m2C_RespUserItem = std::move(items);
    return true;
}

void StudioStartDownLoadResources(const Bytes& body) {
    if (KeepUserItems(body)) ResourceLocal::StartDownLoadRes();
}

}  // namespace qv::Util
