/*
 * Answers questions about users and keeps the lists of whom they ignore. The handlers first ask
 * `Refusal`, which checks the signature and then the sign-in, and return its reply if there is
 * one. Where somebody is gets asked afresh each time, from the match server for rooms and from the
 * IM service, once set, for connections. The ignored lists and their stamps are the only state
 * that changes with requests; handlers take no lock of their own for them, while `Ignore` takes
 * the server's.
 */
#include "backend/presence_service.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "backend/accounts.h"
#include "backend/im_service.h"
#include "backend/match_server.h"
#include "backend/request_signature_check.h"
#include "net/mqtt/chat_topics.h"

namespace qv::backend {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kBadSignature = 2;
constexpr int kNotSignedIn = 3;
constexpr int kNotYours = 4;
constexpr int kMalformed = 5;
constexpr int kNotAFriend = 6;

Reply Answer(Json data) {
    return Reply::Json(Json{{"code", 1}, {"data", std::move(data)}}.dump());
}

Reply Refuse(int code, const char* message) {
    return Reply::Json(Json{{"code", code}, {"message", message}}.dump());
}

/// The ids of a request, such as could be users.
std::vector<std::string> Ids(const Request& request) {
    std::vector<std::string> ids;
    const std::string text = request.Param("ids");
    // Runs up to and including the text's size: "a,b" gives "a" from 0 to 1, then "b" from 2 to 3,
    // and `start` = 4 ends the loop. Pieces that `IsChatId` rejects drop out without an error.
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find(',', start), text.size());
        if (std::string id = text.substr(start, end - start); ChatTopics::IsChatId(id)) ids.push_back(std::move(id));
        start = end + 1;
    }
    return ids;
}

}  // namespace

// The handlers capture `this` and the members are references, so the service, the three objects
// and the key string must outlive the last request.
PresenceService::PresenceService(Server& server, Accounts& accounts, MatchServer& match, const std::string& signingKey)
    : server_(server), accounts_(accounts), match_(match), signingKey_(signingKey) {
    server.On("presence/userCode", [this](const Request& request) {
        if (auto refusal = Refusal(request)) return *refusal;
        Json found = Json::array();
        for (const std::string& id : Ids(request)) {
            found.push_back({{"OpenId", id}, {"UserCode", id}, {"Nick", id}, {"Gender", "0"}, {"HeadIcon", ""}});
        }
        return Answer(std::move(found));
    });
    server.On("presence/gameStatus", [this](const Request& request) {
        if (auto refusal = Refusal(request)) return *refusal;
        Json statuses = Json::array();
        for (const std::string& id : Ids(request)) {
            // Where someone plays is for their friends to know; nobody else is answered.
            if (!MayKnow(request.Param("account"), id)) continue;
            // A `roomId` of 0 means that they play nowhere; the flag can still be "1" then,
            // through the broker, with both room fields empty.
            const proto::Match2C_RespUserPlay playing = match_.FindPlayer(id);
            const bool inRoom = playing.roomId != 0;
            statuses.push_back({{"flag", inRoom || IsOnline(id) ? "1" : "0"},
                                {"userCode", id},
                                {"openId", id},
                                {"roomId", inRoom ? std::to_string(playing.roomId) : ""},
                                {"mapId", inRoom ? std::to_string(playing.mapGuid) : ""}});
        }
        return Answer(std::move(statuses));
    });
    server.On("presence/online", [this](const Request& request) {
        if (auto refusal = Refusal(request)) return *refusal;
        const std::string id = request.Param("id");
        if (!MayKnow(request.Param("account"), id)) return Refuse(kNotAFriend, "not a friend");
        return Answer({{"online", IsOnline(id) || match_.FindPlayer(id).roomId != 0}});
    });
    server.On("presence/ignored", [this](const Request& request) {
        if (auto refusal = Refusal(request)) return *refusal;
        // Whom a user ignores is theirs alone.
        if (request.Param("id") != request.Param("account")) return Refuse(kNotYours, "not your list");
        const auto found = ignored_.find(request.Param("id"));
        return Answer(found == ignored_.end() ? Json::array() : Json(found->second));
    });
    server.On("presence/setIgnored", [this](const Request& request) {
        if (auto refusal = Refusal(request)) return *refusal;
        if (request.Param("id") != request.Param("account")) return Refuse(kNotYours, "not your list");
        // With exceptions off, text that is no JSON becomes a discarded value, which is not an
        // array and so is refused below. An empty array passes and clears the list.
        const Json list = Json::parse(request.Param("ignored"), nullptr, false);
        if (!list.is_array() || !std::ranges::all_of(list, [](const Json& code) { return code.is_string(); })) {
            return Refuse(kMalformed, "ignored is not a list of user codes");
        }
        // The kept stamp starts at 0, so a first save counts whatever its stamp. With 200 kept, a
        // save stamped 150 changes nothing yet gets the same success answer, and another stamped
        // 200 replaces the list.
        const uint64_t stamp = request.Number("stamp");
        // A save that set out before the one kept arrives too late to count.
        if (uint64_t& kept = ignoredStamps_[request.Param("id")]; stamp >= kept) {
            kept = stamp;
            ignored_[request.Param("id")] = list.get<std::vector<std::string>>();
        }
        return Answer(Json::object());
    });
}

// Erasing first keeps the name in the list once, now at its end. The stamp stays as it was.
void PresenceService::Ignore(const std::string& user, const std::string& other) {
    const auto lock = server_.Lock();
    std::vector<std::string>& list = ignored_[user];
    std::erase(list, other);
    list.push_back(other);
}

std::optional<Reply> PresenceService::Refusal(const Request& request) {
    if (!IsSigned(request, signingKey_)) return Refuse(kBadSignature, "bad signature");
    if (!accounts_.SignIn(request.Param("account"), request.Param("token"))) {
        return Refuse(kNotSignedIn, "not signed in");
    }
    return std::nullopt;
}

// Goes by the asker's own friend list. Without an IM service users learn only about themselves.
bool PresenceService::MayKnow(const std::string& asker, const std::string& user) const {
    if (asker == user) return true;
    if (!im_) return false;
    const std::vector<std::string> friends = im_->FriendsOf(asker);
    return std::ranges::find(friends, user) != friends.end();
}

bool PresenceService::IsOnline(const std::string& user) {
    return im_ && im_->IsUserOnline(user);
}

}  // namespace qv::backend
