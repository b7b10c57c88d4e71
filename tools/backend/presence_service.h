#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/server.h"

namespace qv::backend {

class Accounts;
class ImService;
class MatchServer;

/// Who is who and who is where: signed forms of a signed-in account (`account`, `token`, `sign`) to
/// "presence/userCode" and "presence/gameStatus" (`ids`, joined by ","), "presence/online" and "presence/ignored"
/// (`id`, which must be the account's own), and "presence/setIgnored" (`id` too, `ignored` a JSON list of user codes
/// and `stamp` the client's time of the save). Each answers {"code": 1, "data": ...}, or another code and a "message".
/// A user's code is the account, and a user is online while the broker counts them connected or they play in a room.
/// Whether and where someone plays is told only to that user and their friends: "presence/gameStatus" leaves others
/// out, and "presence/online" refuses them.
class PresenceService {
public:
    /// `signingKey` is the key that clients sign with.
    PresenceService(Server& server, Accounts& accounts, MatchServer& match, const std::string& signingKey);

    /// The IM service whose broker presence counts, once there is one.
    void SetImService(const ImService* im) { im_ = im; }
    /// For tests: `user` has ignored `other`, whose messages that user's clients drop.
    void Ignore(const std::string& user, const std::string& other);

private:
    /// The refusal of a request that is not signed or not by a signed-in account, if it is one.
    std::optional<Reply> Refusal(const Request& request);
    bool IsOnline(const std::string& user);
    /// Whether `asker` may know where `user` is: it is themselves or a friend.
    bool MayKnow(const std::string& asker, const std::string& user) const;

    Server& server_;
    Accounts& accounts_;
    MatchServer& match_;
    const std::string& signingKey_;
    const ImService* im_ = nullptr;
    std::map<std::string, std::vector<std::string>> ignored_;
    /// The stamp of the save that each list came from.
    std::map<std::string, uint64_t> ignoredStamps_;
};

}  // namespace qv::backend
