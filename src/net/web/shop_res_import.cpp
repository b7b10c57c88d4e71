/*
 * Encoded records go out as HTTP POSTs and are repeated until an answer comes or the attempts run
 * out. An Endpoint call fills in the user, SendMsg encodes the record, and SendBytes picks the
 * address and starts Attempt, which calls itself again from its own completion. The requests share
 * one task scope, which a frame loop reset empties. The disconnected flag is shared too: a post
 * that runs out of attempts sets it, and the next one to be sent clears it.
 */
#include "net/web/shop_res_import.h"

#include "core/helpers/digest.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/scene/frame_loop.h"
#include "net/protocol/schema.h"
#include "net/web/http_url.h"

namespace qv::ShopResImport {
namespace {

constexpr int kMaintenanceStatus = 880;

bool disconnected = false;

TaskScope& Tasks() {
    static TaskScope tasks;
    static const Subscription resetting = FrameLoop::Resetting().Connect([] {
        tasks.StopAll();
        disconnected = false;
    });
    return tasks;
}

void Call(const std::function<void()>& handler) {
    if (handler) {
        handler();
    }
}

// A server app uses one address for its routes, whatever the server type or ifInland. Elsewhere,
// ifInland false has an effect only once oppositeStoreUrl is set.
std::string AddressOf(std::string_view route, ServerType serverType, bool ifInland) {
    if (CoreFunction::IsServerAppType()) {
        return AppConst().QVAssetResDetailUrl + std::string(route);
    }
    if (ifInland || oppositeStoreUrl.empty()) {
        return HttpUrl::GetUrlByTypeAndName(serverType, route);
    }
    return oppositeStoreUrl + std::string(route);
}

struct Post {
    std::string url;
    Bytes body;
    std::function<bool(ByteView)> accept;
    SendOptions options;
};

void Attempt(const std::shared_ptr<Post>& post) {
    // callTimes holds the repeats left. With 10, the post goes out at 10, 9 and so on down to 0,
    // eleven times in all, and the next call finds -1 and gives up. With 0 it goes out once.
    if (post->options.callTimes < 0) {
        LogService::LogError("server not connect !!!!!");
        disconnected = true;
        Call(disconnectHandel);
        return Call(post->options.onFailed);
    }
    if (std::exchange(disconnected, false)) {
        Call(reconnectHandel);
    }
    HttpRequest request = HttpRequest::Post(post->url, post->body);
    if (post->options.showToken) {
        ShowToken(request);
    }
    RunWWW(std::move(request), [post](HttpResponse& response) {
        // Tested before IsOk, so that this status ends the post instead of being repeated.
        if (response.status == kMaintenanceStatus) {
            Call(maintainHandel);
            Call(post->options.onFailed);
        } else if (!response.IsOk()) {
            LogService::LogError("Url->{0},Error msg;{1}", HttpUrl::WithoutQuery(post->url), response.error);
            // The count goes down inside this argument; without this line the repeats would have
            // no end.
            LogService::Log("try times:->{0}", --post->options.callTimes);
            Attempt(post);
        } else if (!post->accept(response.body)) {
            // A body that does not decode is not asked for again. Here onFinish has not run, so
            // onFailed takes its place.
            Call(post->options.onFailed);
        }
    });
}

void SetText(const proto::RecordType& type, void* request, std::initializer_list<std::string_view> names,
             const std::string& text) {
    // Fills the first name that the record has as a text field and leaves the others alone. A
    // record with none of them throws, and the message gives the first spelling.
    for (const std::string_view name : names) {
        if (const proto::Field* field = type.Find(name); field && field->kind == proto::FieldKind::String) {
            *static_cast<std::string*>(field->Open(request)) = text;
            return;
        }
    }
    throw std::logic_error(fmt::format("{} has no field {}", type.name, *names.begin()));
}

}  // namespace

void RunWWW(HttpRequest request, WebCompletion done, WebProgress progress) {
    SendWebRequest(Tasks(), std::move(request), std::move(done), std::move(progress));
}

std::string AccountDigest() {
    return Md5Hex(AppConst().UserId + "&" + AppConst().UserPwd);
}

void ShowToken(HttpRequest& request) {
    if (!AppConst().Token.empty()) {
        request.headers.emplace_back("Authorization", "Bearer " + AppConst().Token);
    }
}

void detail::SendBytes(std::string_view route, ServerType serverType, Bytes body, std::function<bool(ByteView)> accept,
                       SendOptions options) {
    std::string url = AddressOf(route, serverType, options.ifInland);
    Attempt(std::make_shared<Post>(Post{std::move(url), std::move(body), std::move(accept), std::move(options)}));
}

void detail::FillIdentity(const proto::RecordType& type, void* request, Credential credential) {
    if (credential != Credential::Anonymous) {
        SetText(type, request, {"account", "accountId", "accountid"}, AppConst().UserId);
    }
    if (credential == Credential::Digest || credential == Credential::DigestAndToken ||
        credential == Credential::DigestAndBearer) {
        SetText(type, request, {"md5", "accMd5", "accmd5"}, AccountDigest());
    }
    if (credential == Credential::Token || credential == Credential::DigestAndToken) {
        SetText(type, request, {"token"}, AppConst().Token);
    }
}

}  // namespace qv::ShopResImport
