#pragma once

#include <map>
#include <mutex>
#include <string>

#include "backend/server.h"

namespace qv::backend {

class Accounts;
class ChatBroker;

/// Hands a signed-in account its chat credentials at "im/login" (`account`, `token`): {"IMUserId", "IMClientId",
/// "IMToken"}, the broker's user, a client id of its own for each login, and a password that the broker takes from
/// then on. An account that could not be a chat id gets none; with the broker down the answer is {}. The password goes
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

    Server& server_;
    Accounts& accounts_;
    ChatBroker& broker_;
    /// Under the server's lock.
    int logins_ = 0;
    std::mutex mutex_;
    /// By account, a digest of the token that got the password that the broker takes now.
    std::map<std::string, std::string> holders_;
    int logOutListener_ = 0;
};

}  // namespace qv::backend
