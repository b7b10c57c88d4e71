#include "backend/accounts.h"

#include <gmock/gmock.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include <nlohmann/json.hpp>

#include "backend/backend.h"
#include "backend/chat_broker.h"
#include "engine/io/http_client.h"
#include "net/mqtt/mqtt_client.h"
#include "net/room/seat_sign.h"
#include "support/engine_test.h"
#include "support/frames.h"
#include "tools/backend/fetch.h"

namespace qv::backend {
namespace {

using Json = nlohmann::json;
using proto::RESP;

/// What hashing a password costs in these tests: little, so that many sign-ins take no time.
constexpr PasswordCost kCheap{1, 8192};

HttpResponse PostJson(const std::string& url, const Json& body) {
    const std::string text = body.dump();
    return Fetch(HttpRequest::Post(url, Bytes(text.begin(), text.end())));
}

/// Holds the first `held` password hashes until it opens. Shared with the backend's threads, which may outlive the
/// test if it fails.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    int hashing = 0;
    int held = 0;
    bool open = false;

    void Open() {
        const std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    int Hashing() {
        const std::lock_guard lock(mutex);
        return hashing;
    }
};

/// Watches the backend's hashes with a new gate, opened when the test ends.
std::shared_ptr<Gate> HoldHashes(Accounts& accounts, int held) {
    auto gate = std::make_shared<Gate>();
    gate->held = held;
    accounts.WatchHashing([gate] {
        std::unique_lock lock(gate->mutex);
        if (++gate->hashing > gate->held) return;
        gate->changed.notify_all();
        gate->changed.wait(lock, [&] { return gate->open; });
    });
    return gate;
}

class AccountsTest : public test::EngineTest {
protected:
    Json Post(const char* route, const Json& body) {
        return Json::parse(PostJson(backend.Url() + route, body).Text(), nullptr, false);
    }

    std::string SignIn(const std::string& account, const std::string& password) {
        return Post("account/signIn", {{"account", account}, {"password", password}}).value("token", "");
    }

    /// Whether the token opens the doors that need a sign-in: an HTTP route, and the chat's login.
    std::pair<bool, bool> Opens(const std::string& account, const std::string& token) {
        const std::string query = "?account=" + account + "&token=" + token;
        const HttpResponse match = Fetch(HttpRequest::Post(backend.Url() + "match/join" + query + "&mapId=9", {}));
        const auto answer = ProtoTool::GetStruct<proto::Match2C_RespMatch>(match.body);
        const HttpResponse chat = Fetch(HttpRequest::Get(backend.Url() + "im/login" + query));
        return {answer.Result != proto::Code(RESP::EC_REQUEST_MATCH_ACCOUNT_ERR), chat.status == Reply::kOk};
    }

    /// Tries that many wrong passwords for the account from the address, each once the wait before it is over, and
    /// returns the waits.
    std::vector<double> Guess(const std::string& account, const std::string& address, int times) {
        std::vector<double> waits;
        for (int tried = 0; tried < times;) {
            const Accounts::SignInResult result = backend.accounts.LogIn(account, "guess", address);
            EXPECT_FALSE(result.token);
            if (result.retryAfter > 0) {
                waits.push_back(result.retryAfter);
                Clock::Advance(result.retryAfter);
            } else {
                ++tried;
            }
        }
        return waits;
    }

    /// Posts the sign-up or sign-in without waiting for its answer.
    HttpTransfer Send(const char* route, const std::string& account, const std::string& password) {
        const std::string body = Json{{"account", account}, {"password", password}}.dump();
        return SendHttp(HttpRequest::Post(backend.Url() + route, Bytes(body.begin(), body.end())));
    }

