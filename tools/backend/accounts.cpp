/*
 * Keeps users, tokens and friends in SQLite and answers the sign-up, sign-in and log-out routes. A
 * request goes through Serve to MakeAccount or LogIn, and what they return becomes a JSON answer;
 * both end in IssueToken, which stores the hash of the token and hands out its plain text. Later
 * checks hash the token they are given and look for that row. The database, the listeners and the
 * watcher are used under mutex_, while password hashing runs outside it and is bounded by the two
 * semaphores. The constructor prepares the tables and the stand-by hash before it registers a
 * route.
 */
#include "backend/accounts.h"

#include <fmt/format.h>
#include <sodium.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/helpers/digest.h"
#include "core/helpers/secrets.h"
#include "engine/tasks/clock.h"
#include "net/mqtt/chat_topics.h"

namespace qv::backend {
namespace {

using Json = nlohmann::ordered_json;

// Passed to RandomSecret for tokens, and for the password behind unheldHash_.
constexpr size_t kTokenBytes = 32;
// Codes of the JSON answers; 1 stands for success.
constexpr int kRefused = 2;
constexpr int kTooSoon = 3;
/// Seconds after which a sign-in that found every place to hash taken may come back.
constexpr double kBusyWait = 1;
/// The layout of the file: 1 gave tokens a lifetime.
constexpr int64_t kSchema = 1;

// A fast hash without key or salt: the same token gives the same text each time, so that a query
// can find its row by equality. Passwords need HashOf instead.
std::string TokenHash(const std::string& token) {
    std::array<uint8_t, crypto_generichash_BYTES> hash{};
    crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const uint8_t*>(token.data()), token.size(), nullptr,
                       0);
    return ToHex(hash);
}

// The form in which the suit column holds a suit; Find reads it back with GetStruct.
Bytes SuitBytes(const proto::SuitItem& suit) {
    return ProtoTool::GetPacket(suit);
}

/// Why a sign-up or sign-in was refused, in words that the lobby shows to the player. A sign-up that is refused for
/// a good name with a password finds the name taken: the lobby signs up only after the sign-in has failed.
std::string Refusal(const std::string& account, const std::string& password, bool signingUp) {
    if (!signingUp) return "no such account and password";
    // These checks follow the guards of MakeAccount in the same order, so a guard added there
    // needs its own words here, or the player is told that the name is taken.
    if (!ChatTopics::IsChatId(account)) {
        return fmt::format("a name is 1 to {} letters, digits, '_', '-' or '.'", ChatTopics::kLongestId);
    }
    if (password.empty()) return "a new name needs a password";
    return "the name is taken, and the password is not its own";
}

// The text that libsodium gives holds the salt and the cost beside the hash. So verifying needs
// nothing else, and stored hashes still work after the cost changes.
std::string HashOf(const std::string& password, PasswordCost cost) {
    std::string hash(crypto_pwhash_STRBYTES, '\0');
    if (crypto_pwhash_str(hash.data(), password.data(), password.size(), cost.operations, cost.memoryBytes) != 0) {
        throw std::runtime_error("out of memory for a password hash");
    }
    // The buffer has room for the longest result and is filled with zeros; what follows the first
    // zero must not reach the database.
    hash.resize(hash.find('\0'));
    return hash;
}

}  // namespace

PasswordCost PasswordCost::Interactive() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

