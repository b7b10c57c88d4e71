#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <semaphore>
#include <string>
#include <vector>

#include "backend/database.h"
#include "backend/server.h"
#include "backend/sign_in_throttle.h"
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
/// password, or a name that is taken; code 3, with "retryAfter" in seconds, for an address that has guessed wrong
/// or signed up too often (see `SignInThrottle`) or while every place to hash a password is taken. POST
/// "account/logOut" with `account` and `token` retires that token. Passwords are hashed with no lock held that any
/// other request needs, and a name that is taken is answered without hashing.
class Accounts {
public:
    /// How long a token works after the sign-in that gave it.
    static constexpr std::chrono::hours kTokenLifetime{24};
    /// Tokens that an account holds at once: a further sign-in retires the oldest.
    static constexpr int kMostTokens = 10;
    /// Passwords hashed at once; each hash takes the memory of its cost and a thread that serves requests, so a
    /// sign-in beyond them is answered at once, asked to come back, rather than keep a thread from other requests.
    static constexpr int kHashesAtOnce = 4;
    /// Of those, the most that sign-ups take, so that a flood of them leaves a place for sign-ins.
    static constexpr int kSignUpHashesAtOnce = kHashesAtOnce - 1;

    /// What a sign-up or a sign-in with a password gave.
    struct SignInResult {
        std::optional<std::string> token;
        /// Seconds to wait before trying again; 0 once the password has been tried.
        double retryAfter = 0;
        /// The wait is for the other sign-ins under way, not for guesses of this address.
        bool busy = false;
    };

    /// Keeps the users in `file` between runs, in memory when it is empty.
    Accounts(Server& server, const std::filesystem::path& file, PasswordCost cost = PasswordCost::Interactive());

    /// Stores the user's profile, and its token unless that is empty, as a sign-in made now. Keeps an existing
    /// password.
    void Add(User user);

    /// A new account with that password, and the token of its first sign-in; nothing if the account is taken or
    /// cannot be a name. Waits for a place to hash the password, but not for the throttle.
    std::optional<std::string> SignUp(const std::string& account, const std::string& password);
    /// A new token for the account if the password is its own, unless `address` has to wait before it tries again or
    /// every place to hash is taken.
    SignInResult LogIn(const std::string& account, const std::string& password, const std::string& address = {});
    /// Retires the token; false if the account holds no such token.
    bool LogOut(const std::string& account, const std::string& token);
    using LogOutListener = std::function<void(const std::string& account, const std::string& token)>;
    /// Runs `listener` after each token that `LogOut` retires, with no lock held, until `StopListening` is given the
    /// number that this returns.
    int OnLogOut(LogOutListener listener);
    void StopListening(int listener);

    /// The user, if the account is known and `token` is one that its sign-ins gave and that has not expired or been
    /// retired.
    std::optional<User> SignIn(const std::string& account, const std::string& token) const;
    /// The user whose sign-ins gave `token`, if it has neither expired nor been retired; for a route whose request
    /// names no account.
    std::optional<User> Holder(const std::string& token) const;
    bool HoldsToken(const std::string& account, const std::string& token) const;
    /// The user of that account, if there is one; without its token.
    std::optional<User> Find(const std::string& account) const;

    /// The friends of `user`, in the order they became friends.
    std::vector<std::string> FriendsOf(const std::string& user) const;
    bool AreFriends(const std::string& user, const std::string& other) const;
    /// Both ways at once; nothing if they are friends already.
    void Befriend(const std::string& user, const std::string& other);
    void Unfriend(const std::string& user, const std::string& other);

    /// For tests: runs on each thread that is about to hash a password, with no lock held.
    void WatchHashing(std::function<void()> watcher);

private:
    Reply Serve(const Request& request, bool signingUp);
    Reply ServeLogOut(const Request& request);
    /// As `SignUp`; without `waitForPlace`, a sign-up that finds every place to hash taken is asked to come back.
    SignInResult MakeAccount(const std::string& account, const std::string& password, bool waitForPlace);
    bool IsTaken(const std::string& account) const;
    /// Keeps the token as a sign-in made now, and retires the expired ones and the oldest beyond the bound. Needs the
    /// lock.
    void KeepToken(const std::string& account, const std::string& token);
    std::string IssueToken(const std::string& account);
    /// One of the places to hash a password, held while it lives; none if all were taken.
    class HashPlace;
    using Places = std::counting_semaphore<kHashesAtOnce>;
    /// Tells the watcher that a hash begins.
    void SeeHashing();

    PasswordCost cost_;
    /// The hash of a password that nobody holds: a sign-in for a name without a password is checked against it.
    std::string unheldHash_;
    SignInThrottle throttle_;
    Places hashes_{kHashesAtOnce};
    /// Taken by a sign-up before a place of `hashes_`.
    Places signUpHashes_{kSignUpHashesAtOnce};
    std::function<void()> hashWatcher_;
    std::vector<std::pair<int, LogOutListener>> logOutListeners_;
    int lastListener_ = 0;
    /// Its own, and taken last: the IM service's thread comes here holding its lock, and handlers holding the server's.
    mutable std::recursive_mutex mutex_;
    mutable Database db_;
};

}  // namespace qv::backend
