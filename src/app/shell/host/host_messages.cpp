/*
 * Maps two names sent by the host to a call through a fixed two-level table, receiver first and
 * operation second. Small adapters bring member functions with and without a text to one handler
 * signature. They look for their target only when a message arrives, so the table can be built
 * before the managers or the login scene exist. Deliver is the entry point, and it does the lookup
 * and the call on the caller's thread.
 */
#include "app/shell/host/host_messages.h"

#include <functional>
#include <map>

#include "app/shell/app_facade.h"
#include "app/shell/app_need_interface.h"
#include "app/shell/game_world_controller.h"
#include "app/shell/host/login_util.h"
#include "app/shell/startup/game_manager.h"
#include "core/runtime/log_service.h"

namespace qv::HostMessages {
namespace {

using Handler = std::function<void(const std::string& text)>;
using Table = std::map<std::string, Handler, std::less<>>;

/// Runs `operation` on the facade's manager of that name, when there is one.
template <class Manager, class Operation>
Handler OnManager(const char* name, Operation operation) {
    // The lambda keeps the pointer `name` and not a copy of its characters, so the name must live
    // as long as the table. The string literals passed below do.
    return [name, operation](const std::string& text) {
        // Looked up afresh for each message, so a manager added after the table was built is found
        // and no pointer to one is kept between messages.
        Manager* manager = AppFacade::Instance().GetManager<Manager>(name);
        if (!manager) return LogService::LogWarning("the host's message finds no {0} yet", name);
        operation(*manager, text);
    };
}

// For operations without a parameter: a text that comes with the message is dropped. The compiler
// picks this overload or the next from the member's signature, so the table can list both kinds
// alike. An operation that existed in both forms would make its entry ambiguous.
Handler OnAppNeedInterface(void (AppNeedInterface::*operation)()) {
    return OnManager<AppNeedInterface>(
        "AppNeedInterface", [operation](AppNeedInterface& receiver, const std::string&) { (receiver.*operation)(); });
}

// The counterpart for operations that take the text, which is passed on unchanged.
Handler OnAppNeedInterface(void (AppNeedInterface::*operation)(const std::string&)) {
    return OnManager<AppNeedInterface>(
        "AppNeedInterface",
        [operation](AppNeedInterface& receiver, const std::string& text) { (receiver.*operation)(text); });
}

/// The login scene's receiver exists only while that scene does. A sign-in that arrived later, in a game, would
/// otherwise change the user under the game and take the player to the lobby.
Handler OnLoginScene(void (*operation)(const std::string&)) {
    // The scene is tested inside the handler, on each message. A test made while the table is
    // built would happen once and fix the answer for the whole run.
    return [operation](const std::string& text) {
        if (!LoginUtil::IsLoaded()) return LogService::LogWarning("the host's message finds no login scene");
        operation(text);
    };
}

// Works like the overloads above, with the facade's "GameManager" as the target.
Handler OnGameManager(void (GameManager::*operation)(const std::string&)) {
    return OnManager<GameManager>(
        "GameManager", [operation](GameManager& receiver, const std::string& text) { (receiver.*operation)(text); });
}

Handler OnGameManager(void (GameManager::*operation)()) {
    return OnManager<GameManager>("GameManager",
                                  [operation](GameManager& receiver, const std::string&) { (receiver.*operation)(); });
}

// The transparent comparator std::less<> lets Deliver search both levels with string views,
// without building strings.
const std::map<std::string, Table, std::less<>>& Receivers() {
    using A = AppNeedInterface;
    // Built on the first call and constant from then on. Operation names need to be unique only
    // within a receiver: "toEngineForRoute" stands under both "AppNeedInterface" and "LoginUtil"
    // and leads to different functions. The entries of "GameWorldController" and
    // "AppNeedInterfaceInGame" are plain function pointers without an adapter, so they run with no
    // check that an object exists.
    static const std::map<std::string, Table, std::less<>> kReceivers{
        {"AppNeedInterface",
         {
             {"ChangeScreenOrientationToPortraitForEngine",
              OnAppNeedInterface(&A::ChangeScreenOrientationToPortraitForEngine)},
             {"CloseLodingPanel", OnAppNeedInterface(&A::CloseLodingPanel)},
             {"UserDataForEngine", OnAppNeedInterface(&A::UserDataForEngine)},
             {"UserMoneyForEngine", OnAppNeedInterface(&A::UserMoneyForEngine)},
             {"ChangeClothForEngine", OnAppNeedInterface(&A::ChangeClothForEngine)},
             {"ReturnClothPage", OnAppNeedInterface(&A::ReturnClothPage)},
             {"toEngineForLeaveDisplayPeoplePage", OnAppNeedInterface(&A::toEngineForLeaveDisplayPeoplePage)},
             {"RoomDataForEngine", OnAppNeedInterface(&A::RoomDataForEngine)},
             {"EnterGameForEngine", OnAppNeedInterface(&A::EnterGameForEngine)},
             {"QueryResourceInitOK", OnAppNeedInterface(&A::QueryResourceInitOK)},
             {"LoginOutForEngine", OnAppNeedInterface(&A::LoginOutForEngine)},
             {"FixedVerticalScreen", OnAppNeedInterface(&A::FixedVerticalScreen)},
             {"toEngineForLeaveChangeClothPage", OnAppNeedInterface(&A::toEngineForLeaveChangeClothPage)},
             {"toEngineForChangeLanguage", OnAppNeedInterface(&A::toEngineForChangeLanguage)},
             {"OpenLogForEngine", OnAppNeedInterface(&A::OpenLogForEngine)},
             {"StartShowLogForEngine", OnAppNeedInterface(&A::StartShowLogForEngine)},
             {"toEngineForRoute", OnAppNeedInterface(&A::toEngineForRoute)},
             {"toEngineForClothData", OnAppNeedInterface(&A::toEngineForClothData)},
             {"toEngineForClothTextureData", OnAppNeedInterface(&A::toEngineForClothTextureData)},
             {"toEngineForVideoData", OnAppNeedInterface(&A::toEngineForVideoData)},
             {"toEngineForVideoUploadData", OnAppNeedInterface(&A::toEngineForVideoUploadData)},
         }},
        {"GameWorldController",
         {
             {"TextToSpeechCallback", &GameWorldController::TextToSpeechCallback},
             {"TextToSpeechCallback2", &GameWorldController::TextToSpeechCallback2},
         }},
        {"AppNeedInterfaceInGame", {{"ReceivePointerParms", &AppNeedInterfaceInGame::ReceivePointerParms}}},
        {"LoginUtil",
         {
             {"requestLogin", OnLoginScene(&LoginUtil::requestLogin)},
             {"ForAndroidFun", OnLoginScene(&LoginUtil::ForAndroidFun)},
             {"toEngineForRoute", OnLoginScene(&LoginUtil::toEngineForRoute)},
             {"ReceivePointerParms", OnLoginScene(&LoginUtil::ReceivePointerParms)},
             {"ReceiveServerListUrl", OnLoginScene(&LoginUtil::ReceiveServerListUrl)},
         }},
        {"GameManager",
         {
             {"toEngineForReConnetOrQuit", OnGameManager(&GameManager::toEngineForReConnetOrQuit)},
             {"toEngineForResourceExtractSucceed", OnGameManager(&GameManager::toEngineForResourceExtractSucceed)},
             {"toEngineForScreenShot", OnGameManager(&GameManager::toEngineForScreenShot)},
             {"toEngineForShare", OnGameManager(&GameManager::toEngineForShare)},
         }},
    };
    return kReceivers;
}

}  // namespace

bool Deliver(std::string_view receiver, std::string_view name, const std::optional<std::string>& text) {
    const auto& receivers = Receivers();
    const auto table = receivers.find(receiver);
    // For an unknown receiver this is a default-constructed iterator, which may be neither
    // compared nor dereferenced. The condition below therefore has to test `table` first and stop
    // there.
    const auto handler = table == receivers.end() ? Table::const_iterator() : table->second.find(name);
    if (table == receivers.end() || handler == table->second.end()) {
        // The names are the host's, so they are logged only as far as they are plain and short.
        LogService::LogWarning("the host app's message {0}.{1} is refused: there is no such message",
                               receiver.substr(0, 64), name.substr(0, 64));
        return false;
    }
    // A missing text becomes an empty one, so a handler cannot tell the two apart. An exception
    // from the handler goes on to the caller, as nothing here catches it.
    handler->second(text.value_or(""));
    // True says that the entry exists and its handler returned. A handler that found no manager or
    // no login scene has only logged a warning, and that counts as delivered too.
    return true;
}

}  // namespace qv::HostMessages
