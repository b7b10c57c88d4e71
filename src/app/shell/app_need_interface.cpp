/*
 * Receives the calls and texts of the host application and passes them on to Lua modules, the
 * dressing room or shared state such as AppConst and RecordPointToServer. Many handlers return
 * early unless isPlatSubmit says that the program is embedded. The texts are positional: fields
 * are split at semicolons and device parameters at ampersands, and an index has its meaning only
 * by that order. The pieces are string views, so the text they were split from must outlive them.
 */
#include "app/shell/app_need_interface.h"

#include <algorithm>
#include <array>

#include "app/dressing/diy_shop.h"
#include "app/shell/app_view.h"
#include "app/shell/interface_for_app.h"
#include "app/shell/util.h"
#include "app/tools/debug_console/debug_console.h"
#include "core/helpers/language_utils.h"
#include "core/helpers/text/conversions.h"
#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/base/console.h"
#include "engine/base/text.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/match.h"
#include "net/web/record_point_to_server.h"

namespace qv {
namespace {

using SendType = RecordPointToServer::SendType;

bool IsEmbedded() {
    return AppConst().isPlatSubmit;
}

/// The recorder's fields in the order of the host's parameters.
std::array<std::string*, 17> DeviceFields() {
    // The pointers lead into the one shared recorder, so writing through them changes it in place.
    // Reordering them also moves the positions named below: sign is 2, token 8 and _sid 16.
    RecordPointToServer& r = RecordPointToServer::Instance();
    return {&r.deviceId,   &r.lang,  &r.sign, &r.adId,           &r.appVer, &r.osType, &r.osVer,
            &r.deviceName, &r.token, &r.uuid, &r.engine_sdk_ver, &r.imei,   &r.mac,    &r.selfUsercode,
            &r.selfOpenid, &r.ts,    &r._sid};
}

// The positions of the credentials among the device parameters and the user data's fields.
constexpr size_t kSignPiece = 2, kTokenPiece = 8, kSidPiece = 16;
constexpr size_t kUserTokenField = 1;
// The user data brings the first fifteen fields, up to selfOpenid; the point parameters bring ts
// and _sid too.
constexpr size_t kUserDeviceFields = 15, kPointFields = 17;
constexpr std::string_view kMasked = "***";

// Empty pieces keep their separator, so each position survives the joining: "a", "" and "b" give
// "a&&b".
std::string Join(const std::vector<std::string_view>& pieces, std::string_view separator) {
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) joined += separator;
        joined += pieces[i];
    }
    return joined;
}

/// The dressing room's part of the host's messages reaches its page while the stage is shown.
void ToDiyShop(void (DiyShop::*operation)(const std::string&), const std::string& text) {
    // A message that comes while no shop exists is dropped with a warning, not kept for later.
    DiyShop* shop = DiyShop::Instance();
    if (!shop) return LogService::LogWarning("the host's message finds no dressing room");
    (shop->*operation)(text);
}

void RecordPlain(const std::string& point, const std::string& describe = "") {
    RecordPointToServer::Instance().RecordDataForDependent(point, AppConst().UserId, describe, "", SendType::Prefixed);
}

}  // namespace

void SetDevicePointParameters(const std::vector<std::string_view>& pieces) {
    const auto fields = DeviceFields();
    // Surplus pieces are ignored, and with too few the remaining fields keep their earlier values.
    for (size_t i = 0; i < std::min(pieces.size(), fields.size()); ++i) *fields[i] = pieces[i];
}

void ApplyPointParameters(std::vector<std::string_view> pieces) {
    // The parameter is a copy, so it can be cut to seventeen here; the loop below then logs only
    // pieces that were stored.
    pieces.resize(std::min(pieces.size(), kPointFields));
    SetDevicePointParameters(pieces);
    const RecordPointToServer& recorder = RecordPointToServer::Instance();
    if (!recorder.ts.empty()) console::Info("point~param~ts~is {0}", recorder.ts);
    // The session id is a credential, as the sign and the token are: their lines are kept and their values left out.
    if (!recorder._sid.empty()) console::Info("point~param~sid~is ");
    for (size_t i = 0; i < pieces.size(); ++i) {
        const bool secret = i == kSignPiece || i == kTokenPiece || i == kSidPiece;
        LogService::Log("Get Param Item{0}", secret ? std::string_view() : pieces[i]);
    }
    LogService::Log("Receive Success!");
}

// "u;t;a&b&s" becomes "u;***;a&b&***": the second field is the token, and the third piece of the
// last field is the sign. Positions that the text does not reach are skipped.
std::string MaskedUserData(std::string_view userData) {
    std::vector<std::string_view> fields = SplitText(userData, ";");
    if (fields.size() > 1) fields[kUserTokenField] = kMasked;
    // The last field holds the device's parameters even when it is the only one, as UserDataForEngine reads them.
    std::vector<std::string_view> pieces = SplitText(fields.back(), "&");
    for (const size_t secret : {kSignPiece, kTokenPiece}) {
        if (secret < pieces.size()) pieces[secret] = kMasked;
    }
    // Needs a name of its own: fields holds only a view of it, which must stay valid until the
    // final Join.
    const std::string device = Join(pieces, "&");
    fields.back() = device;
    return Join(fields, ";");
}