    Backend backend{{.passwordCost = kCheap, .chat = true}};
};

Json CodeOf(const HttpTransfer& transfer) {
    return Json::parse(transfer.Value().Text(), nullptr, false).value("code", 0);
}

TEST_F(AccountsTest, ATokenOpensNoDoorOnceItHasBeenRetiredHasExpiredOrHasBeenPushedOut) {
    const std::string first = Post("account/signUp", {{"account", "ann"}, {"password", "secret"}}).value("token", "");
    const std::pair open{true, true}, shut{false, false};
    ASSERT_EQ(Opens("ann", first), open);

    // Log out retires the token that the client shows, and no other.
    const std::string second = SignIn("ann", "secret");
    EXPECT_EQ(Post("account/logOut", {{"account", "ann"}, {"token", first}}).value("code", 0), 1);
    EXPECT_EQ(Opens("ann", first), shut);
    EXPECT_EQ(Opens("ann", second), open);
    EXPECT_EQ(Post("account/logOut", {{"account", "ann"}, {"token", first}}).value("code", 0), 2);
    EXPECT_EQ(Post("account/logOut", {{"account", "bob"}, {"token", second}}).value("code", 0), 2);

    Clock::Advance(std::chrono::duration<double>(Accounts::kTokenLifetime).count() - 60);
    EXPECT_EQ(Opens("ann", second), open);
    Clock::Advance(61);
    EXPECT_EQ(Opens("ann", second), shut);

    // Each sign-in adds a token, and the oldest goes beyond the bound.
    std::vector<std::string> tokens;
    for (int each = 0; each <= Accounts::kMostTokens; ++each) tokens.push_back(SignIn("ann", "secret"));
    EXPECT_EQ(Opens("ann", tokens.front()), shut);
    EXPECT_EQ(Opens("ann", tokens[1]), open);
    EXPECT_EQ(Opens("ann", tokens.back()), open);
}

TEST_F(AccountsTest, TheChatPasswordThatATokenGotIsRefusedOnceThatTokenLogsOut) {
    // The password, and the one client id that the broker takes it under.
    const auto chatSignIn = [&](const std::string& token) {
        const HttpResponse answer = Fetch(HttpRequest::Get(backend.Url() + "im/login?account=ann&token=" + token));
        const Json login = Json::parse(answer.Text(), nullptr, false);
        return std::pair{login.value("IMToken", ""), login.value("IMClientId", "")};
    };
    const auto broker = [&](MqttClient& client, const std::pair<std::string, std::string>& login) {
        client.Connect({.host = backend.chat->LocalHost(),
                        .port = backend.chat->Port(),
                        .user = "ann",
                        .clientId = login.second,
                        .password = login.first});
    };
    // True once the broker takes the password, false once the connection goes down or is refused.
    const auto nextState = [](MqttClient& client) -> std::optional<bool> {
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
             std::chrono::steady_clock::now() < until;) {
            for (const MqttClient::Event& event : client.Wait(std::chrono::milliseconds(100))) {
                if (std::holds_alternative<MqttClient::Online>(event)) return true;
                if (std::holds_alternative<MqttClient::Offline>(event)) return false;
            }
        }
        return std::nullopt;
    };
    const std::string first = Post("account/signUp", {{"account", "ann"}, {"password", "secret"}}).value("token", "");
    const std::string second = SignIn("ann", "secret");
    const auto login = chatSignIn(first);
    ASSERT_FALSE(login.first.empty());
    ASSERT_FALSE(login.second.empty());
    {
        MqttClient chat;
        broker(chat, login);
        ASSERT_EQ(nextState(chat), true);
        chat.Disconnect();
    }

    // Another sign-in of the account logging out leaves it alone: the password still opens the account's one
    // connection.
    ASSERT_EQ(Post("account/logOut", {{"account", "ann"}, {"token", second}}).value("code", 0), 1);
    MqttClient still;
    broker(still, login);
    ASSERT_EQ(nextState(still), true);