Accounts::Accounts(Server& server, const std::filesystem::path& file, PasswordCost cost) : cost_(cost), db_(file) {
    // A return of 1 means that the library was started before, so only a negative one is a
    // failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    // The tables and the version number change in one transaction: a start that breaks off leaves
    // the old number, and the next start does the whole step again.
    db_.InTransaction([&] {
        int64_t schema = 0;
        // A new file reports 0 too, and for it the DROP below finds nothing to remove.
        db_.Run("PRAGMA user_version", {}, [&](const SqlRow& row) { schema = row.Integer(0); });
        // The tokens of a file from before they had a lifetime never expired: they go, and their users sign in again.
        if (schema < 1) db_.Run("DROP TABLE IF EXISTS tokens");
        // The password may be null: Add makes users without one, and LogIn treats them like
        // unknown names.
        db_.Run(
            "CREATE TABLE IF NOT EXISTS users (account TEXT PRIMARY KEY, password TEXT, nick TEXT NOT NULL, "
            "suit BLOB NOT NULL, head TEXT NOT NULL)");
        // The key is the pair, so two accounts may hold the same token. The table still has its
        // rowid, which KeepToken uses to tell older rows from newer ones.
        db_.Run(
            "CREATE TABLE IF NOT EXISTS tokens (hash TEXT NOT NULL, account TEXT NOT NULL REFERENCES "
            "users(account) ON DELETE CASCADE, expires INTEGER NOT NULL, PRIMARY KEY (hash, account))");
        // A friendship is two rows, one for each direction.
        db_.Run(
            "CREATE TABLE IF NOT EXISTS friends (user TEXT NOT NULL, other TEXT NOT NULL, "
            "PRIMARY KEY (user, other))");
        db_.Run(fmt::format("PRAGMA user_version = {}", kSchema));
    });
    // Made at the same cost as real hashes, since the time to verify depends on the cost. It has
    // to be ready before the routes exist, because LogIn reads it without the lock.
    unheldHash_ = HashOf(RandomSecret(kTokenBytes), cost_);
    // Without the server's lock: hashing a password takes long on purpose, and the store has a lock of its own.
    server.OnUnlocked("account/signUp", [this](const Request& request) { return Serve(request, true); });
    server.OnUnlocked("account/signIn", [this](const Request& request) { return Serve(request, false); });
    server.OnUnlocked("account/logOut", [this](const Request& request) { return ServeLogOut(request); });
}

// Gives its place back on every way out of a scope, exceptions included. It tests false only when
// it was told not to wait and got no place, and then it releases nothing. A copy would release the
// same place twice.
class Accounts::HashPlace {
public:
    HashPlace(Places& places, bool wait) : places_(places), held_(Take(places, wait)) {}
    ~HashPlace() {
        if (held_) places_.release();
    }
    HashPlace(const HashPlace&) = delete;
    HashPlace& operator=(const HashPlace&) = delete;

    explicit operator bool() const { return held_; }

private:
    static bool Take(Places& places, bool wait) {
        if (!wait) return places.try_acquire();
        places.acquire();
        return true;
    }

    Places& places_;
    const bool held_;
};

// Copies the watcher under the lock and runs the copy without it, so that a watcher which blocks
// does not stop other requests.
void Accounts::SeeHashing() {
    std::function<void()> watcher;
    {
        const std::lock_guard lock(mutex_);
        watcher = hashWatcher_;
    }
    if (watcher) watcher();
}

void Accounts::WatchHashing(std::function<void()> watcher) {
    const std::lock_guard lock(mutex_);
    hashWatcher_ = std::move(watcher);
}

Reply Accounts::Serve(const Request& request, bool signingUp) {
    std::string account = request.Param("account");
    std::string password = request.Param("password");
    // Or as a JSON object, as the lobby posts it.
    if (const Json posted = Json::parse(request.body, nullptr, false); account.empty() && posted.is_object()) {
        // A missing member becomes empty text and is refused further on; a member of another type
        // throws.
        account = posted.value("account", "");
        password = posted.value("password", "");
    }
    SignInResult result;
    // The throttle for sign-ups is asked here and not in MakeAccount, because SignUp shares that
    // method and must not be throttled. LogIn asks for itself.
    if (!signingUp) {
        result = LogIn(account, password, request.address);
    } else if (const double wait = throttle_.BeginSignUp(request.address); wait > 0) {
        result = {.retryAfter = wait};
    } else {
        result = MakeAccount(account, password, false);
    }
    // The lobby signs a new name up after its sign-in has failed, which guessed nothing.
    if (signingUp && result.token) throttle_.Succeeded(account, request.address);
    // Has to come before the test of the token: a result that asks for a wait has no token either,
    // and would be answered as a refusal.
    if (result.retryAfter > 0) {
        // Rounded up, so that nobody is told to come back too early: 2.3 gives "3 seconds", and
        // 0.4 gives "1 second".
        const auto seconds = static_cast<int64_t>(std::ceil(result.retryAfter));
        const std::string message = fmt::format("{}: try again in {} second{}",
                                                result.busy ? "too many sign-ins at once"
                                                : signingUp ? "too many sign-ups"
                                                            : "too many wrong passwords",
                                                seconds, seconds == 1 ? "" : "s");
        return Reply::Json(Json{{"code", kTooSoon}, {"message", message}, {"retryAfter", seconds}}.dump());
    }
    if (!result.token) {
        return Reply::Json(Json{{"code", kRefused}, {"message", Refusal(account, password, signingUp)}}.dump());
    }
    return Reply::Json(Json{{"code", 1}, {"token", *result.token}}.dump());
}

