/*
 * Gives map scripts the player's identity, the platform number, the developer check and lookups
 * about other accounts. What the program already knows is returned directly; nicknames and
 * portraits come from the file service through `AskAboutUser`, whose answer reaches the script
 * later as an event for the owner it named. `BindDeviceServices` is the entry point and puts all
 * of it on the helper table.
 */
#include "core/helpers/digest.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/config_files.h"
#include "core/runtime/log_service.h"
#include "core/runtime/script_log.h"
#include "engine/scene/frame_loop.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/outfit_service.h"
#include "net/web/http_url.h"
#include "net/web/market_exchange.h"
#include "net/web/web_request.h"
#include "net/web/www_param.h"
#include "online/social/script_functions/script_functions.h"
#include "scripting/api/script_api.h"
#include "scripting/host/events/lua_cmd_service.h"

namespace qv {
namespace {

/// The platform number that scripts are told of a desktop running this program.
constexpr int32_t kLinuxPlayer = 13;

/// Asks the file service at `route` about the account, and raises the event with what `found` takes from an answer
/// whose `Result` is 1, or with nothing. The signature covers the account as given; the address carries it
/// percent-encoded, so that no account can add a parameter.
template <class Answer>
void AskAboutUser(const char* route, const std::string& account, const std::string& eventName, int32_t owner,
                  std::string Answer::*found) {
    const WWWParam query{{"account", account}, {"sign", Md5Hex(account + ConfigFiles::OutfitSignSuffix())}};
    const std::string url = CoreFunction::GetAssetServerInfoUrl(ServerType::SERVER_TYPE_FILE) + route;
    // The callback keeps copies, as it can run after this call has returned. `route` is copied
    // only as a pointer, so callers must pass text that outlives the request, as the two literals
    // below do.
    SendWebRequest(GameRequests(), HttpRequest::Get(url + query.QueryText()), [=](HttpResponse& response) {
        const auto answer = response.IsOk() ? ProtoTool::TryGetStruct<Answer>(response.body) : std::nullopt;
        // Each failure ends in the same event without a value, so that a waiting script still
        // hears back. Only a failed transfer is logged: an answer with `Result` 0, or one that
        // cannot be read, raises the event without a log line.
        if (!answer || answer->Result != 1) {
            if (!response.IsOk()) LogService::LogError("{0} failed: {1}", route, response.error);
            return LuaCmdService::CallLuaEvent(owner, LuaCmdService::OnlyEventType, eventName);
        }
        LuaCmdService::CallLuaEvent(owner, LuaCmdService::OnlyEventType, eventName, (*answer).*found);
    });
}

/// Bit 0 selects the client's lines, bit 1 the room server's; higher bits are ignored.
std::vector<int32_t> TerminalsOf(int32_t mask) {
    // A mask of 3 gives {1, 2}, 2 gives {2}, and 0 or 4 gives an empty list; the client comes
    // first whatever the mask.
    std::vector<int32_t> terminals;
    for (const LogTerminalType terminal : {LogTerminalType::Client, LogTerminalType::Server}) {
        if ((mask & static_cast<int32_t>(terminal)) != 0) terminals.push_back(static_cast<int32_t>(terminal));
    }
    return terminals;
}

}  // namespace

bool ScriptApiHelper::CheckDeveloper() {
    const QVAppService& app = QVAppService::sharedInstance();
    // This must precede the line below, which would grant the tools to every editor process.
    // `isMyGame` is not consulted for a test-play instance, so even the map's author gets false
    // there.
    if (app.IsStudioAppType() && (app.IsStudioClient() || app.IsStudioServer())) return false;
    return app.IsStudioAppType() || AppConst().isMyGame;
}

void BindDeviceServices(ScriptApi& api) {
    api.Helper()
        .Function("CheckDeveloper", &ScriptApiHelper::CheckDeveloper,
                  "whether the player may see the developer's tools: in the editor, or in a map of their own")
        .Function("GetTerminals", &TerminalsOf, "terminalMask: the sides it selects, 1 the client and 2 the server")
        .Function(
            "openConsole", [] {}, "does nothing")
        .Function(
            "CloseConsole", [] {}, "does nothing")
        .Function(
            "GetCurrentPlatform",
            [] {
                const QVAppService& app = QVAppService::sharedInstance();
                // While the editor's equipment window is closed, `CurPlatform` is ignored and the
                // answer is 13, whatever it holds.
                return app.IsEquipmentWindowOpen ? app.CurPlatform : kLinuxPlayer;
            },
            "the platform's number, or the one that the editor imitates")
        .Function(
            "GetAccountByStudioForLua", [] { return AppConst().UserId; }, "the signed-in account")
        .Function(
            "GetNickNameByStudioForLua", [] { return AppConst().NickName; }, "the signed-in nickname")
        .Function(
            "GetNameByUid",
            [](const std::string& account, const std::string& eventName, int32_t owner) {
                // The member pointer settles `Answer`, and with it both the record that the body
                // is read as and the field that the event carries.
                AskAboutUser("user/nickname", account, eventName, owner, &proto::PlayerNameInfo::Nickname);
            },
            "account, eventName, owner: the event gets the nickname, or nothing when there is none")
        .Function(
            "GetPlayerIconByUid",
            [](const std::string& account, const std::string& eventName, int32_t owner) {
                AskAboutUser("user/headPortrait", account, eventName, owner,
                             &proto::PlayerHeadPortraitInfo::HeadPortrait);
            },
            "account, eventName, owner: the event gets the head portrait's address, or nothing when there is none")
        .Function(
            "CheckAssetAvailable",
            [](int32_t /*owner*/, int32_t /*guid*/, int32_t /*component*/, int32_t /*property*/,
               const std::string& assetId) { MarketExchange::Singleton().CheckAssetAvailable(assetId); },
            "owner, guid, componentIndex, propertyIndex, assetId: asks once per asset whether this map may use it");
}

}  // namespace qv
