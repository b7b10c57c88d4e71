/*
 * Each web request runs as a coroutine in the scope its caller gives: it reports progress frame by
 * frame if asked to, waits for the transfer and hands over the response. Stopping the scope ends
 * the coroutine, so done is not called.
 */
#include "net/web/web_request.h"

#include "engine/scene/frame_loop.h"
#include "net/web/www_param.h"

namespace qv {
namespace {

// The parameters are taken by value because the coroutine goes on after its caller has returned;
// references could dangle.
Task AwaitAnswer(HttpTransfer transfer, WebCompletion done, WebProgress progress) {
    // Without a progress callback the loop is skipped, and the wait is at the transfer itself.
    while (progress && !transfer.IsDone()) {
        progress(transfer.DownloadProgress());
        co_await NextFrame();
    }
    HttpResponse response = co_await transfer;
    if (progress) progress(transfer.DownloadProgress());
    done(response);
}

}  // namespace

TaskScope& GameRequests() {
    static TaskScope requests;
    static const Subscription resetting = FrameLoop::Resetting().Connect([] { requests.StopAll(); });
    return requests;
}

HttpRequest FormPost(std::string url, const WWWParam& fields) {
    return HttpRequest::Post(std::move(url), ToBytes(fields.FormText()), "application/x-www-form-urlencoded");
}

void SendWebRequest(TaskScope& owner, HttpRequest request, WebCompletion done) {
    SendWebRequest(owner, std::move(request), std::move(done), {});
}

void SendWebRequest(TaskScope& owner, HttpRequest request, WebCompletion done, WebProgress progress) {
    owner.Start(AwaitAnswer(SendHttp(std::move(request)), std::move(done), std::move(progress)));
}

}  // namespace qv