    ASSERT_EQ(Post("account/logOut", {{"account", "ann"}, {"token", first}}).value("code", 0), 1);
    EXPECT_EQ(nextState(still), false) << "its connection ends";
    MqttClient again;
    broker(again, login);
    EXPECT_EQ(nextState(again), false) << "and the password opens no other";
}

TEST_F(AccountsTest, ASeatsSignSignsInNowhereAndARetiredTokenOpensNoRoom) {
    const std::string token = Post("account/signUp", {{"account", "ann"}, {"password", "secret"}}).value("token", "");
    const MapEntry arena = backend.Publish({.mapId = 1, .name = "Arena"}, AsBytes("abc"));
    backend.rooms.Open(arena);
    const Json roomServer = Json::parse(backend.RoomServerConfig());
    const auto room = ProtoTool::GetStruct<proto::M2P_RespRoomInfo>(
        Fetch(HttpRequest::Post(roomServer["RoominfoUrl"].get<std::string>() + "?key=" + backend.roomServerKey,
                                ProtoTool::GetPacket(proto::P2M_ReqRoomInfo{"127.0.0.1:7000"})))
            .body);
    const auto seat = ProtoTool::GetStruct<proto::Match2C_RespMatch>(
        Fetch(HttpRequest::Post(backend.Url() + "match/join?account=ann&token=" + token + "&mapId=1", {})).body);
    ASSERT_TRUE(SeatSign::Matches(backend.seatKey, seat.sign, "ann", room.roomId));

    EXPECT_EQ(Opens("ann", seat.sign), std::pair(false, false));
    const auto enter = [&](const std::string& shown) {
        const proto::P2M_PlayerEnterRoom report{
            .RoomId = room.roomId, .Account = "ann", .PublicParam = proto::PlatPublicParam{.token = shown}};
        const HttpResponse answer =
            Fetch(HttpRequest::Post(roomServer["EnterRoomUrl"].get<std::string>() + "?key=" + backend.roomServerKey,
                                    ProtoTool::GetPacket(report)));
        return static_cast<RESP>(ProtoTool::GetStruct<proto::M2P_Resp_Common>(answer.body).code);
    };
    EXPECT_EQ(enter(seat.sign), RESP::EC_OK);
    // Older clients show the token of their sign-in, which must still be good.
    EXPECT_EQ(enter(token), RESP::EC_OK);
    ASSERT_EQ(Post("account/logOut", {{"account", "ann"}, {"token", token}}).value("code", 0), 1);
    EXPECT_EQ(enter(token), RESP::EC_ERROR_TOKEN);
    EXPECT_EQ(enter(seat.sign), RESP::EC_OK);
}

TEST_F(AccountsTest, WrongPasswordsMakeTheNextAttemptWaitLongerEachTimeButNeverKeepTheOwnerOut) {
    ASSERT_TRUE(backend.accounts.SignUp("ann", "secret"));
    ASSERT_TRUE(backend.accounts.LogIn("ann", "secret", "10.0.0.1").token);
    const std::string guesser = "10.0.0.9";
    // Twenty wrong passwords, each tried once its wait is over: the waits grow, up to their bound.
    const std::vector<double> waits = Guess("ann", guesser, 20);
    EXPECT_EQ(waits.size(), 20u - SignInThrottle::kFreeFailures);
    EXPECT_TRUE(std::ranges::is_sorted(waits));
    EXPECT_EQ(waits.front(), SignInThrottle::kFirstWait);
    EXPECT_EQ(waits.back(), SignInThrottle::kLongestWait);

    // The right password waits too, from there; from the owner's own address it signs in at once.
    const Accounts::SignInResult slowed = backend.accounts.LogIn("ann", "secret", guesser);
    EXPECT_FALSE(slowed.token);
    EXPECT_EQ(slowed.retryAfter, SignInThrottle::kLongestWait);
    EXPECT_TRUE(backend.accounts.LogIn("ann", "secret", "10.0.0.1").token);
    Clock::Advance(SignInThrottle::kLongestWait);
    EXPECT_TRUE(backend.accounts.LogIn("ann", "secret", guesser).token);
    EXPECT_EQ(backend.accounts.LogIn("ann", "guess", guesser).retryAfter, 0) << "a success forgets the failures";

    // The lobby is told how long to wait.
    Guess("ann", "127.0.0.1", 20);
    const Json refused = Post("account/signIn", {{"account", "ann"}, {"password", "secret"}});
    EXPECT_EQ(refused.value("code", 0), 3);
    EXPECT_GT(refused.value("retryAfter", 0), 0);
    EXPECT_THAT(refused.value("message", ""), testing::StartsWith("too many wrong passwords: try again in"));
}

// Answering a name that holds no password at once would tell a guesser, by the time it takes, which names exist.
TEST_F(AccountsTest, ASignInHashesAsMuchForANameThatHoldsNoPasswordAsForOneThatDoes) {
    ASSERT_TRUE(backend.accounts.SignUp("ann", "secret"));
    backend.accounts.Add({.account = "bob"});
    std::atomic<int> hashes = 0;
    backend.accounts.WatchHashing([&] { ++hashes; });
    for (const char* account : {"ann", "bob", "nobody"}) {
        SCOPED_TRACE(account);
        const int before = hashes;
        const Accounts::SignInResult result = backend.accounts.LogIn(account, "secret-guess", "10.0.0.9");
        EXPECT_FALSE(result.token);
        EXPECT_EQ(hashes - before, 1);
    }
    EXPECT_FALSE(backend.accounts.LogIn("nobody", "", "10.0.0.9").token) << "nobody's password is nobody's";
    EXPECT_TRUE(backend.accounts.LogIn("ann", "secret", "10.0.0.9").token);
}

TEST_F(AccountsTest, OneAddressThatTriesAccountAfterAccountWaitsToo) {
    ASSERT_TRUE(backend.accounts.SignUp("ann", "secret"));
    for (int each = 0; each < SignInThrottle::kFreeFailuresOfAddress; ++each) {
        EXPECT_EQ(backend.accounts.LogIn(fmt::format("user{}", each), "guess", "10.0.0.9").retryAfter, 0);
    }
    EXPECT_GT(backend.accounts.LogIn("ann", "secret", "10.0.0.9").retryAfter, 0);
    EXPECT_TRUE(backend.accounts.LogIn("ann", "secret", "10.0.0.1").token);
    // Once its wait is over the address may try again, and after a quiet while its failures are forgotten.
    Clock::Advance(SignInThrottle::kFirstWait);
    EXPECT_EQ(backend.accounts.LogIn("nobody", "guess", "10.0.0.9").retryAfter, 0);
    EXPECT_GT(backend.accounts.LogIn("nobody", "guess", "10.0.0.9").retryAfter, 0);
    Clock::Advance(SignInThrottle::kLongestWait + SignInThrottle::kMemory);
    for (int each = 0; each < 2; ++each) {
        EXPECT_EQ(backend.accounts.LogIn("nobody", "guess", "10.0.0.9").retryAfter, 0) << each;
    }
    // Those that sign in are no failures of their address.
    for (int each = 0; each < SignInThrottle::kFreeFailuresOfAddress; ++each) {
        ASSERT_TRUE(backend.accounts.LogIn("ann", "secret", "10.0.0.1").token);
    }
}

TEST_F(AccountsTest, PasswordsAreHashedWhileTheBackendServesOthers) {
    backend.accounts.Add({.account = "bob", .token = "t-bob"});
    std::vector<std::string> signers;
    for (int each = 0; each < Accounts::kHashesAtOnce; ++each) {
        signers.push_back(fmt::format("signer{}", each));
        ASSERT_TRUE(backend.accounts.SignUp(signers.back(), "secret"));
    }
    const std::shared_ptr<Gate> gate = HoldHashes(backend.accounts, Accounts::kHashesAtOnce);
    const std::unique_ptr<Gate, void (*)(Gate*)> openAtLast(gate.get(), [](Gate* each) { each->Open(); });
    std::vector<HttpTransfer> signIns;
    for (const std::string& signer : signers) signIns.push_back(Send("account/signIn", signer, "secret"));
    ASSERT_TRUE(test::StepUntil([&] { return gate->Hashing() == Accounts::kHashesAtOnce; }));

    // Every place to hash is taken: a request that needs the backend's lock is answered all the same, and a further
    // sign-in at once, asked to come back, rather than keep one of the threads that serve others.
    const HttpResponse other =
        Fetch(HttpRequest::Post(backend.Url() + "match/join?account=bob&token=t-bob&mapId=9", {}));
    EXPECT_EQ(ProtoTool::GetStruct<proto::Match2C_RespMatch>(other.body).Result,
              proto::Code(RESP::EC_REQUEST_MATCH_MAPID_ERR));
    const Json busy = Post("account/signIn", {{"account", "bob"}, {"password", "secret"}});
    EXPECT_EQ(busy.value("code", 0), 3);
    EXPECT_EQ(busy.value("message", ""), "too many sign-ins at once: try again in 1 second");
    EXPECT_TRUE(std::ranges::none_of(signIns, &HttpTransfer::IsDone));

    gate->Open();
    ASSERT_TRUE(test::StepUntil([&] { return std::ranges::all_of(signIns, &HttpTransfer::IsDone); }));
    for (const HttpTransfer& each : signIns) EXPECT_EQ(CodeOf(each), 1);
}

TEST_F(AccountsTest, AFloodOfSignUpsLeavesAPlaceForSignInsAndATakenNameCostsNoHash) {
    ASSERT_TRUE(backend.accounts.SignUp("host", "secret"));
    const std::shared_ptr<Gate> gate = HoldHashes(backend.accounts, Accounts::kHashesAtOnce);
    const std::unique_ptr<Gate, void (*)(Gate*)> openAtLast(gate.get(), [](Gate* each) { each->Open(); });
    // Six at once: those beyond the places of sign-ups are asked to come back, and never take the last place.
    std::vector<HttpTransfer> signUps;
    for (int each = 0; each < 6; ++each) signUps.push_back(Send("account/signUp", fmt::format("new{}", each), "pw"));
    ASSERT_TRUE(test::StepUntil([&] {
        return gate->Hashing() == Accounts::kSignUpHashesAtOnce &&
               std::ranges::count_if(signUps, &HttpTransfer::IsDone) == 6 - Accounts::kSignUpHashesAtOnce;
    }));
    for (const HttpTransfer& each : signUps) {
        if (each.IsDone()) EXPECT_EQ(CodeOf(each), 3) << each.Value().Text();
    }
    // The host's own player signs in beside them; a name that is taken is refused without a hash.
    const HttpTransfer signIn = Send("account/signIn", "host", "secret");
    ASSERT_TRUE(test::StepUntil([&] { return gate->Hashing() == Accounts::kHashesAtOnce || signIn.IsDone(); }));
    const Json taken = Post("account/signUp", {{"account", "host"}, {"password", "other"}});
    EXPECT_EQ(taken.value("code", 0), 2);
    EXPECT_EQ(taken.value("message", ""), "the name is taken, and the password is not its own");
    EXPECT_EQ(gate->Hashing(), Accounts::kHashesAtOnce);

    gate->Open();
    ASSERT_TRUE(
        test::StepUntil([&] { return signIn.IsDone() && std::ranges::all_of(signUps, &HttpTransfer::IsDone); }));
    EXPECT_EQ(CodeOf(signIn), 1) << signIn.Value().Text();
    EXPECT_EQ(std::ranges::count_if(signUps, [](const HttpTransfer& each) { return CodeOf(each) == 1; }),
              Accounts::kSignUpHashesAtOnce);
}

TEST_F(AccountsTest, OneAddressThatSignsUpAgainAndAgainWaits) {
    for (int each = 0; each < SignInThrottle::kFreeSignUps; ++each) {
        EXPECT_EQ(
            Post("account/signUp", {{"account", fmt::format("new{}", each)}, {"password", "pw"}}).value("code", 0), 1)
            << each;
    }
    const Json refused = Post("account/signUp", {{"account", "one-more"}, {"password", "pw"}});
    EXPECT_EQ(refused.value("code", 0), 3);
    EXPECT_EQ(refused.value("message", ""), "too many sign-ups: try again in 1 second");
    EXPECT_FALSE(backend.accounts.Find("one-more"));
    // Signing in is another matter, and once the wait is over the address may sign up again.
    EXPECT_FALSE(SignIn("new0", "pw").empty());
    Clock::Advance(SignInThrottle::kFirstWait);
    EXPECT_EQ(Post("account/signUp", {{"account", "one-more"}, {"password", "pw"}}).value("code", 0), 1);
}

TEST_F(AccountsTest, GuessesSpreadOverManyAddressesWaitForTheAccountButItsOwnerDoesNot) {
    ASSERT_TRUE(backend.accounts.SignUp("ann", "secret"));
    ASSERT_TRUE(backend.accounts.LogIn("ann", "secret", "10.0.0.1").token);
    // Five guesses from each of 250 addresses, each under its own address's limit.
    std::vector<double> waits;
    double waited = 0;
    for (int address = 0; address < 250; ++address) {
        const std::vector<double> more = Guess("ann", fmt::format("10.1.{}.{}", address / 100, address % 100), 5);
        waits.insert(waits.end(), more.begin(), more.end());
        for (const double each : more) waited += each;
        if (address == 100) {
            // The owner, from an address of their own, signs in at once; from a new one, after a bounded wait.
            EXPECT_TRUE(backend.accounts.LogIn("ann", "secret", "10.0.0.1").token);
            const Accounts::SignInResult elsewhere = backend.accounts.LogIn("ann", "secret", "10.2.0.1");
            EXPECT_GT(elsewhere.retryAfter, 0);
            EXPECT_LE(elsewhere.retryAfter, SignInThrottle::kLongestWaitOfAccount);
        }
    }
    const int guesses = 250 * 5;
    ASSERT_EQ(std::ssize(waits), guesses - SignInThrottle::kFreeFailuresOfAccount);
    EXPECT_TRUE(std::ranges::is_sorted(waits));
    EXPECT_EQ(waits.front(), SignInThrottle::kFirstWait);
    EXPECT_EQ(waits.back(), SignInThrottle::kLongestWaitOfAccount);
    // Where they took 90 seconds, they now take more than 20 hours.
    EXPECT_GT(waited, 20 * 3600);
    EXPECT_TRUE(backend.accounts.LogIn("ann", "secret", "10.0.0.1").token);
}

TEST_F(AccountsTest, ASuccessBetweenFailuresOfOneAddressTakesBackOnlyItsOwnAttempt) {
    ASSERT_TRUE(backend.accounts.SignUp("mine", "secret"));
    const std::string address = "10.0.0.9";
    for (int each = 0; each + 1 < SignInThrottle::kFreeFailuresOfAddress; ++each) {
        ASSERT_EQ(backend.accounts.LogIn(fmt::format("user{}", each), "guess", address).retryAfter, 0);
    }
    // Signing into an account of its own between guesses does not make the address's earlier guesses free again.
    ASSERT_TRUE(backend.accounts.LogIn("mine", "secret", address).token);
    EXPECT_EQ(backend.accounts.LogIn("user-last", "guess", address).retryAfter, 0);
    EXPECT_GT(backend.accounts.LogIn("user-next", "guess", address).retryAfter, 0);
}

}  // namespace
}  // namespace qv::backend
