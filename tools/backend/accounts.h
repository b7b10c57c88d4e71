#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "backend/database.h"
#include "backend/server.h"
#include "net/protocol/records/outfit.h"

namespace qv::backend {

struct User {
    std::string account;
    /// A token that the user holds; empty for none. Only the hash of a token is kept.
    std::string token;
    std::string nickName;
    proto::SuitItem suit;
    /// The address of the user's head portrait; empty for none.
    std::string headPortrait;
};

/// What hashing one password costs; libsodium's interactive limits by default.
struct PasswordCost {
    unsigned long long operations = 0;
    size_t memoryBytes = 0;

    static PasswordCost Interactive();
};

/// The users that the backend knows, their friends, and the tokens that their sign-ins gave, kept in SQLite.
/// Passwords are kept as memory-hard hashes and tokens as hashes. Serves POST "account/signUp" and "account/signIn"
/// with the form fields `account` and `password`, or a JSON object of them, answered {"code": 1, "token": ...} or
/// another code and a "message" that says why, for the player: a name that cannot be one, a new name without a
/// password, or a name that is taken.
class Accounts {
public:
    /// Keeps the users in `file` between runs, in memory when it is empty.
    Accounts(Server& server, const std::filesystem::path& file, PasswordCost cost = PasswordCost::Interactive());

    /// Stores the user's profile, and its token unless that is empty. Keeps an existing password.
    void Add(User user);

    /// A new account with that password, and the token of its first sign-in; nothing if the account is taken or
    /// cannot be a name.
    std::optional<std::string> SignUp(const std::string& account, const std::string& password);
    /// A new token for the account, if the password is its own.
    std::optional<std::string> LogIn(const std::string& account, const std::string& password);

    /// The user, if the account is known and `token` is one that its sign-ins gave.
    std::optional<User> SignIn(const std::string& account, const std::string& token) const;
    bool HoldsToken(const std::string& account, const std::string& token) const;
    /// The user of that account, if there is one; without its token.
    std::optional<User> Find(const std::string& account) const;

    /// The friends of `user`, in the order they became friends.
    std::vector<std::string> FriendsOf(const std::string& user) const;
    bool AreFriends(const std::string& user, const std::string& other) const;
    /// Both ways at once; nothing if they are friends already.
    void Befriend(const std::string& user, const std::string& other);
    void Unfriend(const std::string& user, const std::string& other);

private:
    Reply Serve(const Request& request, bool signingUp);
    std::string IssueToken(const std::string& account);

    PasswordCost cost_;
    /// Its own, and taken last: the IM service's thread comes here holding its lock, and handlers holding the server's.
    mutable std::recursive_mutex mutex_;
    mutable Database db_;
};

}  // namespace qv::backend
