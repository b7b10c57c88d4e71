#include "backend/chat_sign_in.h"

#include <fmt/format.h>
#include <sodium.h>
#include <nlohmann/json.hpp>

#include <array>

#include "backend/accounts.h"
#include "backend/chat_broker.h"
#include "core/helpers/digest.h"
#include "engine/base/console.h"
#include "net/mqtt/chat_topics.h"

namespace qv::backend {
namespace {

/// What is kept of a token: enough to know it again, and nothing to sign in with.
std::string Digest(const std::string& token) {
    std::array<uint8_t, crypto_generichash_BYTES> hash{};
    crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const uint8_t*>(token.data()), token.size(), nullptr,
                       0);
    return ToHex(hash);
}

/// Room for the login's number in a client id, which is a chat id as the account is.
constexpr size_t kLongestAccountInId = 40;

}  // namespace

ChatSignIn::ChatSignIn(Server& server, Accounts& accounts, ChatBroker& broker)
    : server_(server), accounts_(accounts), broker_(broker) {
    server.OnUnlocked("im/login", [this](const Request& request) { return SignIn(request); });
    logOutListener_ =
        accounts_.OnLogOut([this](const std::string& account, const std::string& token) { LoggedOut(account, token); });
}

ChatSignIn::~ChatSignIn() {
    accounts_.StopListening(logOutListener_);
}

void ChatSignIn::LoggedOut(const std::string& account, const std::string& token) {
    {
        const std::scoped_lock lock(mutex_);
        const auto holder = holders_.find(account);
        if (holder == holders_.end() || holder->second != Digest(token)) return;
        holders_.erase(holder);
    }
    try {
        // A password and a client id that nobody is told in place of those that the token got, whose connection ends
        // with them.
        broker_.AddUser(account, NextClientId(account));
    } catch (const std::runtime_error& error) {
        console::Warning("Backend: the chat password of {}, who logged out, is still good: {}", account, error.what());
    }
}

std::string ChatSignIn::NextClientId(const std::string& account) {
    const std::scoped_lock lock(mutex_);
    // Unique, since the number is: the broker holds each account to its own.
    return fmt::format("{}-{}", account.substr(0, kLongestAccountInId), ++logins_);
}

Reply ChatSignIn::SignIn(const Request& request) {
    const std::string account = request.Param("account");
    {
        const auto lock = server_.Lock();
        if (!accounts_.SignIn(account, request.Param("token"))) return {.status = Reply::kBadRequest};
        // The IM id is the account, so an account that could not be a topic level gets no chat.
        if (!ChatTopics::IsChatId(account)) return {.status = Reply::kBadRequest};
    }
    // Without the lock, which the rest of the backend needs while the broker takes its time or is down.
    const std::string clientId = NextClientId(account);
    std::string password;
    try {
        password = broker_.AddUser(account, clientId);
    } catch (const std::runtime_error& error) {
        // The sign-in goes on without chat, which the client tries again at its next login.
        console::Warning("Backend: {} signs in without chat: {}", account, error.what());
        return Reply::Json("{}");
    }
    {
        const std::scoped_lock lock(mutex_);
        holders_[account] = Digest(request.Param("token"));
    }
    return Reply::Json(
        nlohmann::ordered_json{{"IMUserId", account}, {"IMClientId", clientId}, {"IMToken", password}}.dump());
}

}  // namespace qv::backend
