/*
 * Checks what the account store keeps on disk, from outside through a spawned backend and from
 * inside through backend::Accounts on the same file. The process tests start the backend, post
 * forms to the URL it prints and judge the JSON `code`: 1 for success, 2 for a refusal, 3 for a
 * sign-in that has to wait. Stored reads the SQLite file directly, so the tests also see what the
 * replies don't tell. Each test creates the folder of `file` before anything opens the database.
 */
#include <gmock/gmock.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "backend/accounts.h"
#include "engine/io/folders.h"
#include "engine/io/http_client.h"
#include "engine/tasks/clock.h"
#include "scenarios/process.h"
#include "support/engine_test.h"
#include "support/frames.h"

namespace qv::test {
namespace {

using Json = nlohmann::json;

/// The stand-in backend as its own process, keeping its accounts in `file`.
class AccountStore : public EngineTest {
protected:
    std::unique_ptr<Process> StartBackend() const {
        auto backend = std::make_unique<Process>(ContentFolder().parent_path() / "bin" / "quovale_backend",
                                                 std::vector<std::string>{"--accounts", file.string()});
        // Post takes the URL from the first line of output, so the backend is handed out only
        // after waiting for that line's end.
        EXPECT_TRUE(backend->WaitForOutput("\n")) << backend->Errors();
        return backend;
    }

    static Json Post(const Process& backend, const std::string& route, const std::string& account,
                     const std::string& password) {
        std::string url = backend.Output();
        url.erase(url.find('\n'));
        const HttpTransfer transfer = SendHttp(HttpRequest::PostForm(
            url + route, {HttpFormPart::Text("account", account), HttpFormPart::Text("password", password)}));
        EXPECT_TRUE(StepUntil([&] { return transfer.IsDone(); }));
        // With exceptions off, a body that isn't JSON gives a discarded value here; calling
        // value() on it would throw in the caller.
        return Json::parse(transfer.Value().Text(), nullptr, false);
    }

    /// Every column of every row of the table, as text.
    std::vector<std::string> Stored(const char* table) const {
        sqlite3* db = nullptr;
        // Read-only, so a missing file fails the expectation instead of being created empty.
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        std::vector<std::string> cells;
        const std::string sql = std::string("SELECT * FROM ") + table;
        sqlite3_exec(
            db, sql.c_str(),
            [](void* into, int columns, char** values, char**) {
                // Cells of all rows go into one flat list, NULL as an empty string, since a
                // std::string can't be built from a null pointer.
                for (int i = 0; i < columns; ++i)
                    static_cast<std::vector<std::string>*>(into)->push_back(values[i] ? values[i] : "");
                // Anything but zero would make sqlite3_exec stop after this row.
                return 0;
            },
            &cells, nullptr);
        sqlite3_close(db);
        return cells;
    }

    std::filesystem::path file = dataFolder / "store" / "accounts.sqlite";
};

TEST_F(AccountStore, AKillLosesNoAcknowledgedSignUpAndLeavesNothingBeside) {
    std::filesystem::create_directories(file.parent_path());
    std::string token;
    {
        const std::unique_ptr<Process> backend = StartBackend();
        const Json signedUp = Post(*backend, "account/signUp", "ann", "correct horse");
        ASSERT_EQ(signedUp.value("code", 0), 1) << signedUp.dump();
        token = signedUp.value("token", "");
        backend->Kill();
    }
    std::vector<std::string> beside;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        beside.push_back(entry.path().filename().string());
    }
    // The match is exact, so a leftover such as accounts.sqlite-journal or accounts.sqlite-wal
    // fails it. The folder is listed before Stored opens the database, and so shows what the
    // killed process left.
    EXPECT_THAT(beside, testing::ElementsAre("accounts.sqlite"));

    // The password only as its memory-hard hash, and no token at all.
    const std::vector<std::string> users = Stored("users");
    // Stops here if ann wasn't kept, as the check for the plain password would pass on an empty
    // table.
    ASSERT_THAT(users, testing::Contains("ann"));
    EXPECT_THAT(users, testing::Contains(testing::StartsWith("$argon2id$")));
    EXPECT_THAT(users, testing::Not(testing::Contains("correct horse")));
    EXPECT_THAT(Stored("tokens"), testing::Not(testing::Contains(token)));

