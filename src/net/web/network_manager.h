#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/bytes.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/signal.h"
#include "net/protocol/json_records.h"

namespace qv {

class ByteBuffer;
class SocketClient;

/// The lobby scripts' way to the backend: service sockets, plain requests, and what the push server announces.
/// Answers go to functions of the Lua module "Network" unless another is named.
class NetworkManager : public Behaviour {
public:
    /// The payload of `AppEventID::ReceivePublicityNotify`.
    struct Publicity {
        std::string text;
        int32_t loopCount = 0;
    };

    NetworkManager();
    ~NetworkManager() override;

    /// Each message from a service socket, with its id.
    Signal<int32_t, const Bytes&> messageReceived;

    /// Opens the socket for a `ServerType` number, unless there is one.
    void CreateSocket(int32_t type, int port, const std::string& ip, bool isLongSocket);
    /// Sends what the scripts wrote into `buffer`, which is closed then, whether or not there is a socket for `server`.
    void SendMessage(int32_t msgId, int32_t server, ByteBuffer& buffer);
    /// Tells the scripts that the network is going away.
    static void Unload();

    /// Posts an empty body and hands the answer's bytes to `callback`. A request to join a chosen room that is
    /// refused shows the reason instead. When no answer comes, or one with an error status, `errorCallback` (when
    /// named) gets the error's text, so that a caller that waits for the answer can go on without it.
    void wwwRequest(const std::string& url, const std::string& callback, const std::string& errorCallback = {});
    /// As `wwwRequest`, with a body: the encoded request of a service that takes records.
    void wwwPost(const std::string& url, Bytes body, const std::string& callback,
                 const std::string& errorCallback = {});

    /// These hand the first five entries to the function `callBack` of the module "VideoCtrl".
    void RequestNewsList(const std::string& url, const std::string& callBack);
    void RequestVideoList(const std::string& url, const std::string& callBack);

    /// Asks how long a minor has played. The callback is called only with an answer.
    void AntiAddictionReq(const std::string& url, std::function<void(int64_t playTime)> callback);

    /// Sends the device report, together with the analytics points collected so far.
    static void SendMessageToServer();

    /// The scripts call these when the push server announces something.
    static void WWWOnShopNotify();
    static void WWWOnSystemNotify();
    /// `value` is the new balance of an `EnumCurrencyType`.
    static void WWWOnShopNotifyCurrency(int32_t currencyType, int32_t value);
    static void WWWOnNotifyBind();
    static void WWWOnPublicityNotify(const std::string& text, int32_t loopCount);

    /// What the presence service's "data" holds when its `code` is 1, as JSON text.
    using PresenceAnswer = std::function<void(const std::string& data)>;
    /// The signed presence requests of the signed-in user (docs/web.md). Another code than 1 logs the "message" with
    /// what asked; a failed request logs the error. Either calls nothing.
    static void GetOtherUserCode(const std::vector<std::string>& ids, PresenceAnswer onData);
    static void GetGameStatus(const std::vector<std::string>& ids, PresenceAnswer onData);
    static void CheckOnlineStatus(const std::string& id, PresenceAnswer onData);
    /// The user codes that `id` ignores, which only that user may read.
    using IgnoredCodes = std::vector<std::string>;
    static void GetIgnorePlayers(const std::string& id, std::function<void(const IgnoredCodes&)> onIgnored);
    /// Reads the ignored-players answer. Throws DecodeError for a text that is not one.
    static proto::IgnoreList IMGetIgnorePlayers(std::string_view answer);
    /// Keeps the user's list of ignored user codes, for the next start to load.
    static void SaveIgnorePlayers(const std::string& id, const std::vector<std::string>& userCodes);

private:
    void Update() override;

    std::map<int32_t, std::unique_ptr<SocketClient>> sockets_;
};

}  // namespace qv
