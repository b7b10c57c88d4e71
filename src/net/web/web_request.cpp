#include "net/web/web_request.h"

#include "engine/scene/frame_loop.h"
#include "net/web/www_param.h"

namespace qv {
namespace {

Task AwaitAnswer(HttpTransfer transfer, WebCompletion done) {
    HttpResponse response = co_await transfer;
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
    owner.Start(AwaitAnswer(SendHttp(std::move(request)), std::move(done)));
}

}  // namespace qv