Reply Accounts::ServeLogOut(const Request& request) {
    std::string account = request.Param("account");
    std::string token = request.Param("token");
    // A member of another type is a bad request, as at sign-in.
    if (const Json posted = Json::parse(request.body, nullptr, false); account.empty() && posted.is_object()) {
        account = posted.value("account", "");
        token = posted.value("token", "");
    }
    if (!LogOut(account, token)) return Reply::Json(Json{{"code", kRefused}, {"message", "no such token"}}.dump());
    return Reply::Json(Json{{"code", 1}}.dump());
}

// A user that is new here gets a null password: the name is taken for sign-ups, yet no password
// signs it in.
void Accounts::Add(User user) {
    const std::lock_guard lock(mutex_);
    db_.InTransaction([&] {
        db_.Run(
            "INSERT INTO users (account, nick, suit, head) VALUES (?, ?, ?, ?) ON CONFLICT (account) DO UPDATE "
            "SET nick = excluded.nick, suit = excluded.suit, head = excluded.head",
            {user.account, user.nickName, ByteView(SuitBytes(user.suit)), user.headPortrait});
        // After the user's row, to which the token's row refers, and in the same transaction, so
        // that both are stored or neither.
        if (!user.token.empty()) KeepToken(user.account, user.token);
    });
}

void Accounts::KeepToken(const std::string& account, const std::string& token) {
    const int64_t now = Clock::UnixMilliseconds();
    // 24 hours add 86,400,000 milliseconds.
    const int64_t expires = now + std::chrono::milliseconds(kTokenLifetime).count();
    db_.Run("DELETE FROM tokens WHERE expires <= ?", {now});
    db_.Run("INSERT INTO tokens (hash, account, expires) VALUES (?, ?, ?) ON CONFLICT DO NOTHING",
            {TokenHash(token), account, expires});
    // Runs after the insert, so the new token counts: with ten live tokens, an eleventh makes the
    // oldest fall out. The rowid decides between tokens that expire in the same millisecond.
    db_.Run(
        "DELETE FROM tokens WHERE account = ?1 AND rowid NOT IN "
        "(SELECT rowid FROM tokens WHERE account = ?1 ORDER BY expires DESC, rowid DESC LIMIT ?2)",
        {account, int64_t{kMostTokens}});
}

// Since it waits for its places, an empty result here means a refusal and not a busy moment.
std::optional<std::string> Accounts::SignUp(const std::string& account, const std::string& password) {
    return MakeAccount(account, password, true).token;
}