void AppNeedInterface::ChangeScreenOrientationToPortraitForEngine() {
    LogService::Log("$$$$$$$$$coming change screen direction to portrait");
    Util::ChangeScreenOrientationToPortrait();
    // Closes the panel only when embedded, though the orientation changes either way.
    CloseLodingPanel();
}

void AppNeedInterface::CloseLodingPanel() {
    if (!IsEmbedded()) return;
    LogService::Log("$$$$$$$cloth loding panel");
    AppView::SetQuitLoadingPanelFalse();
}

void AppNeedInterface::UserDataForEngine(const std::string& userData) {
    if (!IsEmbedded()) return;
    const std::vector<std::string_view> fields = SplitText(userData, ";");
    LogService::Log("$$$$user data arrived, {0} fields", fields.size());
    // The analytics service is told what arrived, but not the credentials in it.
    RecordPointToServer& recorder = RecordPointToServer::Instance();
    // The dictionary belongs to the shared recorder, so entries left from an earlier report would
    // otherwise go out with this one.
    recorder.describeDic.Clear();
    recorder.describeDic["ext01"] = MaskedUserData(userData);
    RecordPlain("UserDataForEngine", recorder.Describe());
    Util::CallMethod({"FrameworkShopCtrl", "PlatLoginSucceed"}, {userData});
    if (fields.size() > kUserTokenField) AppConst().platToken = fields[kUserTokenField];
    // This field is counted from the end: in "a;b;c;d" the token is b, the IM user id c and the
    // device parameters d. With three fields b serves as both token and id, and with two the id is
    // a.
    if (fields.size() >= 2) AppConst().IMUserId = fields[fields.size() - 2];
    std::vector<std::string_view> pieces = SplitText(fields.back(), "&");
    // A short list is reported but still used; the fields it does not reach keep their values.
    if (pieces.size() < kUserDeviceFields) LogService::LogError("receive parmas is error");
    pieces.resize(std::min(pieces.size(), kUserDeviceFields));
    SetDevicePointParameters(pieces);
}

void AppNeedInterface::UserMoneyForEngine(const std::string& money) {
    if (!IsEmbedded()) return;
    LogService::Log("$$$$user money{0}", money);
    Util::CallMethod({"FrameworkShopCtrl", "SyncUserMoney"}, {money});
}

void AppNeedInterface::ChangeClothForEngine() {
    if (!IsEmbedded()) return;
    LogService::Log("$$$enter change cloth");
    Util::CallMethod({"FrameworkShopCtrl", "EnterChangeCloth"});
}

void AppNeedInterface::ReturnClothPage() {
    if (!IsEmbedded()) return;
    LogService::Log("$$$return change cloth");
    Util::CallMethod({"FrameworkShopCtrl", "ReturnChangeClothPage"});
}

void AppNeedInterface::toEngineForClothData(const std::string& clothData) {
    LogService::Log("$$$$$$$$$receive cloth data is: {0}", clothData);
    if (!IsEmbedded()) return;
    LogService::Log("$$$$$$$$$a picture was selected");
    ToDiyShop(&DiyShop::toEngineForClothData, clothData);
}

void AppNeedInterface::toEngineForClothTextureData(const std::string& clothTextureData) {
    LogService::Log("$$$$$$$$$receive clothTexture data is: {0}", clothTextureData);
    if (IsEmbedded()) ToDiyShop(&DiyShop::toEngineForClothTextureData, clothTextureData);
}

// The two video handlers pass their text on whether embedded or not and only log the flag.
void AppNeedInterface::toEngineForVideoData(const std::string& videoData) {
    LogService::Log("$$$$$$$$$receive video data is: {0}, embedded: {1}", videoData, IsEmbedded());
    ToDiyShop(&DiyShop::toEngineForVideoData, videoData);
}

void AppNeedInterface::toEngineForVideoUploadData(const std::string& videoUploadData) {
    LogService::Log("$$$$$$$$$receive video upload data is: {0}, embedded: {1}", videoUploadData, IsEmbedded());
    ToDiyShop(&DiyShop::toEngineForVideoUploadData, videoUploadData);
}

void AppNeedInterface::toEngineForLeaveDisplayPeoplePage() {
    LogService::Log("$$$$$$$$$receive toEngineForLeaveDisplayPeoplePage");
    if (IsEmbedded()) Util::CallMethod({"WriteShopMessagesCtrl", "AppBack"});
}

