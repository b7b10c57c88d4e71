/*
 * Passes requests on to the current WWWClient, which is looked up for each call, and turns answers
 * into text. PostGetPushOpenMap builds its body from a record and goes through Post.
 */
#include "net/web/www_helper.h"

#include "core/runtime/app_const.h"
#include "core/runtime/log_service.h"
#include "engine/base/console.h"
#include "engine/base/unicode.h"
#include "net/protocol/records/map_service.h"
#include "net/web/http_url.h"

namespace qv::WWWHelper {
namespace {

WWWClient* Client() {
    WWWClient* client = WWWClient::Current();
    if (!client) {
        console::Error("WWWClient Instance is Null");
    }
    return client;
}

}  // namespace

void Get(const std::string& url, const WWWParam& param, WWWClient::ResponseHandler handler) {
    if (WWWClient* client = Client()) {
        client->Get(url, param, std::move(handler));
    }
}

void Post(const std::string& url, Bytes body, WWWClient::ResponseHandler handler) {
    if (WWWClient* client = Client()) {
        client->Post(url, std::move(body), std::move(handler));
    }
}

void ReportDisconnect() {
    LogService::LogError("disconnect");
    if (disconnectHandel) {
        disconnectHandel();
    }
}

std::string GetText(ByteView answer) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    const std::string_view text = AsText(answer);
    // The mark is cut off before the text is sanitized: the bytes EF BB BF 41 give "A".
    return SanitizeUtf8(text.substr(text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0));
}

void PostGetPushOpenMap(proto::C2S_PushOpenMap message) {
    // The session's account and token replace whatever the message brought.
    message.account = AppConst().UserId;
    message.token = AppConst().Token;
    // An empty std::function would throw when called, so a handler that does nothing is passed.
    Post(HttpUrl::PUSHOPEN_MAP(), GetBytes(message), [](const auto&) {});
}

}  // namespace qv::WWWHelper
