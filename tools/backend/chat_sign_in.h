#pragma once

#include <string>

#include "backend/server.h"

namespace qv::backend {

class Accounts;
class ChatBroker;

/// Hands a signed-in account its chat credentials at "im/login" (`account`, `token`): {"IMUserId", "IMClientId",
/// "IMToken"}, the broker's user, a client id of its own for each login, and a password that the broker takes from
/// then on. An account that could not be a chat id gets none; with the broker down the answer is {}.
class ChatSignIn {
public:
    ChatSignIn(Server& server, const Accounts& accounts, ChatBroker& broker);

private:
    Reply SignIn(const Request& request);

    Server& server_;
    const Accounts& accounts_;
    ChatBroker& broker_;
    /// Under the server's lock.
    int logins_ = 0;
};

}  // namespace qv::backend
