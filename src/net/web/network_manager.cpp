/*
 * Carries the lobby scripts' traffic to the backend and brings the answers back to Lua. Socket
 * messages leave through the socket kept under the server's number, so `CreateSocket` must come
 * before `SendMessage`; what arrives is raised on `messageReceived`, and `Update` drives the
 * sockets. Web requests end in completions that deal with failure first and then call a script
 * function by name, except that a join answer passes through the `JoinRoom` task. The push
 * handlers keep no state here and pass the news on to app-wide events or balances.
 */
#include "net/web/network_manager.h"

#include <nlohmann/json.hpp>

#include "core/runtime/app_const.h"
#include "core/runtime/app_event_dispatcher.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/base/byte_buffer.h"
#include "engine/scene/handle.h"
#include "engine/tasks/clock.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/match.h"
#include "net/web/http_url.h"
#include "net/web/record_point_to_server.h"
#include "net/web/socket_client.h"
#include "net/web/web_hooks.h"
#include "net/web/web_request.h"
#include "net/web/www_param.h"

namespace qv {
namespace {

using namespace proto;

constexpr const char* kModule = "Network";
constexpr std::string_view kJoinCallback = "ResponseJoinInRoomID";
/// The answer to the lobby's request for the published maps.
constexpr std::string_view kMapListCallback = "ResponseMapList";

// The callback's name is all that tells a room request from others, so these texts must match the
// script functions letter for letter. A failed request with another name does not raise
// `roomRequestFailed`.
bool IsRoomRequest(std::string_view callback) {
    return callback == kJoinCallback || callback == "ResponseRoomID" || callback == "ResponseReconnecRoomID";
}

/// The id of the text that tells a player why a room would not take them.
std::optional<int32_t> RefusalText(uint32_t result) {
    // No text does not mean success: a result outside these cases shows nothing, yet `JoinRoom`
    // still stops unless it is the OK code.
    switch (static_cast<RESP>(result)) {
        case RESP::EC_JOIN_ROOM_Single: return 230118;
        case RESP::EC_JOIN_ROOM_Full: return 230119;
        case RESP::EC_JOIN_ROOM_PRIVETE: return 230120;
        case RESP::EC_JOIN_ROOM_Closing:
        case RESP::EC_JOIN_ROOM_Closed: return 230121;
        default: return std::nullopt;
    }
}

// `body` is taken by value because the task uses it again after its wait, when the completion that
// started it has returned. A reference would dangle by then.
Task JoinRoom(Bytes body) {
    const auto answer = ProtoTool::GetStruct<Match2C_RespMatch>(body);
    if (const auto refusal = RefusalText(answer.Result)) {
        WebHooks::Get().popUp.EmitGuarded(*refusal);
    }
    // Both kinds of failure end here. A full room has shown text 230119 by now; a code without a
    // text ends the join silently, and the scripts are not called.
    if (answer.Result != Code(RESP::EC_REQUEST_MATCH_OK)) {
        co_return;
    }
    if (answer.origin == JoinOrigin::EngineTrace) {
        WebHooks::Get().followingFriend.EmitGuarded();
    }
    co_await EndOfFrame();
    WebHooks::CallApplication(kModule, std::string(kJoinCallback), {std::move(body)});
}

WWWParam FirstPage() {
    return {{"pageId", "1"}, {"pageSize", "5"}};
}

/// Hands the list that `entries` takes from a successful answer to the scripts.
template <class Answer, class Entries>
WebCompletion ListReceiver(std::string callBack, Entries entries) {
    // The completion runs after the request function has returned, so it holds copies of the name
    // and of `entries`. An answer must pass two checks, the HTTP result and the service's own code
    // 1; failing either only logs, and the script function is not called.
    return [callBack, entries](HttpResponse& response) {
        if (!response.IsOk()) {
            return LogService::LogError("The News Request Failed{0}", response.error);
        }
        const auto answer = FromJson<Answer>(response.Text());
        if (answer.code != 1) {
            return LogService::LogError("request newsinfo failed{0}", answer.code);
        }
        WebHooks::CallApplication("VideoCtrl", callBack, {entries(answer)});
    };
}

}  // namespace

// Defined here because the header only declares `SocketClient`, and destroying the `unique_ptr`s
// in `sockets_` needs the complete type.
NetworkManager::NetworkManager() = default;
NetworkManager::~NetworkManager() = default;

void NetworkManager::CreateSocket(int32_t type, int port, const std::string& ip, bool isLongSocket) {
    if (!sockets_.contains(type)) {
        // The sockets call back into this manager. `sockets_` is declared after `messageReceived`
        // and so is destroyed before it, which keeps the signal alive as long as the sockets that
        // raise it.
        const auto dispatch = [this](int32_t msgId, Bytes body) { messageReceived.EmitGuarded(msgId, body); };
        sockets_.emplace(type, std::make_unique<SocketClient>(ip, port, isLongSocket, dispatch));
    }
}

void NetworkManager::SendMessage(int32_t msgId, int32_t server, ByteBuffer& buffer) {
    // The bytes must be taken out before the buffer is closed, and both come before the lookup so
    // that a dropped message closes its buffer too.
    Bytes body = buffer.ToBytes();
    buffer.Close();
    const auto socket = sockets_.find(server);
    if (socket == sockets_.end()) {
        return LogService::LogError("Message {0} dropped: there is no socket for server {1}", msgId, server);
    }
    socket->second->SendMessage(msgId, std::move(body));
}

void NetworkManager::Update() {
    // A `CreateSocket` call during this loop leaves the iterators valid, since inserting into a
    // map moves nothing. Erasing the current socket would not.
    for (const auto& [type, socket] : sockets_) {
        socket->Update(Clock::UnscaledDeltaTime());
    }
}

void NetworkManager::Unload() {
    WebHooks::CallApplication(kModule, "Unload");
}

void NetworkManager::wwwRequest(const std::string& url, const std::string& callback, const std::string& errorCallback) {
    wwwPost(url, {}, callback, errorCallback);
}

void NetworkManager::wwwPost(const std::string& url, Bytes body, const std::string& callback,
                             const std::string& errorCallback) {
    const auto answered = [this, url, callback, errorCallback](HttpResponse& response) {
        if (!response.IsOk()) {
            LogService::LogError("Request to {0} failed: {1}", HttpUrl::WithoutQuery(url), response.error);
            if (IsRoomRequest(callback)) {
                WebHooks::Get().roomRequestFailed.EmitGuarded(response.error);
            } else if (callback == kMapListCallback) {
                // The retry comes from the player, perhaps after this manager has gone with its scene.
                const auto again = [self = Handle<NetworkManager>(this), url, callback] {
                    if (NetworkManager* manager = self.Get()) manager->wwwRequest(url, callback);
                };
                WebHooks::Get().serverListFailed.EmitGuarded(again);
            }
            // This comes in addition to the signals above: a failed room or map list request
            // raises its signal first and then calls the named error function.
            if (!errorCallback.empty()) WebHooks::CallApplication(kModule, errorCallback, {response.error});
        } else if (callback == kJoinCallback) {
            // The join answer has to be decoded and then held until the end of the frame, which a
            // plain completion cannot wait for, so a task takes over the bytes.
            Tasks().Start(JoinRoom(std::move(response.body)));
        } else {
            WebHooks::CallApplication(kModule, callback, {std::move(response.body)});
        }
    };
    SendWebRequest(Tasks(), HttpRequest::Post(url, std::move(body)), answered);
}

void NetworkManager::RequestNewsList(const std::string& url, const std::string& callBack) {
    const RecordPointToServer& device = RecordPointToServer::Instance();
    WWWParam form = FirstPage();
    form.paramDic["deviceId"] = device.deviceId;
    form.paramDic["lang"] = device.lang;
    form.paramDic["osType"] = device.osType;
    // Signing comes after the last field is set; a field added below this line would not be part
    // of what was signed.
    form.Sign();
    // An answer with code 1 but no "data" yields the list of a default `datamessage`, so the
    // script function is still called.
    const auto news = [](const codeNum& answer) { return answer.data.value_or(datamessage{}).list; };
    SendWebRequest(Tasks(), FormPost(url, form), ListReceiver<codeNum>(callBack, news));
}

void NetworkManager::RequestVideoList(const std::string& url, const std::string& callBack) {
    const auto videos = [](const VideoInfo& answer) { return answer.data; };
    SendWebRequest(Tasks(), FormPost(url, FirstPage()), ListReceiver<VideoInfo>(callBack, videos));
}

void NetworkManager::AntiAddictionReq(const std::string& url, std::function<void(int64_t)> callback) {
    SendWebRequest(Tasks(), HttpRequest::Get(url), [url, callback](HttpResponse& response) {
        if (!response.IsOk()) {
            return LogService::LogError("AntiAddictionReqServer url is:{0}, error point is:{1}",
                                        HttpUrl::WithoutQuery(url), response.error);
        }
        const auto answer = nlohmann::json::parse(response.Text());
        // A missing "status" reads as 0 and passes, so {"play_time": 3600} calls back with 3600.
        // Only -1 is turned away; "play_time" itself is required, as `at` throws without it.
        if (const int status = answer.value("status", 0); status == -1) {
            return LogService::LogError("AntiAddictionReqServer error code point is:{0}", status);
        }
        callback(answer.at("play_time").get<int64_t>());
    });
}

void NetworkManager::SendMessageToServer() {
    // The report joins the waiting points and then all go out at once. If it is the twentieth,
    // recording it has already sent the batch, and the second call finds nothing to send.
    RecordPointToServer::Instance().RecordTimedPoint("DeviceReport");
    RecordPointToServer::Instance().SendCollected();
}

void NetworkManager::WWWOnShopNotify() {
    if (CoreFunction::IsStudioAppType()) {
        AppEventDispatcher::instance().Dispatch(AppEventID::ReceiveNotifyUserInfo);
    }
}

void NetworkManager::WWWOnSystemNotify() {
    WWWOnShopNotify();
}

void NetworkManager::WWWOnShopNotifyCurrency(int32_t currencyType, int32_t value) {
    // The value replaces the stored balance and is not added to it. Other currency types change
    // nothing.
    if (EnumCurrencyType{currencyType} == EnumCurrencyType::ET_Currency_Gold) {
        AppConst().SetGold(value);
    } else if (EnumCurrencyType{currencyType} == EnumCurrencyType::ET_Currency_Diamond) {
        AppConst().SetDiamond(value);
    }
}

void NetworkManager::WWWOnNotifyBind() {
    AppEventDispatcher::instance().Dispatch(AppEventID::NotifyBind);
}

void NetworkManager::WWWOnPublicityNotify(const std::string& text, int32_t loopCount) {
    if (CoreFunction::IsStudioAppType()) {
        AppEventDispatcher::instance().Dispatch(AppEventID::ReceivePublicityNotify, Publicity{text, loopCount});
    } else if (CoreFunction::IsClientAppType()) {
        WebHooks::Get().publicity.EmitGuarded(text, loopCount);
    }
}

}  // namespace qv