    const std::unique_ptr<Process> backend = StartBackend();
    // The refused second sign-up must not replace the password: "correct horse" still has to work
    // two lines on.
    EXPECT_EQ(Post(*backend, "account/signUp", "ann", "other").value("code", 0), 2);
    EXPECT_EQ(Post(*backend, "account/signIn", "ann", "wrong").value("code", 0), 2);
    EXPECT_EQ(Post(*backend, "account/signIn", "ann", "correct horse").value("code", 0), 1);
}

TEST_F(AccountStore, KeepsFriendsAndTokensAcrossRuns) {
    std::filesystem::create_directories(file.parent_path());
    {
        // The block closes this store before the next one opens the same file, so the second can
        // know only what was written there.
        backend::Server server;
        backend::Accounts accounts(server, file);
        accounts.Add({.account = "ann", .token = "t-ann"});
        accounts.Add({.account = "bob"});
        accounts.Add({.account = "cy"});
        accounts.Befriend("ann", "bob");
        accounts.Befriend("ann", "cy");
        accounts.Befriend("cy", "ann");
        // Undone from the other side than it was made. Ann keeps only cy, who is listed once
        // although the two were befriended from both sides.
        accounts.Unfriend("bob", "ann");
    }
    backend::Server server;
    const backend::Accounts accounts(server, file);
    EXPECT_THAT(accounts.FriendsOf("ann"), testing::ElementsAre("cy"));
    EXPECT_THAT(accounts.FriendsOf("cy"), testing::ElementsAre("ann"));
    EXPECT_TRUE(accounts.HoldsToken("ann", "t-ann"));
    // Nobody becomes an account by naming it.
    EXPECT_FALSE(accounts.SignIn("dee", "anything"));
    // Bob was added without a token, and an empty one must not match that.
    EXPECT_FALSE(accounts.HoldsToken("bob", ""));
    // The token's lifetime was kept with it.
    Clock::Advance(std::chrono::duration<double>(backend::Accounts::kTokenLifetime).count());
    EXPECT_FALSE(accounts.HoldsToken("ann", "t-ann"));
}

TEST_F(AccountStore, AFileFromBeforeTokensExpiredKeepsItsUsersAndRefusesItsTokens) {
    std::filesystem::create_directories(file.parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The tokens table here has no column for an expiry, and holds one row that the store must
    // drop on opening.
    ASSERT_EQ(
        sqlite3_exec(db,
                     "CREATE TABLE users (account TEXT PRIMARY KEY, password TEXT, nick TEXT NOT NULL, "
                     "suit BLOB NOT NULL, head TEXT NOT NULL);"
                     "CREATE TABLE tokens (hash TEXT NOT NULL, account TEXT NOT NULL, PRIMARY KEY (hash, account));"
                     "INSERT INTO users VALUES ('ann', NULL, 'Ann', x'', '');"
                     "INSERT INTO tokens VALUES ('any', 'ann');",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    backend::Server server;
    backend::Accounts accounts(server, file);
    // The default user makes a missing ann a failed comparison rather than a read of an empty
    // optional.
    EXPECT_EQ(accounts.Find("ann").value_or(backend::User{}).nickName, "Ann");
    EXPECT_THAT(Stored("tokens"), testing::IsEmpty());
    accounts.Add({.account = "ann", .token = "t-ann"});
    EXPECT_TRUE(accounts.HoldsToken("ann", "t-ann"));
}

TEST_F(AccountStore, WrongPasswordsInARowMakeTheNextSignInWait) {
    std::filesystem::create_directories(file.parent_path());
    const std::unique_ptr<Process> backend = StartBackend();
    ASSERT_EQ(Post(*backend, "account/signUp", "ann", "correct horse").value("code", 0), 1);
    for (int guess = 0; guess < 20; ++guess) {
        // Either 2 or 3 will do, since the guesses may start being held back partway through the
        // 20.
        EXPECT_NE(Post(*backend, "account/signIn", "ann", "guess").value("code", 0), 1);
    }
    const Json next = Post(*backend, "account/signIn", "ann", "correct horse");
    // Even the right password gets 3 now, with a positive retryAfter, so the wait applies before a
    // correct guess could show.
    EXPECT_EQ(next.value("code", 0), 3) << next.dump();
    EXPECT_GT(next.value("retryAfter", 0), 0);
}

}  // namespace
}  // namespace qv::test
