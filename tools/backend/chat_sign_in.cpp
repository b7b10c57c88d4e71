#include "backend/chat_sign_in.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "backend/accounts.h"
#include "backend/chat_broker.h"
#include "engine/base/console.h"
#include "net/mqtt/chat_topics.h"

namespace qv::backend {

ChatSignIn::ChatSignIn(Server& server, const Accounts& accounts, ChatBroker& broker)
    : server_(server), accounts_(accounts), broker_(broker) {
    server.OnUnlocked("im/login", [this](const Request& request) { return SignIn(request); });
}

Reply ChatSignIn::SignIn(const Request& request) {
    const std::string account = request.Param("account");
    std::string clientId;
    {
        const auto lock = server_.Lock();
        if (!accounts_.SignIn(account, request.Param("token"))) return {.status = Reply::kBadRequest};
        // The IM id is the account, so an account that could not be a topic level gets no chat.
        if (!ChatTopics::IsChatId(account)) return {.status = Reply::kBadRequest};
        clientId = fmt::format("{}-{}", account, ++logins_);
    }
    // Without the lock, which the rest of the backend needs while the broker takes its time or is down.
    std::string password;
    try {
        password = broker_.AddUser(account);
    } catch (const std::runtime_error& error) {
        // The sign-in goes on without chat, which the client tries again at its next login.
        console::Warning("Backend: {} signs in without chat: {}", account, error.what());
        return Reply::Json("{}");
    }
    return Reply::Json(
        nlohmann::ordered_json{{"IMUserId", account}, {"IMClientId", clientId}, {"IMToken", password}}.dump());
}

}  // namespace qv::backend
