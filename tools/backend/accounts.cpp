#include "backend/accounts.h"

namespace qv::backend {

void Accounts::Add(User user) {
    const auto lock = server_.Lock();
    User& stored = users_[user.account];
    stored = std::move(user);
}

std::optional<User> Accounts::SignIn(const std::string& account, const std::string& token) {
    if (account.empty()) {
        return std::nullopt;
    }
    const auto lock = server_.Lock();
    const User& user = users_.try_emplace(account, User{account, token, account}).first->second;
    return user.token == token ? std::optional(user) : std::nullopt;
}

std::optional<User> Accounts::Find(const std::string& account) const {
    const auto lock = server_.Lock();
    const auto found = users_.find(account);
    return found == users_.end() ? std::nullopt : std::optional(found->second);
}

}  // namespace qv::backend
