/*
 * Connects Lua to the app that hosts the engine, to the screen recorder and to the helpers of the
 * login panel. Requests to the host go out through `InterfaceForApp`, and an answer may come back
 * later as a call to a Lua function that the script named. Three of the tables are for the
 * application's modules; `ScriptApiHelper` alone is registered for `Audience::All`. Nearly all
 * entries forward directly to native functions, and the lambdas adapt callbacks, build a route or
 * guard against a missing panel.
 */
#include "app/shell/bindings/bindings.h"
#include "app/shell/device/app_record.h"
#include "app/shell/host/login_util.h"
#include "app/shell/host/web_view_login_third_part.h"
#include "app/shell/interface_for_app.h"
#include "engine/scene/node.h"
#include "net/web/www_param.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/ref.h"

namespace qv {

void BindHostApp(lua::Binder& binder) {
    using namespace InterfaceForApp;
    // Kept in a variable because one more function is added to this table at the end. The using
    // directive above is confined to this function, so the many short host names, such as
    // `quitGame`, do not spread through the namespace.
    auto table = binder.Table("InterfaceForApp", lua::Audience::Application);
    // Script names here equal the native ones, including their uneven capitals and spelling. Lua
    // looks names up exactly, so a correction on either side alone would break the callers.
    table.Function("GetServerInfoFailedForApp", &GetServerInfoFailedForApp)
        .Function("FilePathForApp", &FilePathForApp)
        .Function("toAppForVersionType", &toAppForVersionType)
        .Function("releaseResourcesSucceed", &releaseResourcesSucceed)
        .Function("toAppForResourcesIsReadyFalse", &toAppForResourcesIsReadyFalse)
        .Function("toAppForResourcesIsReadyOK", &toAppForResourcesIsReadyOK)
        .Function("toAppForLogOutAccount", &toAppForLogOutAccount)
        .Function("DontStartGame", &DontStartGame)
        .Function("toAppForStartGame", &toAppForStartGame)
        .Function("RequestRoomSucceed", &RequestRoomSucceed)
        .Function("RequestRoomFailed", &RequestRoomFailed)
        .Function("toAppForEnterGame", &toAppForEnterGame)
        .Function("quitGame", &quitGame)
        .Function("toAppForAgoraVoiceOnOff", &toAppForAgoraVoiceOnOff)
        .Function("ChangeScreenOrientation", &ChangeScreenOrientation)
        .Function("toAppForChangeEngineScreenFinished", &toAppForChangeEngineScreenFinished)
        .Function("toAppForUploadVideoEntity", &toAppForUploadVideoEntity)
        .Function("toAppForLeaveDisplayWindow", &toAppForLeaveDisplayWindow)
        .Function("toAppForUploadClothEntity", &toAppForUploadClothEntity)
        .Function("toAppForBornEntityError", &toAppForBornEntityError)
        .Function("toAppForClothTextureData", &toAppForClothTextureData)
        .Function("toAppForClothTextureDataFailed", &toAppForClothTextureDataFailed)
        .Function("toAppForGoToUserDiyPage", &toAppForGoToUserDiyPage)
        .Function("OutChangeCloth", &OutChangeCloth)
        .Function("toAppForTakePhotoSucceed", &toAppForTakePhotoSucceed)
        .Function("toAppForGetUserClothData", &toAppForGetUserClothData)
        .Function("displayPower", &displayPower)
        .Function("hiddenPower", &hiddenPower)
        .Function("hiddenAndroidBar", &hiddenAndroidBar)
        .Function("VersionForApp", &VersionForApp)
        .Function("toAppForRoute", &toAppForRoute)
        .Function("toAppForJudgePlatform", &toAppForJudgePlatform)
        .Function("KillApplication", &KillApplication)
        .Function("QueryRecordLimit", &QueryRecordLimit)
        .Function("DisplayWifi", &DisplayWifi)
        .Function("HidWifi", &HidWifi);
    // The host answers by calling the named function. The maps' allow list leaves it out: they cannot reach the host.
    binder.Table("ScriptApiHelper", lua::Audience::All)
        .Function(
            "engineUserInfo",
            [](const std::string& callback) {
                // Only the name of the callback travels to the host, not the function itself. With
                // "OnUser" the route is the action path followed by a query in which
                // `callbackFuncName` is "OnUser". The function must therefore be reachable by that
                // name when the answer comes; a local function would not do.
                toAppForRoute("/action/engineUserInfo" + WWWParam{{"callbackFuncName", callback}}.QueryText());
            },
            "callbackFuncName: the host app calls that Lua function with the user's information")
        .Function("IMMsgReadForApp", &IMMsgReadForApp,
                  "targetImId: tells an Android host that carries the chat that the user has read it");
    // The recorder's functions are bound by address with no object passed, so a script calls them
    // directly on the table and does not create a recorder first.
    binder.Table("AppRecord", lua::Audience::Application)
        .Function("StartRecord", &AppRecord::StartRecord)
        .Function("StopRecord", &AppRecord::StopRecord)
        .Function("CheckRecordStateAndroid", &AppRecord::CheckRecordStateAndroid)
        .Function("CheckPlatform", &AppRecord::CheckPlatform);
    // The login panel's helpers. The phone numbers' callbacks are called at once, and not without one.
    binder.Table("LoginUtil", lua::Audience::Application)
        .Function("DealPhoneNumber", &LoginUtil::DealPhoneNumber)
        .Function("GetRealPhoneNumber",
                  [](const std::string& number, const lua::Ref& callBack) {
                      // The number reaches the script only as the callback's argument. The call
                      // itself returns nothing, so a script that reads its result gets nil.
                      if (callBack) callBack.Call(LoginUtil::RealPhoneNumber(number));
                  })
        .Function("GetPhoneNumber",
                  [](const std::string& phone, const lua::Ref& callback) {
                      // Delivers the masked form, in contrast to `GetRealPhoneNumber` above. The
                      // two calls look alike in a script, so take care which one feeds a label.
                      if (callback) callback.Call(LoginUtil::MaskedPhoneNumber(phone));
                  })
        .Function("displayPassworld", &LoginUtil::displayPassworld)
        .Function("ChangeUITransform", &LoginUtil::ChangeUITransform)
        .Function("PlayAnimation", &LoginUtil::PlayAnimation)
        .Function(
            "OpenLoginThirdPart",
            [](Node* panel, const std::string& pageUrl) {
                // A nil panel gives false and opens nothing. The component is added on the first
                // call and reused afterwards, so opening the same panel twice does not stack a
                // second one on it. Below, `t` is read through a function each time, while
                // `isendPlaying` is bound to the native variable by its address.
                return panel && panel->GetOrAddComponent<WebViewLoginThirdPart>().Open(pageUrl);
            },
            "panel, pageUrl: shows the panel and signs in on the provider's page in the browser")
        .StaticProperty("t", &LoginUtil::TipSecondsLeft)
        .Variable("isendPlaying", &LoginUtil::isendPlaying);
    // No host method stands behind it.
    table.Function("OpenSelectImagePanel", [] {});
}

}  // namespace qv
