#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "net/protocol/codec.h"
#include "net/protocol/record.h"
#include "net/protocol/server_type.h"
#include "net/web/web_request.h"

/// Posts records to the gateway's services and brings back their answers. Main thread only. The routes themselves are
/// in net/web/endpoints/.
namespace qv::ShopResImport {

/// How often a failed post is repeated.
inline constexpr int kCallTimes = 10;

/// Called for an answer with status 880: the services are under maintenance.
inline std::function<void()> maintainHandel;
/// Called when a request has used up its attempts, and then before the next request is sent.
inline std::function<void()> disconnectHandel, reconnectHandel;

/// The address of the other edition's store.
inline std::string oppositeStoreUrl;

template <class Answer>
using OnFinish = std::function<void(const Answer&)>;

struct SendOptions {
    /// Called, once and in place of `onFinish`, if no answer that decodes comes.
    std::function<void()> onFailed;
    /// False to ask the other edition's store.
    bool ifInland = true;
    int callTimes = kCallTimes;
    /// Shows the signed-in user's token in an "Authorization: Bearer" header, for a route whose record has no field
    /// for it.
    bool showToken = false;
};

/// Runs a request that outlives scene changes; `done` is also called when it fails. `progress`, when given, follows
/// the answer as it arrives.
void RunWWW(HttpRequest request, WebCompletion done, WebProgress progress = {});

/// What proves the signed-in user to most services: the MD5 of user id, "&" and password.
std::string AccountDigest();

/// Adds the signed-in user's token to `request` as an "Authorization: Bearer" header. Anyone can compute the digest of
/// a user who signed in with a token and holds no password, so a route that acts for the account takes the token.
void ShowToken(HttpRequest& request);

namespace detail {
/// `accept` returns false for a body that it cannot decode.
void SendBytes(std::string_view route, ServerType serverType, Bytes body, std::function<bool(ByteView)> accept,
               SendOptions options);
}  // namespace detail

/// Posts `message` as it is, again after each network or HTTP error, and hands the answer to `onFinish`.
template <proto::Record Answer, proto::Record Request>
void SendMsg(std::string_view route, const Request& message, OnFinish<Answer> onFinish, ServerType serverType,
             SendOptions options = {}) {
    const auto accept = [onFinish = std::move(onFinish)](ByteView body) {
        Answer answer;
        const bool decoded = proto::TryDecode(Answer::kType, &answer, body);
        if (decoded && onFinish) {
            onFinish(answer);
        }
        return decoded;
    };
    detail::SendBytes(route, serverType, proto::Encode(Request::kType, &message), accept, std::move(options));
}

/// What a route wants beside the account. `DigestAndBearer` fills the record's digest and shows the token in a header
/// (`ShowToken`), for records that have no field for it.
enum class Credential { Anonymous, Digest, Token, DigestAndToken, DigestAndBearer };

namespace detail {
/// Writes the signed-in user into a request, under whichever spelling its fields have.
void FillIdentity(const proto::RecordType& type, void* request, Credential credential);
}  // namespace detail

/// One route. Call it like a function: it adds the signed-in user's identity to the request and sends it.
template <proto::Record Request, proto::Record Answer>
struct Endpoint {
    std::string_view route;
    ServerType serverType;
    Credential credential;

    void operator()(Request request, OnFinish<Answer> onFinish, SendOptions options = {}) const {
        detail::FillIdentity(Request::kType, &request, credential);
        options.showToken = options.showToken || credential == Credential::DigestAndBearer;
        SendMsg<Answer>(route, request, std::move(onFinish), serverType, std::move(options));
    }
};

// Short forms for the tables of endpoints.
inline constexpr ServerType kFile = ServerType::SERVER_TYPE_FILE;
inline constexpr ServerType kForum = ServerType::SERVER_TYPE_FORUM;
inline constexpr ServerType kNotify = ServerType::SERVER_TYPE_SMS;
inline constexpr ServerType kGameData = ServerType::SERVER_GAME_DATA;
inline constexpr ServerType kTeamwork = ServerType::SERVER_TYPE_Teamwork;

}  // namespace qv::ShopResImport
