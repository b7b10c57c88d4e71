/*
 * Sends GET and POST requests and hands the answer's bytes to the caller's handler. Both methods
 * turn away an empty address before anything is sent, then start the request in the component's
 * own Tasks(). The component created last makes itself the current one, which WWWHelper looks up
 * for each of its requests.
 */
#include "net/web/www_client.h"

#include "engine/base/console.h"
#include "net/web/http_url.h"
#include "net/web/record_point_to_server.h"
#include "net/web/web_request.h"

namespace qv {
namespace {

Handle<WWWClient> current;

bool CheckUrl(const std::string& url) {
    if (url.empty()) {
        console::Error("Error : url is empty");
    }
    return !url.empty();
}

}  // namespace

WWWClient* WWWClient::Current() {
    return current.Get();
}

void WWWClient::OnCreate() {
    current = this;
    RecordPointToServer::Instance().RecordData("EnterStudio");
}

void WWWClient::Get(const std::string& url, const WWWParam& param, ResponseHandler handler) {
    if (!CheckUrl(url)) {
        return;
    }
    SendWebRequest(Tasks(), HttpRequest::Get(url + param.QueryText()), [url, handler](HttpResponse& response) {
        if (response.IsOk()) {
            return handler(std::move(response.body));
        }
        console::Error("WWWGet Error: {}", response.error);
        // The query stays out of the log: it holds the caller's parameters, which may include a
        // signature.
        console::Error("WWWGet Error: {}", HttpUrl::WithoutQuery(url));
        handler(std::nullopt);
    });
}

void WWWClient::Post(const std::string& url, Bytes body, ResponseHandler handler) {
    if (!CheckUrl(url)) {
        return;
    }
    SendWebRequest(Tasks(), HttpRequest::Post(url, std::move(body)), [handler](HttpResponse& response) {
        if (response.IsOk()) {
            return handler(std::move(response.body));
        }
        console::Error("WWWGet Error: {}", response.error);
    });
}

}  // namespace qv
