/*
 * Downloads an address in a coroutine and hands the body to a callback.
 */
#include "net/web/download_data.h"

#include "core/runtime/log_service.h"
#include "engine/io/http_client.h"
#include "net/web/http_url.h"

namespace qv::CoreFunction {

// Parameters are taken by value because the coroutine frame must own them across each `co_await`.
Task DowdloadData(std::string url, std::function<void(const Bytes&)> callback) {
    const HttpResponse answer = co_await SendHttp(HttpRequest::Get(url));
    if (!answer.IsOk()) co_return LogService::LogError("DowdloadData err url:{0}", HttpUrl::WithoutQuery(url));
    co_await EndOfFrame();
    if (callback) callback(answer.body);
}

}  // namespace qv::CoreFunction
