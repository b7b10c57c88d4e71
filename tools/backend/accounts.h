#pragma once

#include <map>
#include <string>

#include "backend/server.h"
#include "net/protocol/records/outfit.h"

namespace qv::backend {

struct User {
    std::string account;
    std::string token;
    std::string nickName;
    proto::SuitItem suit;
    /// The address of the user's head portrait; empty for none.
    std::string headPortrait;
};

/// The users that the backend knows.
class Accounts {
public:
    explicit Accounts(Server& server) : server_(server) {}

    void Add(User user);

    /// The user, if `token` is theirs. An account that nobody has added becomes a guest's, with the token it came with.
    std::optional<User> SignIn(const std::string& account, const std::string& token);
    /// The user of that account, if there is one.
    std::optional<User> Find(const std::string& account) const;

private:
    Server& server_;
    std::map<std::string, User> users_;
};

}  // namespace qv::backend
