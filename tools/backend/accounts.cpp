#include "backend/accounts.h"

#include <fmt/format.h>
#include <sodium.h>

#include <nlohmann/json.hpp>

#include "core/helpers/digest.h"
#include "core/helpers/secrets.h"
#include "net/mqtt/chat_topics.h"

namespace qv::backend {
namespace {

using Json = nlohmann::ordered_json;

constexpr size_t kTokenBytes = 32;
constexpr int kRefused = 2;

std::string TokenHash(const std::string& token) {
    std::array<uint8_t, crypto_generichash_BYTES> hash{};
    crypto_generichash(hash.data(), hash.size(), reinterpret_cast<const uint8_t*>(token.data()), token.size(), nullptr,
                       0);
    return ToHex(hash);
}

Bytes SuitBytes(const proto::SuitItem& suit) {
    return ProtoTool::GetPacket(suit);
}

/// Why a sign-up or sign-in was refused, in words that the lobby shows to the player. A sign-up that is refused for
/// a good name with a password finds the name taken: the lobby signs up only after the sign-in has failed.
std::string Refusal(const std::string& account, const std::string& password, bool signingUp) {
    if (!signingUp) return "no such account and password";
    if (!ChatTopics::IsChatId(account)) {
        return fmt::format("a name is 1 to {} letters, digits, '_', '-' or '.'", ChatTopics::kLongestId);
    }
    if (password.empty()) return "a new name needs a password";
    return "the name is taken, and the password is not its own";
}

}  // namespace

PasswordCost PasswordCost::Interactive() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

Accounts::Accounts(Server& server, const std::filesystem::path& file, PasswordCost cost) : cost_(cost), db_(file) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    db_.InTransaction([&] {
        db_.Run(
            "CREATE TABLE IF NOT EXISTS users (account TEXT PRIMARY KEY, password TEXT, nick TEXT NOT NULL, "
            "suit BLOB NOT NULL, head TEXT NOT NULL)");
        db_.Run(
            "CREATE TABLE IF NOT EXISTS tokens (hash TEXT NOT NULL, account TEXT NOT NULL REFERENCES "
            "users(account) ON DELETE CASCADE, PRIMARY KEY (hash, account))");
        db_.Run(
            "CREATE TABLE IF NOT EXISTS friends (user TEXT NOT NULL, other TEXT NOT NULL, "
            "PRIMARY KEY (user, other))");
    });
    server.On("account/signUp", [this](const Request& request) { return Serve(request, true); });
    server.On("account/signIn", [this](const Request& request) { return Serve(request, false); });
}

Reply Accounts::Serve(const Request& request, bool signingUp) {
    std::string account = request.Param("account");
    std::string password = request.Param("password");
    // Or as a JSON object, as the lobby posts it.
    if (const Json posted = Json::parse(request.body, nullptr, false); account.empty() && posted.is_object()) {
        account = posted.value("account", "");
        password = posted.value("password", "");
    }
    const std::optional<std::string> token = signingUp ? SignUp(account, password) : LogIn(account, password);
    if (!token) return Reply::Json(Json{{"code", kRefused}, {"message", Refusal(account, password, signingUp)}}.dump());
    return Reply::Json(Json{{"code", 1}, {"token", *token}}.dump());
}

void Accounts::Add(User user) {
    const std::lock_guard lock(mutex_);
    db_.InTransaction([&] {
        db_.Run(
            "INSERT INTO users (account, nick, suit, head) VALUES (?, ?, ?, ?) ON CONFLICT (account) DO UPDATE "
            "SET nick = excluded.nick, suit = excluded.suit, head = excluded.head",
            {user.account, user.nickName, ByteView(SuitBytes(user.suit)), user.headPortrait});
        if (!user.token.empty()) {
            db_.Run("INSERT OR IGNORE INTO tokens (hash, account) VALUES (?, ?)",
                    {TokenHash(user.token), user.account});
        }
    });
}

std::optional<std::string> Accounts::SignUp(const std::string& account, const std::string& password) {
    if (!ChatTopics::IsChatId(account) || password.empty()) return std::nullopt;
    // Hashed before the lock is taken: it is slow on purpose.
    std::string hash(crypto_pwhash_STRBYTES, '\0');
    if (crypto_pwhash_str(hash.data(), password.data(), password.size(), cost_.operations, cost_.memoryBytes) != 0) {
        throw std::runtime_error("out of memory for a password hash");
    }
    hash.resize(hash.find('\0'));
    const std::lock_guard lock(mutex_);
    bool taken = true;
    db_.InTransaction([&] {
        db_.Run(
            "INSERT INTO users (account, password, nick, suit, head) VALUES (?, ?, ?, ?, '') "
            "ON CONFLICT (account) DO NOTHING RETURNING account",
            {account, hash, account, ByteView(SuitBytes({}))}, [&](const SqlRow&) { taken = false; });
    });
    if (taken) return std::nullopt;
    return IssueToken(account);
}

std::optional<std::string> Accounts::LogIn(const std::string& account, const std::string& password) {
    std::optional<std::string> stored;
    {
        const std::lock_guard lock(mutex_);
        db_.Run("SELECT password FROM users WHERE account = ? AND password IS NOT NULL", {account},
                [&](const SqlRow& row) { stored = row.Text(0); });
    }
    if (!stored || crypto_pwhash_str_verify(stored->c_str(), password.data(), password.size()) != 0) {
        return std::nullopt;
    }
    const std::lock_guard lock(mutex_);
    return IssueToken(account);
}

std::string Accounts::IssueToken(const std::string& account) {
    const std::string token = RandomSecret(kTokenBytes);
    db_.InTransaction([&] {
        db_.Run("INSERT INTO tokens (hash, account) VALUES (?, ?)", {TokenHash(token), account});
    });
    return token;
}

bool Accounts::HoldsToken(const std::string& account, const std::string& token) const {
    if (account.empty() || token.empty()) return false;
    const std::lock_guard lock(mutex_);
    bool holds = false;
    db_.Run("SELECT 1 FROM tokens WHERE hash = ? AND account = ?", {TokenHash(token), account},
            [&](const SqlRow&) { holds = true; });
    return holds;
}

std::optional<User> Accounts::SignIn(const std::string& account, const std::string& token) const {
    if (!HoldsToken(account, token)) return std::nullopt;
    std::optional<User> user = Find(account);
    if (user) user->token = token;
    return user;
}

std::optional<User> Accounts::Find(const std::string& account) const {
    const std::lock_guard lock(mutex_);
    std::optional<User> user;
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

bool Accounts::AreFriends(const std::string& user, const std::string& other) const {
    const std::lock_guard lock(mutex_);
    bool friends = false;
    db_.Run("SELECT 1 FROM friends WHERE user = ? AND other = ?", {user, other},
            [&](const SqlRow&) { friends = true; });
    return friends;
}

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
