/*
 * Sends one text as a signed form post to the translation service and turns the JSON answer into
 * two lists of equal length, the source lines and their translations. The account comes from a
 * process-wide slot, filled from the settings file at first use unless a caller has set it before.
 * Network errors, error answers and answers without a result list are shown in a popup and reach
 * the callback as empty lists, so callers handle success and failure in one place.
 */
#include "app/i18n/translation_client.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "app/i18n/form_encoding.h"
#include "core/helpers/digest.h"
#include "core/helpers/language_utils.h"
#include "core/runtime/app_event_dispatcher.h"
#include "core/runtime/config_files.h"
#include "core/runtime/log_service.h"
#include "engine/base/console.h"
#include "engine/io/http_client.h"

namespace qv {
namespace {

using Json = nlohmann::json;

// Text ids, looked up at the moment a popup is shown. The title and button ids are repeated with
// the same values in translation_run.cpp; change both places together to keep the popups alike.
constexpr int32_t kTitleText = 4288;
constexpr int32_t kButtonText = 4148;
constexpr int32_t kNetworkFailureText = 250010;
constexpr int32_t kNoResultText = 250011;
constexpr std::string_view kSettingsFile = "config_translate.json";

// Empty means that no account has been read or set yet, which is how Account() knows that it has
// to read the file.
std::optional<MachineTranslationAccount>& ChosenAccount() {
    static std::optional<MachineTranslationAccount> account;
    return account;
}

MachineTranslationAccount ReadAccount() {
    const std::string text = ConfigFiles::GetSteamingPathStr(ConfigFiles::GetPath(kSettingsFile).string());
    // Parsing runs without exceptions: broken JSON gives a discarded value, which is not an
    // object, so the account comes back with empty fields.
    const Json settings = Json::parse(text, nullptr, false);
    MachineTranslationAccount account;
    if (!settings.is_object()) return account;
    const auto member = [&](const char* name) {
        const auto found = settings.find(name);
        // Only strings count: a salt written as the number 5 instead of "5" comes out empty.
        return found != settings.end() && found->is_string() ? found->get<std::string>() : std::string{};
    };
    account.AppId = member("AppId");
    account.SecretKey = member("SecretKey");
    account.Salt = member("Salt");
    account.Url = member("Url");
    return account;
}

void Failed(std::string message) {
    ShowTranslationPopup(LanguageUtils::GetLanguage(kTitleText), std::move(message),
                         LanguageUtils::GetLanguage(kButtonText));
}

/// The answer as two lists; empty ones, after a popup, on any failure.
std::pair<std::vector<std::string>, std::vector<std::string>> ReadAnswer(const HttpResponse& response) {
    std::vector<std::string> sources, targets;
    if (!response.IsOk()) {
        LogService::LogError("翻译失败，网络错误 - {0}",
                             response.IsHttpError() ? fmt::to_string(response.status) : response.error);
        Failed(LanguageUtils::GetLanguage(kNetworkFailureText));
        return {};
    }
    const Json answer = Json::parse(response.Text(), nullptr, false);
    const auto text = [&](const Json& object, const char* name) {
        const auto found = object.find(name);
        if (found == object.end()) return std::string{};
        // Other types are written out as JSON, so an error_code of 7 with the message "busy" reads
        // "7 - busy" whether the code came as a number or as a string.
        return found->is_string() ? found->get<std::string>() : found->dump();
    };
    // Tested before the result list: the mere presence of error_code makes the answer a failure,
    // whatever its value.
    if (answer.is_object() && answer.contains("error_code")) {
        const std::string message = text(answer, "error_code") + " - " + text(answer, "error_msg");
        console::Error("翻译失败，错误信息 - {}", message);
        Failed(message);
        return {};
    }
    // The contains() test must come first, because operator[] on a const object requires that the
    // key exists.
    if (answer.is_object() && answer.contains("trans_result") && answer["trans_result"].is_array()) {
        std::string joined;
        for (const Json& entry : answer["trans_result"]) {
            if (!entry.is_object()) continue;
            // Both lists grow together, a missing member adding an empty string, so an index means
            // the same line in each. The merge into the table relies on this when it uses a
            // position found in the sources to read the targets.
            sources.push_back(text(entry, "src"));
            targets.push_back(text(entry, "dst"));
            joined += targets.back() + ",";
        }
        LogService::LogError("翻译语言内容：————————————————{0}", joined);
        console::Error("翻译成功，暂存翻译结果{}", response.Text());
        return {std::move(sources), std::move(targets)};
    }
    console::Error("翻译失败，无翻译数据");
    Failed(LanguageUtils::GetLanguage(kNoResultText));
    return {};
}

}  // namespace

void ShowTranslationPopup(std::string title, std::string message, std::string button) {
    // The event carries the three strings without names, so their order is what tells title,
    // message and button apart.
    AppEventDispatcher::instance().DispatchNow(
        AppEventID::ShowPopupWindowWith3String,
        std::vector<std::string>{std::move(title), std::move(message), std::move(button)});
}

namespace BaiduTranslationHelper {

const MachineTranslationAccount& Account() {
    auto& chosen = ChosenAccount();
    // An account that was read with empty fields is kept as well; the file is not read again
    // before Reset().
    if (!chosen) chosen = ReadAccount();
    return *chosen;
}

void ChangeConfigBaiDuFunc(MachineTranslationAccount account) {
    ChosenAccount() = std::move(account);
}

std::string EncryptStringMD5(std::string_view text) {
    return Md5Hex(text);
}

std::string Sign(const MachineTranslationAccount& account, std::string_view source) {
    // With id "7", text "a", salt "3" and secret "k" the digest is taken of "7a3k". The text must
    // be the very string sent as "q", or the signature no longer belongs to the request.
    return EncryptStringMD5(account.AppId + std::string(source) + account.Salt + account.SecretKey);
}

void Trans(const std::string& sourceLanguage, const std::string& targetLanguage, const std::string& source,
           Callback callback) {
    const MachineTranslationAccount& account = Account();
    LogService::LogError("from：————————————————{0}to：————————————————{1}", sourceLanguage, targetLanguage);
    HttpRequest request = i18n::PostForm(account.Url, {{"q", source},
                                                       {"from", sourceLanguage},
                                                       {"to", targetLanguage},
                                                       {"appid", account.AppId},
                                                       {"salt", account.Salt},
                                                       {"sign", Sign(account, source)}});
    // The answer comes after this function has returned, so the lambda owns its callback and a
    // copy of the target language instead of referring to the caller's.
    SendHttp(std::move(request)).Then([callback = std::move(callback), targetLanguage](HttpResponse& response) {
        auto [sources, targets] = ReadAnswer(response);
        callback(std::move(sources), std::move(targets), targetLanguage);
    });
}

void Reset() {
    ChosenAccount().reset();
}

}  // namespace BaiduTranslationHelper

}  // namespace qv