Accounts::SignInResult Accounts::MakeAccount(const std::string& account, const std::string& password,
                                             bool waitForPlace) {
    if (!ChatTopics::IsChatId(account) || password.empty()) return {};
    // Answered before a place is taken: hashing for a name that is taken would only keep others waiting.
    if (IsTaken(account)) return {};
    // Sign-ups pass the narrower gate first. With three of them hashing, a fourth stops here
    // before it touches the four shared places, so one stays open to LogIn. If the second gate is
    // full, returning gives this place back.
    const HashPlace signUpPlace(signUpHashes_, waitForPlace);
    if (!signUpPlace) return {.retryAfter = kBusyWait, .busy = true};
    const HashPlace place(hashes_, waitForPlace);
    if (!place) return {.retryAfter = kBusyWait, .busy = true};
    // Hashed before the lock is taken: it is slow on purpose.
    SeeHashing();
    const std::string hash = HashOf(password, cost_);
    const std::lock_guard lock(mutex_);
    // The name may have been taken while the password was hashed, so the insert decides. RETURNING
    // gives a row only if one was inserted; of two sign-ups for one name, the later finds no row
    // and stays refused.
    bool taken = true;
    db_.InTransaction([&] {
        db_.Run(
            "INSERT INTO users (account, password, nick, suit, head) VALUES (?, ?, ?, ?, '') "
            "ON CONFLICT (account) DO NOTHING RETURNING account",
            {account, hash, account, ByteView(SuitBytes({}))}, [&](const SqlRow&) { taken = false; });
    });
    if (taken) return {};
    return {.token = IssueToken(account)};
}

Accounts::SignInResult Accounts::LogIn(const std::string& account, const std::string& password,
                                       const std::string& address) {
    // Taken before the throttle is asked, so that a busy answer leaves the throttle untouched.
    const HashPlace place(hashes_, false);
    if (!place) return {.retryAfter = kBusyWait, .busy = true};
    if (const double wait = throttle_.Begin(account, address); wait > 0) return {.retryAfter = wait};
    // Copied out, so that the lock covers the query but not the slow check below.
    std::optional<std::string> stored;
    {
        const std::lock_guard lock(mutex_);
        db_.Run("SELECT password FROM users WHERE account = ? AND password IS NOT NULL", {account},
                [&](const SqlRow& row) { stored = row.Text(0); });
    }
    // A name that holds no password is checked against a hash of nobody's, so that the answer takes as long as for
    // a held name and its time tells nobody which names exist.
    SeeHashing();
    const std::string& against = stored ? *stored : unheldHash_;
    // The check stands first, so that it runs even when nothing is stored; the other order would
    // skip it. The second test refuses such a name whatever the check says.
    if (crypto_pwhash_str_verify(against.c_str(), password.data(), password.size()) != 0 || !stored) return {};
    throttle_.Succeeded(account, address);
    const std::lock_guard lock(mutex_);
    return {.token = IssueToken(account)};
}

// Finds users without a password too.
bool Accounts::IsTaken(const std::string& account) const {
    const std::lock_guard lock(mutex_);
    bool taken = false;
    db_.Run("SELECT 1 FROM users WHERE account = ?", {account}, [&](const SqlRow&) { taken = true; });
    return taken;
}

// The caller holds the lock, as KeepToken needs. The returned text cannot be had again from the
// database.
std::string Accounts::IssueToken(const std::string& account) {
    const std::string token = RandomSecret(kTokenBytes);
    db_.InTransaction([&] { KeepToken(account, token); });
    return token;
}

// The listeners are copied under the lock and called after it is released, so a listener may call
// back into this class or change the list without disturbing the loop.
bool Accounts::LogOut(const std::string& account, const std::string& token) {
    if (account.empty() || token.empty()) return false;
    bool retired = false;
    std::vector<std::pair<int, LogOutListener>> listeners;
    {
        const std::lock_guard lock(mutex_);
        db_.InTransaction([&] {
            // Of two log-outs with the same token only one gets a row back, so the listeners hear
            // of it once. The expiry is not looked at: an expired token that is still stored
            // counts as retired.
            db_.Run("DELETE FROM tokens WHERE hash = ? AND account = ? RETURNING 1", {TokenHash(token), account},
                    [&](const SqlRow&) { retired = true; });
        });
        listeners = logOutListeners_;
    }
    if (retired) {
        for (const auto& [number, listener] : listeners) listener(account, token);
    }
    return retired;
}

// Numbers start at 1 and are not given again after StopListening.
int Accounts::OnLogOut(LogOutListener listener) {
    const std::lock_guard lock(mutex_);
    logOutListeners_.emplace_back(++lastListener_, std::move(listener));
    return lastListener_;
}

