/*
 * A text is sent to the audit service as a signed form, and the JSON answer is decoded into a
 * TextFilter for the caller. GetFilterText builds the form with the device id and the user's
 * token, and its completion runs Decode and then the receiver. The requests live in the object's
 * task scope, which is emptied when the frame loop resets.
 */
#include "net/web/text_audit.h"

#include <nlohmann/json.hpp>

#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/scene/frame_loop.h"
#include "net/web/record_point_to_server.h"
#include "net/web/web_request.h"
#include "net/web/www_param.h"

namespace qv {

// Keys absent from the JSON keep the defaults of FilterData. replaceText is not in this list, so
// Decode reads it by hand.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(FilterData, status, msg, labels)

namespace {

constexpr const char* kRoute = "/ai/api/audit/2.0/text";
constexpr const char* kOsType = "05";

std::string AuditUrl() {
    // Trailing slashes are cut because kRoute begins with one; a base that ends in two loses both.
    std::string base = AppConst().WebUrl;
    while (base.ends_with('/')) base.pop_back();
    return base + kRoute;
}

// Throws when the body is not JSON or a field has the wrong type, so it must be called inside a
// try. Data that is missing or not an object leaves filter.data empty.
TextFilter Decode(std::string_view body) {
    const nlohmann::json answer = nlohmann::json::parse(body);
    TextFilter filter{answer.value("code", 0), answer.value("message", "")};
    if (const auto data = answer.find("data"); data != answer.end() && data->is_object()) {
        filter.data = data->get<FilterData>();
        // A null replaceText is passed over, which leaves the field unset rather than empty.
        if (const auto text = data->find("replaceText"); text != data->end() && text->is_string()) {
            filter.data->replaceText = text->get<std::string>();
        }
    }
    return filter;
}

}  // namespace

TextAudit& TextAudit::Instance() {
    static TextAudit audit;
    static const Subscription resetting = FrameLoop::Resetting().Connect([] { audit.Reset(); });
    return audit;
}

void TextAudit::GetFilterText(const std::string& text, int32_t type, std::function<void(const TextFilter&)> onAnswer) {
    if (text.empty()) return;
    WWWParam form{{"deviceId", RecordPointToServer::Instance().deviceId},
                  {"osType", kOsType},
                  {"text", text},
                  {"type", std::to_string(type)},
                  {"token", AppConst().Token}};
    form.Sign();
    // Each request keeps its own receiver, so that a verdict can only reach the text it is about.
    SendWebRequest(requests_, FormPost(AuditUrl(), form), [onAnswer = std::move(onAnswer)](HttpResponse& response) {
        if (!response.IsOk()) {
            return LogService::LogError("The text audit failed: {0}", response.error);
        }
        // The try covers the receiver as well: a standard exception thrown by onAnswer is also
        // caught and logged here.
        try {
            const TextFilter filter = Decode(response.Text());
            if (!filter.data) {
                return LogService::LogError("The text audit gave no verdict: {0} {1}", filter.code, filter.message);
            }
            onAnswer(filter);
        } catch (const std::exception& failure) {
            LogService::LogError("The text audit's answer does not read: {0}", failure.what());
        }
    });
}

}  // namespace qv
