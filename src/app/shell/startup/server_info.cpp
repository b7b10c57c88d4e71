/*
 * Reads the server information into records and copies it into the client's global settings.
 * ServersInfoData::Parse builds the record from JSON, and Apply then overwrites the globals from
 * it, so a text missing from the document generally clears the setting it feeds. ServerInfoAddress
 * says where that document lies, and ApplyServerList separately takes the team server out of a
 * list of servers.
 */
#include "app/shell/startup/server_info.h"

#include <fmt/format.h>

#include "app/ui_kit/text/name_rules.h"
#include "core/helpers/json_util.h"
#include "core/helpers/text/conversions.h"
#include "core/runtime/app_const.h"
#include "core/runtime/config_files.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "net/web/shop_res_import.h"

namespace qv {
namespace {

using Json = nlohmann::json;

constexpr int32_t kTeamServerType = 12;

struct ServersTeamData {
    int32_t type = 0;
    std::string ip;
    int32_t port = 0;

    // An absent member takes the default given here, but one of the wrong type, null included,
    // makes the conversion throw.
    friend void from_json(const Json& json, ServersTeamData& server) {
        server = {json.value("type", 0), json.value("ip", ""), json.value("port", 0)};
    }
};

std::string_view LocalizationName(Localization setting) {
    switch (setting) {
        case Localization::MainLand: return "MainLand";
        case Localization::EastAsia: return "EastAsia";
        case Localization::WestAsia: return "WestAsia";
    }
    // Reached for a number without an enumerator, which the cast in Apply can produce.
    return "";
}

}  // namespace

// The names are both the C++ members and the JSON keys. A key missing from the document keeps the
// member's initial value. A member missing from this list is silently never read, which is why
// Parse handles `editorEnv` itself.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(CommonInfoData, resourceURL, platUrl, newsUrl, platformServerList,
                                                cnQvassetURL, enQvassetURL, lockUserUrl, mvCallBackUrl,
                                                weiXinRedirectUrl, gateServerURL, imServer, serverEnv, shareUrl,
                                                openPoint, fontUrl, fontVersion, localization, userAgreement,
                                                userPrivacyPolicy, adId, oppositeStoreUrl, ServerUrl, serverRegion)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(PanelThirdpartyUrl, InlandQuovaleUrl, OverseasQuovaleUrl,
                                                OverseasFaceBookUrl, OverseasDiscordUrl)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(ServersInfoData, common, panelThirdpartyUrl)

std::optional<ServersInfoData> ServersInfoData::Parse(std::string_view json) {
    const std::optional<Json> document = JsonUtil::fromJson<Json>(json);
    if (!document) return std::nullopt;
    // Patching drops the null members, which count as missing.
    Json members = Json::object();
    // `{"common":{"adId":null}}` becomes `{"common":{}}`, so adId ends up empty; converting the
    // null to a string would throw instead.
    members.merge_patch(*document);
    std::optional<ServersInfoData> data = JsonUtil::fromJson<ServersInfoData>(members.dump());
    if (!data || !members.contains("common")) return data;
    // Read by hand, since only here an empty text differs from none.
    const Json& common = members["common"];
    // An `editorEnv` of "" gives a present, empty optional; a missing one leaves it without a
    // value.
    if (const auto env = common.find("editorEnv"); env != common.end() && env->is_string()) {
        data->common.editorEnv = env->get<std::string>();
    }
    return data;
}

// Reads `isRemandFlag` or `serverListUrl` at the time of the call, so they have to be set before
// it.
std::string ServerInfoAddress(std::string_view platform) {
    const char* shipped = AppConst().isRemandFlag ? "RemandServerInfo.json" : "ReleaseServerInfo.json";
    if (platform == "Android") return ConfigFiles::GetPath(shipped).string();
    if (platform == "iOS") return "file://" + ConfigFiles::GetPath(shipped).string();
    // The dots of the version become underscores, which gives the file name
    // `serversInfo_1_0_1.json`.
    return fmt::format("{}/server_info/serversInfo_{}.json", AppConst().serverListUrl, ReplaceAll("1.0.1", ".", "_"));
}

// Can be called again with a newer document: the assignments replace the earlier values rather
// than adding to them.
void ServersInfoData::Apply() const {
    LogService::Log("$$$$$ AppConst before");
    AppConstants& app = AppConst();
    app.WebUrl = common.resourceURL;
    app.platUrl = common.platUrl;
    // Joined without looking at platUrl: "P" gives "P/webop/studio/error/log", so platUrl should
    // not end in a slash.
    app.errorReportUrl = common.platUrl + "/webop/studio/error/log";
    app.newsUrl = common.newsUrl;
    app.SocketAddress = common.platformServerList;
    app.QVAssetUrl.clear();
    app.QVAssetUrlCN = common.cnQvassetURL;
    app.QVAssetUrlEN = common.enQvassetURL;
    app.locaUserUrl = common.lockUserUrl;
    app.movraCallBackUrl = common.mvCallBackUrl;
    app.weiXinRedirectUrl = common.weiXinRedirectUrl;
    app.GatewayUrl = common.gateServerURL;
    app.IMServerUrl = common.imServer;
    app.serverEnv = common.serverEnv;
    app.shareUrl = common.shareUrl;
    app.openPoint = common.openPoint;
    app.fontUrl = common.fontUrl;
    app.fontVersion = common.fontVersion;
    // The cast also keeps a number that no enumerator has; the log line below then shows an empty
    // name.
    app.LocalizationSetting = static_cast<Localization>(plexo_ExtensionsString::ToInt(common.localization, 0, true));
    app.userAgreementUrl = common.userAgreement;
    app.privacyPolicyUrl = common.userPrivacyPolicy;
    app.adId = common.adId;
    app.serverRegion = common.serverRegion;
    // The one address that is conditional: without a ServerUrl, the URL already in use stays.
    if (!common.ServerUrl.empty()) app.URL = common.ServerUrl;
    app.ThirdpartyUrl = panelThirdpartyUrl;
    ShopResImport::oppositeStoreUrl = common.oppositeStoreUrl;
    // Copied even when it has no value, since absence is a setting of its own here.
    NameRuleUtils::m_EditorEnv() = common.editorEnv;
    LogService::Log("AppConst.QVAssetUrlCN{0}", app.QVAssetUrlCN);
    LogService::Log("AppConst.QVAssetUrlEN{0}", app.QVAssetUrlEN);
    LogService::Log("AppConst.LocalizationSetting{0}", LocalizationName(app.LocalizationSetting));
}

// Entries of other types are skipped. The loop does not stop at a match, so of types 3, 12, 12 the
// third entry counts. With no match, or with "null", the earlier team server stays.
void ApplyServerList(std::string_view json) {
    using List = std::vector<ServersTeamData>;
    for (const ServersTeamData& server : JsonUtil::fromJson<List>(json).value_or(List{})) {
        if (server.type != kTeamServerType) continue;
        AppConst().teamServerId = server.ip;
        AppConst().teamServerPort = server.port;
        LogService::Log("get teamServerId {0}", server.ip);
        LogService::Log("get teamServerPort {0}", server.port);
    }
}

}  // namespace qv
