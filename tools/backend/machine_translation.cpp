#include "backend/machine_translation.h"

#include <nlohmann/json.hpp>

#include "core/helpers/digest.h"
#include "engine/base/text.h"
#include "engine/base/unicode.h"

namespace qv::backend {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kLanguages[] = {"zh", "en", "cht"};

Reply Error(std::string_view code, std::string_view message) {
    return Reply::Json(Json{{"error_code", code}, {"error_msg", message}}.dump());
}

}  // namespace

MachineTranslation::MachineTranslation(Server& server, TranslationAccount account) : account_(std::move(account)) {
    server.On(std::string(kRoute), [this](const Request& request) { return Translate(request); });
}

void MachineTranslation::Fail(int requestNumber, Failure failure) {
    planned_[requestNumber] = failure;
}

std::string MachineTranslation::ClientSettings(const std::string& url) const {
    return Json{{"AppId", account_.appId},
                {"SecretKey", account_.secretKey},
                {"Salt", account_.salt},
                {"Url", url + std::string(kRoute)}}
        .dump(2);
}

Reply MachineTranslation::Translate(const Request& request) {
    const int number = ++requests_;
    if (const auto planned = planned_.find(number); planned != planned_.end()) {
        switch (planned->second) {
            case Failure::ServiceError: return Error("52001", "TIMEOUT");
            case Failure::HttpError: return {Reply::kServerError, "planned failure", "text/plain"};
            case Failure::NoResult: return Reply::Json(R"({"from": "en", "to": "zh"})");
        }
    }
    const std::string q = request.Param("q");
    const std::string from = request.Param("from");
    const std::string to = request.Param("to");
    if (request.Param("appid") != account_.appId) return Error("52003", "UNAUTHORIZED USER");
    if (request.Param("sign") != Md5Hex(account_.appId + q + request.Param("salt") + account_.secretKey)) {
        return Error("54001", "Invalid Sign");
    }
    const auto known = [](const std::string& code) {
        return std::ranges::find(kLanguages, code) != std::end(kLanguages);
    };
    if (q.empty() || !known(from) || !known(to)) return Error("54000", "PARAM_FROM_TO_OR_Q_EMPTY");
    std::vector<std::string_view> lines = SplitLines(q);
    if (lines.size() > 1 && Utf16Length(q) > kLongestBatch) return Error("54003", "query too long");

    Json results = Json::array();
    for (const std::string_view line : lines) {
        const std::string_view text = TrimWhitespace(line);
        if (text.empty()) continue;
        results.push_back({{"src", text}, {"dst", "<" + to + ">" + std::string(text)}});
    }
    return Reply::Json(Json{{"from", from}, {"to", to}, {"trans_result", results}}.dump());
}

}  // namespace qv::backend