void AppNeedInterface::RoomDataForEngine(const std::string& roomData) {
    if (!IsEmbedded()) return;
    LogService::Log("$$$$$$$RooemData:RoomData:{0}", roomData);
    const std::vector<std::string_view> fields = SplitText(roomData, ";");
    AppConstants& app = AppConst();
    app.mapID = fields[0];
    if (fields.size() > 1) app.roomName = fields[1];
    // Fields 11 and 12 are the screen's sides, so at least thirteen fields are needed; with fewer
    // the stored size stays.
    if (fields.size() > 12) {
        const int32_t a = plexo_ExtensionsString::ToInt(fields[11]), b = plexo_ExtensionsString::ToInt(fields[12]);
        // The longer side becomes the width whatever the order: 1080 and 1920 give 1920 by 1080.
        app.OriginScreenWidth = std::max(a, b);
        app.OriginScreenHeight = std::min(a, b);
    }
    LogService::Log("screen {0}x{1}, {2} fields: {3}", app.OriginScreenWidth, app.OriginScreenHeight, fields.size(),
                    roomData);
    LogService::Log("$$$$$$$RooemId:MapID:{0}", app.mapID);
    RecordPlain("ReceiveRoomDataForPlatsubmitPackage");
    // Lua is called last, when AppConst already holds the map id, room name and screen size of
    // this message.
    Util::CallMethod({"FrameworkCtrl", "gainGameRoomInfo"}, {roomData});
}

void AppNeedInterface::EnterGameForEngine() {
    LogService::Log("EnterGameForEngine:isMatching - {0}", AppConst().isMatching);
    // While isMatching is set a repeated request does not start the game again. The flag is set
    // only after the StartGame call below has returned.
    if (!IsEmbedded() || AppConst().isMatching) return;
    LogService::Log("$$$$$$$enter game");
    Util::CallMethod({"FrameworkCtrl", "StartGame"});
    AppConst().isMatching = true;
}

void AppNeedInterface::QueryResourceInitOK() {
    if (!IsEmbedded()) return;
    LogService::Log("$$$$$$$query resource is realdy");
    Util::CallMethod({"FrameworkCtrl", "QueryResourceInitOk"});
}

void AppNeedInterface::LoginOutForEngine() {
    if (!IsEmbedded()) return;
    LogService::Log("$$$$$$Quit Login");
    Util::CallMethod({"FrameworkCtrl", "logOutforPlat"});
}

void AppNeedInterface::FixedVerticalScreen(const std::string&) {
    Util::ChangeScreenOrientationToPortrait();
    InterfaceForApp::DisplayWifi();
    InterfaceForApp::displayPower();
}

void AppNeedInterface::toEngineForLeaveChangeClothPage() {
    Util::CallMethod({"FrameworkWearClothesCtrl", "activeDownContentClick"});
}

void AppNeedInterface::toEngineForChangeLanguage(const std::string& code) {
    LogService::Log("language:{0}", code);
    // The code is kept in AppConst and also selects the language of LanguageUtils; changing just
    // one would leave the two apart.
    AppConst().currentLanguage = code;
    LanguageUtils::SetLanguageTypeByCode(code);
}

// The console has no entry code to ask for: it opens as its button on the settings' developer page opens it.
void AppNeedInterface::OpenLogForEngine() {
    DebugConsole::Open();
}

void AppNeedInterface::StartShowLogForEngine() {
    LogService::EnableLog = true;
}

// Takes a path and, after a question mark, arguments joined by ampersands. For the arguments
// "cb&p&q&r&s" the four values p to s go to SavePlatUserData first, and only then does cb go to
// CallBackFunc.
void AppNeedInterface::toEngineForRoute(const std::string& route) {
    LogService::Log("toEngineForRoute - {0}", route);
    const std::vector<std::string_view> parts = SplitText(route, "?");
    const std::string_view path = parts[0];
    if (path != "/action/engineUserInfo") {
        return LogService::LogError("[AppNeedInterface][toEngineForRoute] no handler for the host's call {0}", path);
    }
    if (parts.size() < 2 || parts[1].empty()) {
        return LogService::Log("[AppNeedInterface][toEngineForRoute] args Error: args is null");
    }
    const std::vector<std::string_view> pieces = SplitText(parts[1], "&");
    // Fewer than five would leave pieces[4] out of range; pieces past the fifth are ignored.
    if (pieces.size() < 5) {
        return LogService::Log("[AppNeedInterface][toEngineForRoute] args Error: args number less");
    }
    Util::CallMethod({"HeroData", "SavePlatUserData"}, {pieces[1], pieces[2], pieces[3], pieces[4]});
    Util::CallMethod({"Network", "CallBackFunc"}, {pieces[0]});
}

void AppNeedInterface::ForJumpGameScene(const proto::Match2C_RespMatch& answer) {
    const Bytes packet = ProtoTool::GetPacket(answer);
    // Building the string from iterators keeps zero bytes inside the packet, at which a C string
    // would end.
    Util::CallMethod({"FrameworkCtrl", "ResponseRoomInfo"}, {std::string(packet.begin(), packet.end())});
}

void AppNeedInterfaceInGame::ReceivePointerParms(const std::string& parameters) {
    LogService::Log("接受到打点~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~！");
    GetThePointParam(parameters);
}

void AppNeedInterfaceInGame::GetThePointParam(const std::string& parameters) {
    LogService::Log("parms get Success");
    const std::vector<std::string_view> pieces = SplitText(parameters, "&");
    // The error does not stop the call: what did arrive is still applied from the first field on.
    if (pieces.size() < kPointFields) LogService::LogError("receive parmas is error");
    ApplyPointParameters(pieces);
}

}  // namespace qv
