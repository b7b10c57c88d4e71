#pragma once

#include <string>
#include <vector>

#include "backend/accounts.h"

namespace qv::test {

/// Makes the account, unless it is known, and gives it the token, keeping what else is known of it.
inline void GiveToken(backend::Accounts& accounts, const std::string& account, const std::string& token) {
    backend::User user = accounts.Find(account).value_or(backend::User{.account = account, .nickName = account});
    user.token = token;
    accounts.Add(user);
}

/// Makes the account, unless it is known, and gives it a token: the environment of a program signed in to it.
inline std::vector<std::string> SignedIn(backend::Accounts& accounts, const std::string& account) {
    const std::string token = "token-of-" + account;
    GiveToken(accounts, account, token);
    return {"QUOVALE_TOKEN=" + token};
}

}  // namespace qv::test