void Accounts::StopListening(int listener) {
    const std::lock_guard lock(mutex_);
    std::erase_if(logOutListeners_, [&](const auto& entry) { return entry.first == listener; });
}

bool Accounts::HoldsToken(const std::string& account, const std::string& token) const {
    if (account.empty() || token.empty()) return false;
    const std::lock_guard lock(mutex_);
    bool holds = false;
    // Expired rows stay until the next KeepToken, so the time is tested here as well. A token
    // whose expiry equals the present moment no longer works, which agrees with the `<=` there.
    db_.Run("SELECT 1 FROM tokens WHERE hash = ? AND account = ? AND expires > ?",
            {TokenHash(token), account, Clock::UnixMilliseconds()}, [&](const SqlRow&) { holds = true; });
    return holds;
}

std::optional<User> Accounts::SignIn(const std::string& account, const std::string& token) const {
    if (!HoldsToken(account, token)) return std::nullopt;
    // Find takes the lock anew and may come back empty; it leaves the token out, so the one just
    // checked is filled in.
    std::optional<User> user = Find(account);
    if (user) user->token = token;
    return user;
}

// Finds the account by the token alone, then goes through SignIn, which checks the token again
// because the lock was let go in between.
std::optional<User> Accounts::Holder(const std::string& token) const {
    if (token.empty()) return std::nullopt;
    std::optional<std::string> account;
    {
        const std::lock_guard lock(mutex_);
        db_.Run("SELECT account FROM tokens WHERE hash = ? AND expires > ? LIMIT 1",
                {TokenHash(token), Clock::UnixMilliseconds()}, [&](const SqlRow& row) { account = row.Text(0); });
    }
    return account ? SignIn(*account, token) : std::nullopt;
}

std::optional<User> Accounts::Find(const std::string& account) const {
    const std::lock_guard lock(mutex_);
    std::optional<User> user;
    // Columns are numbered from 0 in the order of the SELECT, so a change to that list must change
    // the indices below.
    db_.Run("SELECT nick, suit, head FROM users WHERE account = ?", {account}, [&](const SqlRow& row) {
        const Bytes suit = row.Blob(1);
        user = User{.account = account,
                    .nickName = row.Text(0),
                    .suit = ProtoTool::GetStruct<proto::SuitItem>(suit),
                    .headPortrait = row.Text(2)};
    });
    return user;
}

std::vector<std::string> Accounts::FriendsOf(const std::string& user) const {
    const std::lock_guard lock(mutex_);
    std::vector<std::string> friends;
    db_.Run("SELECT other FROM friends WHERE user = ? ORDER BY rowid", {user},
            [&](const SqlRow& row) { friends.push_back(row.Text(0)); });
    return friends;
}

// One direction is enough to ask, as Befriend and Unfriend treat both alike.
bool Accounts::AreFriends(const std::string& user, const std::string& other) const {
    const std::lock_guard lock(mutex_);
    bool friends = false;
    db_.Run("SELECT 1 FROM friends WHERE user = ? AND other = ?", {user, other},
            [&](const SqlRow&) { friends = true; });
    return friends;
}

// One transaction, so that a friendship is never stored for one side only. A pair that exists
// keeps its rows, and with them its place in the order of FriendsOf.
void Accounts::Befriend(const std::string& user, const std::string& other) {
    const std::lock_guard lock(mutex_);
    db_.InTransaction([&] {
        db_.Run("INSERT OR IGNORE INTO friends (user, other) VALUES (?, ?)", {user, other});
        db_.Run("INSERT OR IGNORE INTO friends (user, other) VALUES (?, ?)", {other, user});
    });
}

void Accounts::Unfriend(const std::string& user, const std::string& other) {
    const std::lock_guard lock(mutex_);
    db_.InTransaction([&] {
        db_.Run("DELETE FROM friends WHERE (user = ? AND other = ?) OR (user = ? AND other = ?)",
                {user, other, other, user});
    });
}

}  // namespace qv::backend
