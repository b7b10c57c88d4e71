#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "backend/server.h"

namespace qv::backend {

class Accounts;
class ChatBroker;

/// Hands a signed-in account its chat credentials at "im/login" (`account`, `token`): {"IMUserId", "IMClientId",
/// "IMToken"}, the broker's user, a client id of its own for each login, and a password, which the broker takes from
/// then on in place of the earlier ones: an account holds one chat connection at a time, under the id of its latest
/// login. An account that could not be a chat id gets none; with the broker down the answer is {}. The password goes
/// with the token that got it: once that token logs out, the broker takes it no longer.
class ChatSignIn {
public:
    ChatSignIn(Server& server, Accounts& accounts, ChatBroker& broker);
    ~ChatSignIn();
    ChatSignIn(const ChatSignIn&) = delete;
    ChatSignIn& operator=(const ChatSignIn&) = delete;

private:
    Reply SignIn(const Request& request);
    void LoggedOut(const std::string& account, const std::string& token);
    /// A client id that no other login has had.
    std::string NextClientId(const std::string& account);

    Server& server_;
    Accounts& accounts_;
    ChatBroker& broker_;
    std::mutex mutex_;
    /// Under `mutex_`, as what follows.
    uint64_t logins_ = 0;
    /// By account, a digest of the token that got the password that the broker takes now.
    std::map<std::string, std::string> holders_;
    int logOutListener_ = 0;
};

}  // namespace qv::backend
