/*
 * Passes the program's messages on to the app that embeds it. Most functions go through Tell,
 * which drops the message unless the program is embedded, logs it and hands it to CallHost.
 * CallHost reaches an Android host by method name and an iOS host through a StatusBarManager
 * function, so a message usually carries both. Some functions also record a point, and the status
 * bar and either-mode functions at the end apply conditions of their own. The embedded flag and
 * the attached host are separate states: either can be there without the other.
 */
#include "app/shell/interface_for_app.h"

#include <functional>
#include <stdexcept>

#include "app/shell/host/status_bar_manager.h"
#include "app/shell/util.h"
#include "core/object_model/owner.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "engine/scene/frame_loop.h"
#include "net/web/record_point_to_server.h"
#include "online/social/social_events.h"
#include "online/sync/client/client_network_service.h"
#include "scripting/host/events/lua_cmd_service.h"

namespace qv::InterfaceForApp {
namespace {

using SendType = RecordPointToServer::SendType;

// Reads the setting on each call and says nothing about whether a host is attached.
bool IsEmbedded() {
    return AppConst().isPlatSubmit;
}

using IosCall = std::function<void()>;

/// An Android host hears the message as a call of its activity's method; an iOS host through its own function, where
/// it has one for the message.
void CallHost(std::string_view method, const HostApp::Arguments& arguments = {}, const IosCall& ios = {}) {
    // Without a host the message is dropped. An iOS host does not see `arguments`, so its function
    // has to carry the values itself, and without such a function the message is dropped silently.
    // The function runs before this returns, which is why callers may capture their parameters by
    // reference.
    HostApp* host = HostApp::attached;
    if (!host) return;
    if (host->GetKind() != HostApp::Kind::Ios) return host->Call(method, arguments);
    if (ios) ios();
}

/// The shape of most operations.
void Tell(std::string_view logLine, std::string_view method, const HostApp::Arguments& arguments = {},
          const IosCall& ios = {}) {
    // The check comes before the log, so nothing is logged while not embedded. An embedded program
    // without a host still logs the line, although no one hears the message.
    if (!IsEmbedded()) return;
    LogService::Log(logLine);
    CallHost(method, arguments, ios);
}

void Record(const std::string& point, SendType type) {
    if (IsEmbedded()) Util::RecordPoint(point, type);
}

// Only these exact texts pass; "2", "01" or an empty text does not.
bool IsOrientation(std::string_view id) {
    return id == "0" || id == "1";
}

}  // namespace

// The quoted method name is what an Android host is called by. It is plain text that the compiler
// cannot check against the host, and it often differs from the function's own name, so renaming
// one must not change the other.
void GetServerInfoFailedForApp() {
    Record("ea_077", SendType::Plain);
    Tell("GetServerInfoFailedForApp", "toAppForGetServerInfoFailed", {}, StatusBarManager::GetServerInfoFailedForApp);
}

void FilePathForApp(Text originPath, Text destPath) {
    Record("ea_080", SendType::Plain);
    // The log line is joined before Tell looks at the flag, so that work is done even when the
    // message is then dropped.
    Tell("originPath:" + originPath + "    destPath:" + destPath, "toAppForFilePath", {originPath, destPath},
         [&] { StatusBarManager::PathForApp(originPath, destPath); });
}

void toAppForVersionType(Text message) {
    Tell("$$$$$$$$$$version type for app", "toAppForVersionType", {message},
         [&] { StatusBarManager::versionTypeStrForApp(message); });
}

void releaseResourcesSucceed() {
    Tell("$$$$$$$$$$release resources succeed", "toAppForUpdateReleaseOK", {},
         StatusBarManager::ReleasResourcesSucceed);
}

void toAppForResourcesIsReadyFalse() {
    // The value goes as the text "false", not as a bool; a host method that takes a string depends
    // on this. No iOS function is given, so an iOS host does not hear it.
    Tell("$$$$$$$$$$toAppForResourcesIsReadyNoOK", "toAppForResourcesIsReady", {"false"});
}

void toAppForResourcesIsReadyOK() {
    Tell("$$$$$$$$$$toAppForResourcesIsReadyOK", "toAppForResourcesIsReady", {"true"});
}

void toAppForLogOutAccount() {
    Tell("$$$$$$$$$$acount is logout", "toAppForBeLogoutMsg", {}, StatusBarManager::ForBeLogoutMsg);
    // After the host has been told, the program's own logout method is called too, under the same
    // flag but whether or not a host is attached.
    if (IsEmbedded()) Util::CallMethod({"FrameworkCtrl", "logOutforPlat"});
}

void DontStartGame() {
    Tell("$$$$$$$$$$dont start Gmae", "ForQuitGameHandle", {}, StatusBarManager::ForQuitGameHandle);
    Record("ea_084", SendType::Plain);
}

void toAppForStartGame(Text gameID) {
    // The log text is the same as in toAppForEnterGame, so the log alone does not tell the two
    // apart.
    Tell("$$$$$$$$$$can start game", "toAppForStartGame", {gameID}, [&] { StatusBarManager::GameIDForApp(gameID); });
    Record("ea_085", SendType::Plain);
}

void RequestRoomSucceed() {
    // Only a recorded point; the host gets no message of the success, while a failure is both
    // recorded and sent.
    Record("MatchRoomSucceedForPlatsubmitPackage", SendType::Prefixed);
}

void RequestRoomFailed(Text message) {
    Record("MatchRoomFailedForPlatsubmitPackage", SendType::Prefixed);
    Tell("$$$$$$$$$$Failed:" + message, "toAppForRequestRoomFailed", {message},
         [&] { StatusBarManager::GameFailedForApp(message); });
}

void toAppForEnterGame() {
    Tell("$$$$$$$$$$can start game", "toAppForEnterGame", {}, StatusBarManager::EnterGame);
}

// The screen is turned to portrait before the host hears of the end. The host is told even when
// the room cannot be read, so that it is not left waiting on a failed lookup.
void quitGame() {
    if (!IsEmbedded()) return;
    LogService::Log("$$$$$$$quit game");
    Util::ChangeScreenOrientationToPortrait();
    try {
        const uint64_t room = ClientNetworkService::Singleton().matchInfo.roomId;
        // Match information that was never filled in has room 0: there is no match, and the host hears no room.
        if (room == 0) throw std::runtime_error("there is no current match");
        // Sent as text, since the arguments can hold only 32-bit integers and the room number has
        // 64 bits.
        const std::string roomId = std::to_string(room);
        CallHost("toAppForQuitGame", {roomId}, [&] { StatusBarManager::QuitGameForApp(roomId); });
    } catch (const std::exception& failure) {
        // Reached for room 0 and for any standard exception above, including one from the first
        // CallHost. An Android host then gets the method with no arguments, an iOS host an empty
        // text.
        LogService::LogError("[InterFaceForApp] - [quiteGame] - ErrorCode:{0}", failure.what());
        CallHost("toAppForQuitGame", {}, [] { StatusBarManager::QuitGameForApp(""); });
    }
}

void toAppForAgoraVoiceOnOff(bool isFlag) {
    // Goes as a real bool, unlike the "true" and "false" texts of the resource messages. It leaves
    // no log line, and an iOS host does not hear it.
    if (IsEmbedded()) CallHost("toAppForAgoraVoiceOnOff", {isFlag});
}

void ChangeScreenOrientation(Text id) {
    // Logged in either mode and before the id is checked, so a rejected id still shows in the log.
    LogService::Log("AppConst.isPlatSubmit{0}\n{1}", BoolText(IsEmbedded()), id);
    if (IsEmbedded() && IsOrientation(id)) CallHost("toAppForChangeScreenOrientation", {id});
}

void toAppForChangeEngineScreenFinished(Text screenType) {
    if (!IsEmbedded()) return;
    LogService::Log("[横竖屏]Call Android ScreenType: {0}", screenType);
    // A type other than "0" or "1" has been logged by now but is not sent.
    if (IsOrientation(screenType)) CallHost("toAppForChangeEngineScreenFinished", {screenType});
}

void toAppForUploadVideoDataErrorCode(int32_t style, int32_t code) {
    Tell(fmt::format("$$$$$$$$$$send error code for app：{0}", code), "toAppForUploadVideoDataErrorCode", {style, code},
         [&] { StatusBarManager::UploadVideoDataErrorCode(style, code); });
}

void toAppForUploadVideoDataSucceed(Text fileId, Text actionId) {
    Tell("$$$$$$$$$$video data succeed：" + fileId + ".." + actionId, "toAppForUploadVideoDataSucceed",
         {fileId, actionId}, [&] { StatusBarManager::UploadVideoDataSucceed(fileId, actionId); });
}

void toAppForUploadVideoEntity(Text thumbData, Text danceAnimationData, Text fileId) {
    // The thumbnail is sent but left out of the log line, while toAppForUploadClothEntity logs all
    // three of its texts.
    Tell("$$$$$$$$$$send video data to app：" + danceAnimationData + ": " + fileId, "toAppForUploadVideoEntity",
         {thumbData, danceAnimationData, fileId},
         [&] { StatusBarManager::UploadVideoEntity(thumbData, danceAnimationData, fileId); });
}

void toAppForLeaveDisplayWindow() {
    Tell("$$$$$$$$$$leave display page", "toAppForLeaveDisplayWindow", {}, StatusBarManager::LeaveDisplayWindow);
}

void toAppForUploadClothEntity(Text thumbData, Text clothData, Text fileId) {
    Tell("$$$$$$$$$$send clothData for app: " + thumbData + ": " + clothData + ": " + fileId,
         "toAppForUploadClothEntity", {thumbData, clothData, fileId},
         [&] { StatusBarManager::UploadClothEntity(thumbData, clothData, fileId); });
}

void toAppForBornEntityError(Text message, int32_t id) {
    // The arguments mix a text and an integer, and their order is the order in which the host's
    // method receives them.
    Tell("$$$$$$$$$$change entity error message: " + message, "toAppForBornEntityError", {message, id},
         [&] { StatusBarManager::BornEntityError(message, id); });
}

void toAppForClothTextureData(Text clothTextureData, Text fileId) {
    // The whole texture text goes into the log, so the line is as long as the data.
    Tell("$$$$$$$$$$cloth texture data is: " + clothTextureData, "toAppForClothTextureData", {clothTextureData, fileId},
         [&] { StatusBarManager::ClothTextureData(clothTextureData, fileId); });
}

void toAppForClothTextureDataFailed() {
    Tell("$$$$$$$$$$cloth texture data is failed: ", "toAppForClothTextureDataFailed", {},
         StatusBarManager::ClothTextureDataFailed);
}

void toAppForGoToUserDiyPage(Text scendId) {
    Tell("$$$$$$$$$$to app for scend ID is: " + scendId, "toAppForGoToUserDiyPage", {scendId},
         [&] { StatusBarManager::GoToUserDiyPage(scendId); });
}

void OutChangeCloth() {
    Tell("$$$$$$$$$$OutChangeClothForApp", "toAppForFinishOutfit", {}, StatusBarManager::OutChangeClothForApp);
}

void toAppForTakePhotoSucceed() {
    Tell("$$$$$$$$$$toAppForTakePhotoSucceed", "toAppForTakePhotoSucceed", {}, StatusBarManager::ForTakePhotoSucceed);
}

void toAppForGetUserClothData() {
    Tell("$$$$$$$$$$toAppForGetUserClothData", "toAppForGetUserClothData", {}, StatusBarManager::GetUserClothData);
}

// The host's activity is reached afresh by each call, so there is no handle to take ahead.
void displayPower() {}

void hiddenPower() {
    // The flag is reversed here: this acts only while not embedded, and still needs an attached
    // host that is not iOS.
    if (!IsEmbedded()) CallHost("setNoStatusBarNew");
}

void hiddenAndroidBar() {
    if (!IsEmbedded()) CallHost("StartBarShow");
}

void DisplayWifi() {
    if (IsEmbedded()) return;
    constexpr int32_t kBarStyle = 4;
    // Called directly rather than through CallHost, so no attached host is looked for first.
    StatusBarManager::Show(true);
    StatusBarManager::BarStyle(kBarStyle);
}

void HidWifi() {
    if (!IsEmbedded()) StatusBarManager::Show(false);
}

void VersionForApp(Text version) {
    LogService::Log("$$$version:{0}", version);
    // There is no test of the flag, so an attached host hears the version in either mode.
    CallHost("toAppForEngineVersion", {version}, [&] { StatusBarManager::VersionForApp(version); });
}

void toAppForRoute(Text routePath) {
    LogService::Log("toAppForRoute#####{0}########{1}", BoolText(IsEmbedded()), Util::kPlatformName);
    CallHost("toAppForRoute", {routePath}, [&] { StatusBarManager::Route(routePath); });
}

void IMMsgReadForApp(Text target) {
    HostApp* host = HostApp::attached;
    // Depends on `isPlatform`, a different setting from the `isPlatSubmit` used elsewhere. The
    // host is tested for null before its kind is read.
    if (!AppConst().isPlatform || !host || host->GetKind() != HostApp::Kind::Android) return;
    CallHost("toAppForIMHaveRead", {AppConst().IMUserId, target});
}

bool toAppForJudgePlatform() {
    LogService::Log("$$$$$$$$$$judge platform");
    // Answers from the attached host alone; the embedded flag plays no part.
    return HostApp::attached != nullptr;
}

void KillApplication() {
    LogService::Log("$$$$$to app for kill application");
    // Only an Android host ends the program itself; an iOS host has no function for it.
    const HostApp* host = HostApp::attached;
    // With an iOS host, or with none, the frame loop is asked to quit instead.
    host && host->GetKind() == HostApp::Kind::Android ? CallHost("ExitGame") : FrameLoop::RequestQuit();
}

bool HasSpeakingHost() {
    const HostApp* host = HostApp::attached;
    return host && host->GetKind() == HostApp::Kind::Android;
}

void toAppForTextToSpeech(const std::vector<std::string>& arguments) {
    if (!HasSpeakingHost()) return;
    // Copies the texts in their given order, each as a string argument. Their number is not
    // checked here, so the caller must supply the full set.
    HostApp::Arguments texts(arguments.begin(), arguments.end());
    // The host can be used without a null test because HasSpeakingHost has just confirmed it.
    HostApp::attached->Call("toAppForTextToSpeech", texts);
}

void QueryRecordLimit() {
    Tell(" ~~~~  QueryRecordLimit 查询是否有录音权限", "QueryRecordLimit", {}, StatusBarManager::QueryRecordLimit);
    // Embedded with a host, the question has been handed over and no event is raised here.
    // Embedded without a host, Tell has only logged, so the event below answers with 0. When not
    // embedded, the event is raised even if a host is attached, so scripts that wait for an answer
    // still get one.
    if (IsEmbedded() && HostApp::attached) return;
    if (!IsEmbedded()) LogService::Log("No Android QueryRecordLimit -> True");
    LuaCmdService::ProcessLuaEvent(CLIENT_OWNER, LuaCmdService::OnlyEventType, kRecordLimitAnswered, 0);
}

}  // namespace qv::InterfaceForApp
