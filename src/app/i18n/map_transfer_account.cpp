#include "app/i18n/map_transfer_account.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/i18n/form_encoding.h"
#include "core/helpers/digest.h"
#include "core/runtime/app_const.h"
#include "core/runtime/config_files.h"
#include "core/runtime/log_service.h"
#include "core/runtime/tables/config_mgr.h"
#include "core/runtime/tables/text_rows.h"
#include "engine/base/console.h"
#include "engine/io/files.h"
#include "engine/io/http_client.h"
#include "engine/tasks/clock.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/resource_transfer.h"

namespace qv {
namespace {

using Json = nlohmann::json;
using Tip = TranslationMap::TipsType;

constexpr int32_t kVerifyingText = 4601;
constexpr int32_t kRefusedText = 110184;
constexpr int32_t kTransportText = 4467;
constexpr int32_t kSentText = 220068;
constexpr int32_t kAnsweredText = 220069;
constexpr int32_t kTimedOutText = 220070;
constexpr double kServerInfoTimeout = 15;

TranslationAccount::Fields Sorted(TranslationAccount::Fields fields) {
    std::ranges::stable_sort(fields, {}, &std::pair<std::string, std::string>::first);
    return fields;
}

std::string DeviceName() {
    char name[256] = {};
    return gethostname(name, sizeof(name) - 1) == 0 ? std::string(name) : std::string("desktop");
}

/// The operating system's description, as the e-mail login reports it.
std::string OsDescription() {
    utsname system{};
    if (uname(&system) != 0) return "Linux";
    return fmt::format("{} {}", system.sysname, system.release);
}

std::string TimeStamp() {
    return std::to_string((Clock::UnixMilliseconds() + 500) / 1000);
}

std::string ReadSalt() {
    const Json settings = Json::parse(
        ConfigFiles::GetSteamingPathStr(ConfigFiles::GetPath("config_transfer.json").string()), nullptr, false);
    if (!settings.is_object() || !settings.contains("PasswordSalt") || !settings["PasswordSalt"].is_string()) return {};
    return settings["PasswordSalt"].get<std::string>();
}

}  // namespace

TranslationAccount::TranslationAccount(TranslationMap& panel) : panel_(panel), pwdStr(ReadSalt()) {
    if (const auto* row = ConfigMgr::GetByEntry<config::LanguageSelect>(1)) _systemLanguage = row->Kind;
}

std::string TranslationAccount::PasswordDigest(const std::string& password, const std::string& salt) {
    return Md5Hex(password + salt);
}

std::string TranslationAccount::SignPassword(const Fields& fields, const std::string& key) {
    std::string text;
    const auto [is, then] = symboys;
    for (const auto& [name, value] : Sorted(fields)) text += fmt::format("{}{}{}{}", name, is, value, then);
    return Md5Hex(text + key);
}

std::string TranslationAccount::SignEmail(const Fields& fields, const std::string& key) {
    std::string text;
    const auto [is, then] = symboys;
    for (const auto& [name, value] : Sorted(fields)) {
        text += fmt::format("{}{}{}{}", text.empty() ? "" : then, name, is, value);
    }
    return Md5Hex(fmt::format("{}{}{}", text, then, key));
}

void TranslationAccount::GetServerInfo(std::function<void()> ready) {
    _lang = _systemLanguage == "10" ? "en_US" : "zh_CN";
    // The edition's configuration must be readable; what it holds is not needed here.
    const std::filesystem::path settings =
        ConfigFiles::GetPath(_systemLanguage == "10" ? "config_en.json" : "config.json");
    if (!ReadTextFile(settings)) {
        LogService::LogError("read setting failed {0}", settings.string());
        return;
    }
    std::string version = "1.0.1";
    std::ranges::replace(version, '.', '_');
    const std::string url = fmt::format("{0}/server_info/serversInfo_{1}.json", AppConst().serverListUrl, version);
    LogService::Log("Url : {0}", url);
    HttpRequest request = HttpRequest::Get(url);
    request.timeout = kServerInfoTimeout;
    SendHttp(std::move(request)).Then([this, alive = alive_, ready = std::move(ready)](HttpResponse& response) {
        if (!*alive) return;
        const Json info = Json::parse(response.Text(), nullptr, false);
        if (!response.IsOk() || !info.is_object() || !info.contains("common") || !info["common"].is_object()) {
            LogService::LogError("$$$$$ TranslationAccount error");
            return;
        }
        LogService::Log("download serverinfo succeed TranslationAccount {0}", response.Text());
        platUrl = info["common"].value("platUrl", std::string{});
        transferUrl = info["common"].value("transferUrl", std::string{});
        RequestInitKey(std::move(ready));
    });
}

void TranslationAccount::RequestInitKey(std::function<void()> ready) {
    const std::string deviceId = AppConst().deviceUniqueIdentifier;
    const Fields fields = _systemLanguage == "6" ? Fields{{"adId", "8001"},
                                                          {"appVer", "1.0.1"},
                                                          {"osType", "05"},
                                                          {"osVer", "1.0"},
                                                          {"deviceId", deviceId},
                                                          {"lang", _lang},
                                                          {"deviceName", DeviceName()},
                                                          {"time", TimeStamp()}}
                                                 : Fields{{"adId", "8001"},
                                                          {"appVer", "1"},
                                                          {"osType", _osType},
                                                          {"osVer", "1"},
                                                          {"deviceName", DeviceName()},
                                                          {"lang", _lang},
                                                          {"deviceId", deviceId}};
    const std::string url = platUrl + "/acc/v1/init";
    SendHttp(i18n::PostForm(url, fields))
        .Then([this, alive = alive_, url, ready = std::move(ready)](HttpResponse& response) {
            if (!*alive) return;
            const Json answer = Json::parse(response.Text(), nullptr, false);
            if (!response.IsOk() || !answer.is_object()) {
                LogService::LogError("---------->connect host failed:{0} {1} {2}", url, response.error,
                                     response.status);
            } else if (_systemLanguage == "6" || answer.value("code", 0) == 1) {
                InitKey = answer.value("key", std::string{});
            }
            if (ready) ready();
        });
}

void TranslationAccount::LoginClick(const std::string& account, const std::string& password) {
    panel_.ShowTips(Tip::Verifying, kVerifyingText);
    if (_systemLanguage == "6") {
        PasswordLogin(account, password);
    } else if (_systemLanguage == "10") {
        EmailLogin(account, password);
    }
}

void TranslationAccount::PasswordLogin(const std::string& account, const std::string& password) {
    const std::string time = TimeStamp();
    Fields fields{{"accountName", account},
                  {"appVer", "1.0.1"},
                  {"deviceId", AppConst().deviceUniqueIdentifier},
                  {"deviceName", DeviceName()},
                  {"lang", _lang},
                  {"osType", "05"},
                  {"osVer", "1.0"},
                  {"password", PasswordDigest(password, pwdStr)},
                  {"time", time}};
    const std::string sign = SignPassword(fields, InitKey);
    // The service reads time twice over; the form keeps both.
    fields.emplace_back("time", time);
    fields.emplace_back("sign", sign);
    const std::string url = platUrl + "/acc/v1/login/password";
    SendHttp(i18n::PostForm(url, fields)).Then([this, alive = alive_, url](HttpResponse& response) {
        if (*alive) LoginAnswered(url, response, false);
    });
}

void TranslationAccount::EmailLogin(const std::string& account, const std::string& password) {
    const std::string digest = PasswordDigest(password, pwdStr);
    const Fields signedFields{{"deviceId", AppConst().deviceUniqueIdentifier},
                              {"lang", _lang},
                              {"accountName", account},
                              {"oldPassword", digest},
                              {"adId", "8001"},
                              {"appVer", "1"},
                              {"osType", _osType},
                              {"osVer", OsDescription()},
                              {"deviceName", DeviceName()}};
    Fields fields{{"deviceId", AppConst().deviceUniqueIdentifier},
                  {"lang", _lang},
                  {"accountName", account},
                  {"password", digest},
                  {"oldPassword", digest},
                  {"adId", "8001"},
                  {"appVer", "1"},
                  {"osType", _osType},
                  {"osVer", OsDescription()},
                  {"deviceName", DeviceName()},
                  {"sign", SignEmail(signedFields, InitKey)}};
    const std::string url = platUrl + "/acc/v1/login/password/email";
    SendHttp(i18n::PostForm(url, fields)).Then([this, alive = alive_, url](HttpResponse& response) {
        if (*alive) LoginAnswered(url, response, true);
    });
}

void TranslationAccount::LoginAnswered(const std::string& url, const HttpResponse& response, bool email) {
    if (!response.IsOk()) {
        panel_.ShowTips(Tip::FailedOther, kTransportText);
        LogService::LogError("login failed: {0} {1} {2}", url, response.error, response.status);
        return;
    }
    const Json answer = Json::parse(response.Text(), nullptr, false);
    if (!answer.is_object()) {
        LogService::LogError("the login's answer is no JSON object");
        return;
    }
    if (answer.value("code", 0) == 1) {
        if (!email) LogService::Log("PwdLogin successful");
        panel_.HideLoginPanel();
        SendRes(panel_.GetResList(), answer.value("openId", std::string{}), answer.value("token", std::string{}));
        return;
    }
    panel_.ShowTips(Tip::Failed, kRefusedText);
    LogService::LogError("Error code ==> {0} msg ==>{1}", answer.value("code", 0),
                         answer.value("message", std::string{}));
}

void TranslationAccount::SendRes(std::vector<std::string> resList, std::string accountId, std::string token) {
    const proto::C2S_Req_TransferRes asked{
        .accountId = std::move(accountId), .token = std::move(token), .resList = std::move(resList)};
    HttpRequest request = HttpRequest::Post(transferUrl + "/transfer/request", ProtoTool::GetPacket(asked));
    request.timeout = transferResTimeout;
    panel_.ShowTips(Tip::Verifying, kSentText);
    SendHttp(std::move(request)).Then([this, alive = alive_](HttpResponse& response) {
        if (!*alive) return;
        if (!response.IsOk()) {
            const std::string error = response.error.empty() ? fmt::to_string(response.status) : response.error;
            console::Error("{}", error);
            // The client's own words for a time-out begin with a capital, so it is told by its kind, not its text.
            const bool timedOut = response.failure == HttpResponse::Failure::TimedOut ||
                                  error.find("timeout") != std::string::npos ||
                                  error.find("timed out") != std::string::npos;
            panel_.ShowTips(Tip::FailedOther, timedOut ? kTimedOutText : kTransportText);
            return;
        }
        // Any result is the service's answer; a body that is no answer at all is not taken for success.
        const auto answer = ProtoTool::TryGetStruct<proto::S2C_Resp_TransferRes>(response.body);
        if (!answer) {
            LogService::LogError("The transfer's answer cannot be read");
            return panel_.ShowTips(Tip::FailedOther, kTransportText);
        }
        LogService::Log("Res result : {0}", answer->result);
        panel_.ShowTips(Tip::Success, kAnsweredText);
    });
}

}  // namespace qv
