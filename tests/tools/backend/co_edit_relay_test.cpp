/*
 * Runs the co-editing relay on loopback and checks who may join a team, what passes between its
 * members and when the relay closes a connection. One client, Editor, works on a raw blocking
 * socket and takes in bytes only inside WaitFor, so a test decides when it reads. The other,
 * SessionEditor, goes through NetworkSession and is pumped by the fixture's Until. For both, a
 * heartbeat with account, token and team is what joins, so tests send it first and mostly wait for
 * its effect before the next step. Later checks of the member list and of message order rest on
 * that.
 */
#include "backend/co_edit_relay.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "backend/backend.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/message_id.h"
#include "net/protocol/records/team.h"
#include "net/room/network_session.h"
#include "net/room/tcp/compressed_frame.h"
#include "net/room/tcp/package_reader.h"
#include "support/engine_test.h"
#include "support/test_certificate.h"
#include "tools/backend/team_routes.h"

namespace qv::backend {
namespace {

using proto::MSGID;
using testing::ElementsAre;

/// An editor of our own making, which reads only when told to: over plain TCP, or over TLS trusting `authority`.
class Editor {
public:
    // Failure does not throw but is left in `connected`, so a test that depends on the connection
    // asserts it. An empty `authority` means plain TCP, and a `receiveBuffer` of zero leaves the
    // system's own size.
    explicit Editor(int port, const std::filesystem::path& authority = {}, int receiveBuffer = 0) {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Small before connecting, so that the window that it offers stays small.
        if (receiveBuffer) ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        // Bounds a blocking call at 60 seconds, so that a relay that never answers fails the test
        // instead of hanging it. WaitFor reports a timeout just as it reports a closed connection.
        const timeval patience{.tv_sec = 60, .tv_usec = 0};
        ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        ::setsockopt(socket_, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
        sockaddr_in address{
            .sin_family = AF_INET, .sin_port = htons(uint16_t(port)), .sin_addr = {htonl(INADDR_LOOPBACK)}};
        connected = ::connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (!authority.empty() && connected) {
            context_ = SSL_CTX_new(TLS_client_method());
            SSL_CTX_load_verify_locations(context_, authority.c_str(), nullptr);
            // Without this a client finishes the handshake with any certificate; with it,
            // SSL_connect fails unless the chain leads to `authority`.
            SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, nullptr);
            tls_ = SSL_new(context_);
            SSL_set_fd(tls_, socket_);
            // The certificate has to be made out to the address dialled as well. This is set
            // before SSL_connect because the check is part of the handshake.
            SSL_set1_host(tls_, "127.0.0.1");
            connected = SSL_connect(tls_) == 1;
            // A failed handshake leaves entries in this thread's OpenSSL error queue, where a
            // later TLS call on the same thread could take them for its own.
            ERR_clear_error();
        }
    }
    // SSL_set_fd leaves the socket with its caller, so freeing the TLS objects does not close it
    // and the close is made here. No TLS shutdown is sent: the relay just sees the connection end.
    ~Editor() {
        if (tls_) SSL_free(tls_);
        if (context_) SSL_CTX_free(context_);
        ::close(socket_);
    }

    // True means that the whole frame was handed to the socket, not that the relay took it; a
    // refusal shows only in what WaitFor returns or in the relay's counters. An empty token is
    // left out of the request rather than sent as an empty string.
    bool Say(MSGID id, const std::string& account, const std::string& token, int64_t team, Bytes data = {}) {
        proto::TeamWorkKeepRequest request{.Account = account, .TeamId = team, .Data = std::move(data)};
        if (!token.empty()) request.Token = token;
        const Bytes frame = MakeCompressedFrame(FrameCodec::Zlib, int32_t(id), ProtoTool::GetPacket(request));
        // A write may take part of the frame: if 60 of 100 bytes go, the next round starts at byte
        // 60. MSG_NOSIGNAL turns a write to a closed connection into an error, where SIGPIPE would
        // end the test process.
        for (size_t sent = 0; sent < frame.size();) {
            const ssize_t wrote = tls_ ? SSL_write(tls_, frame.data() + sent, int(frame.size() - sent))
                                       : ::send(socket_, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
            if (wrote <= 0) return false;
            sent += size_t(wrote);
        }
        return true;
    }

    /// Reads until a message of that id comes and returns who it is from; nothing once the connection ends first.
    std::optional<std::string> WaitFor(MSGID id) {
        for (;;) {
            // What came after the one sought waits for the next call.
            const auto found = std::ranges::find(received_, int32_t(id), &std::pair<int32_t, std::string>::first);
            // Looks through what has already come before reading again, as a message from an
            // earlier read would otherwise be waited for in vain.
            if (found != received_.end()) {
                std::string from = found->second;
                // Messages before the one sought go with it. With Replica, Offline and Distribute
                // queued, asking for Offline leaves only Distribute, so a test must ask in the
                // order in which messages arrive.
                received_.erase(received_.begin(), found + 1);
                return from;
            }
            received_.clear();
            uint8_t chunk[65536];
            // One read may carry part of a frame or several frames, so the bytes go to reader_,
            // whose callback fills received_, and the loop then searches again.
            const ssize_t got = tls_ ? SSL_read(tls_, chunk, sizeof chunk) : ::recv(socket_, chunk, sizeof chunk, 0);
            // Zero is the relay's close and a negative result an error or the 60 seconds running
            // out; both give nothing.
            if (got <= 0) return std::nullopt;
            reader_.Process(ByteView(chunk, size_t(got)));
        }
    }

    // Over TLS this also covers the handshake and the check of the certificate; over plain TCP it
    // means no more than that the connection was made.
    bool connected = false;
    /// Frames that have come, by message id.
    std::map<int32_t, size_t> seen;

private:
    int socket_ = -1;
    SSL_CTX* context_ = nullptr;
    SSL* tls_ = nullptr;
    // Message ids with their senders, in order of arrival, as far as WaitFor has not consumed
    // them. The sender is empty when the message names none.
    std::vector<std::pair<int32_t, std::string>> received_;
    // The callback holds `this`, so an Editor has to stay where it was built. It counts in `seen`
    // even the messages that WaitFor later throws away.
    PackageReader reader_{FrameCodec::Zlib, 32 << 20, "[test]", [this](Package package) {
                              const auto response = ProtoTool::GetStruct<proto::TeamWorkKeepResponse>(package.data);
                              received_.emplace_back(package.msgId, response.From.value_or(""));
                              ++seen[package.msgId];
                          }};
};

// The relay's sign-in check in these tests: "t-alice" fits "alice" and no other account, so a
// token shown under another name fails.
bool TokenOfItsAccount(const std::string& account, const std::string& token) {
    return token == "t-" + account;
}

/// The teams of the tests, and who is in each.
bool InItsTeam(const std::string& account, int64_t team) {
    // The team comes first in each pair. Team 8 is absent on purpose for the forgery test, and an
    // account new to a test has to be added here before it can join.
    static const std::set<std::pair<int64_t, std::string>> kMembers = {{1, "stalled"}, {1, "sender"}, {1, "reader"},
                                                                       {2, "other"},   {7, "alice"},  {7, "bob"},
                                                                       {7, "carol"},   {7, "ann"},    {7, "mallory"}};
    return kMembers.contains({team, account});
}

/// Bytes that no compression makes smaller.
Bytes Noise(size_t size) {
    // The fixed seed gives the same bytes on each run. As zlib cannot shrink them, a frame takes
    // about `size` bytes on the wire, which the tests of queue length count on.
    std::mt19937 random(7);
    Bytes bytes(size);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    return bytes;
}

using namespace std::chrono_literals;
using testing::Pair;

// Has to be the team under which InItsTeam lists alice, bob and carol.
constexpr int64_t kTeam = 7;
/// Long enough for a loaded machine; a passing test never waits it out.
constexpr auto kPatience = 60s;

/// An editor's connection to the relay, which keeps the change frames that reach it with their senders.
class SessionEditor {
public:
    // Connecting is only started here; `connected_` turns true once the session reports it. The
    // callbacks hold `this`, which is why the fixture keeps these editors behind unique_ptr.
    SessionEditor(int port, std::string account) : account_(std::move(account)) {
        session_.Init([this](bool up) { connected_ = up; }, [] {},
                      [this](int32_t msgId, Bytes body) {
                          const auto response = ProtoTool::GetStruct<proto::TeamWorkKeepResponse>(body);
                          // The relay's own member lists come from nobody.
                          if (msgId == static_cast<int32_t>(MSGID::R2Teamwork_Req_Distribute) &&
                              !response.From.value_or("").empty()) {
                              frames.emplace_back(*response.From, response.Data.value_or(Bytes{}));
                          }
                      },
                      SessionType::TCP);
        session_.Connect("127.0.0.1", port);
    }

    /// A change frame for the team, under `account`'s name and for `team`, by default this editor's own.
    void Send(const Bytes& data, const std::string& account = {}, int64_t team = kTeam) {
        proto::TeamWorkKeepRequest request;
        request.Account = account.empty() ? account_ : account;
        // The token stays this editor's own even when `account` names someone else, which is what
        // makes such a frame a forgery.
        request.Token = "t-" + account_;
        request.TeamId = team;
        request.Data = data;
        session_.SendData(static_cast<int32_t>(MSGID::R2Teamwork_Req_Distribute), ProtoTool::GetPacket(request));
    }
    /// A heartbeat, which as the first message joins the team.
    void Beat() {
        proto::TeamWorkKeepRequest request;
        request.Account = account_;
        request.Token = "t-" + account_;
        request.TeamId = kTeam;
        session_.SendData(static_cast<int32_t>(MSGID::R2Teamwork_Req_HeartBeat), ProtoTool::GetPacket(request));
    }
    void Update() { session_.Update(0); }
    bool IsConnected() const { return connected_; }

    std::vector<std::pair<std::string, Bytes>> frames;

private:
    std::string account_;
    bool connected_ = false;
    // Declared last and so destroyed first, while the fields that its callbacks write to still
    // exist.
    NetworkSession session_;
};

class CoEditRelayTeamTest : public testing::Test {
protected:
    // Returns once the relay counts one more member, so successive calls join in a known order.
    // The account must be one that InItsTeam lists for kTeam, or the wait runs its full length and
    // fails. The reference outlives growth of `editors_`, since the vector holds pointers.
    SessionEditor& Join(const std::string& account) {
        SessionEditor& editor = *editors_.emplace_back(std::make_unique<SessionEditor>(relay.Port(), account));
        EXPECT_TRUE(Until([&] { return editor.IsConnected(); }));
        // Counted before the heartbeat goes out; taken after it, the count might already include
        // the newcomer and would then never be seen to grow.
        const size_t before = relay.Members(kTeam).size();
        editor.Beat();
        EXPECT_TRUE(Until([&] { return relay.Members(kTeam).size() > before; }));
        return editor;
    }

    bool Until(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < until) {
            // Updates all the editors, not just the one that `done` looks at, because a frame sent
            // by one has to be received by the others.
            for (const auto& editor : editors_) editor->Update();
            if (done()) return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    // Declared before `editors_`, so the editors are destroyed first and the relay outlasts their
    // connections.
    CoEditRelay relay{{.signedIn = TokenOfItsAccount, .inTeam = InItsTeam}};

private:
    std::vector<std::unique_ptr<SessionEditor>> editors_;
};

TEST_F(CoEditRelayTeamTest, AMemberSendsOnlyUnderItsOwnNameAndToItsOwnTeam) {
    SessionEditor& alice = Join("alice");
    SessionEditor& bob = Join("bob");
    SessionEditor& carol = Join("carol");
    ASSERT_THAT(relay.Members(kTeam), ElementsAre("alice", "bob", "carol"));

    carol.Send({1}, "alice");
    carol.Send({2}, "carol", kTeam + 1);
    // Frames of one connection arrive in order, so this one comes after anything of the forgeries that was passed on.
    carol.Send({3});
    // Waits for both receivers, as either may get the frame first. Exactly one frame at each shows
    // that neither forgery was passed on, and its arrival that carol's connection outlived them.
    ASSERT_TRUE(Until([&] { return !bob.frames.empty() && !alice.frames.empty(); }));
    EXPECT_THAT(bob.frames, ElementsAre(Pair("carol", Bytes{3})));
    EXPECT_THAT(alice.frames, ElementsAre(Pair("carol", Bytes{3})));
    EXPECT_THAT(relay.Members(kTeam + 1), testing::IsEmpty());
}

class CoEditRelayTest : public test::EngineTest {};

TEST_F(CoEditRelayTest, OnlyASignedInAccountJoinsAndLearnsWhoIsInTheTeam) {
    CoEditRelay relay({.signedIn = TokenOfItsAccount, .inTeam = InItsTeam});
    Editor alice(relay.Port());
    ASSERT_TRUE(alice.Say(MSGID::R2Teamwork_Req_HeartBeat, "alice", "t-alice", 7));
    // Waiting for the answer makes sure that alice is a member before the strangers try.
    EXPECT_TRUE(alice.WaitFor(MSGID::R2Teamwork_Req_HeartBeat));

    const struct {
        const char* what;
        std::string token;
    } strangers[] = {{"no token", ""}, {"another's token", "t-alice"}, {"a made-up token", "t-guess"}};
    for (const auto& [what, token] : strangers) {
        Editor mallory(relay.Port());
        ASSERT_TRUE(mallory.Say(MSGID::R2Teamwork_Req_HeartBeat, "mallory", token, 7)) << what;
        // A member list goes out as a Distribute message without a sender, so getting none before
        // the connection ends means that the stranger did not learn who is in the team.
        EXPECT_EQ(mallory.WaitFor(MSGID::R2Teamwork_Req_Distribute), std::nullopt) << what << ": hears nothing";
    }
    EXPECT_EQ(relay.Refused(), 3u);
    EXPECT_THAT(relay.Members(7), ElementsAre("alice"));
}

TEST_F(CoEditRelayTest, AConnectionThatNeverSpeaksIsClosedAndOneThatJoinedIsKept) {
    CoEditRelay relay({.signedIn = TokenOfItsAccount, .inTeam = InItsTeam, .firstMessageWait = 0.2});
    Editor alice(relay.Port());
    ASSERT_TRUE(alice.Say(MSGID::R2Teamwork_Req_HeartBeat, "alice", "t-alice", 7));
    ASSERT_TRUE(alice.WaitFor(MSGID::R2Teamwork_Req_HeartBeat));
    Editor silent(relay.Port());
    ASSERT_TRUE(silent.connected);
    // Blocks until the relay closes the silent connection. Alice connected earlier, so by then
    // hers has outlasted the same wait, and the test needs no sleep.
    EXPECT_EQ(silent.WaitFor(MSGID::R2Teamwork_Req_HeartBeat), std::nullopt);
    EXPECT_EQ(relay.TimedOut(), 1u) << "closed by the relay, not by the test's own patience";
    ASSERT_TRUE(alice.Say(MSGID::R2Teamwork_Req_HeartBeat, "alice", "t-alice", 7));
    EXPECT_TRUE(alice.WaitFor(MSGID::R2Teamwork_Req_HeartBeat));
    EXPECT_THAT(relay.Members(7), ElementsAre("alice"));
}

TEST_F(CoEditRelayTest, AnEditorIsDroppedWhenTheTokenThatItJoinedWithLogsOut) {
    Backend backend({.passwordCost = {1, 8192}});
    const std::string first = backend.accounts.SignUp("ann", "secret").value_or("");
    const std::string second = backend.accounts.LogIn("ann", "secret").token.value_or("");
    const int64_t team = backend.teams.Create("ann");
    // Both editors belong to ann and differ only in their tokens, so what follows shows that the
    // drop goes by the token and not by the account.
    Editor laptop(backend.coEdit.Port()), desktop(backend.coEdit.Port());
    ASSERT_TRUE(laptop.Say(MSGID::R2Teamwork_Req_HeartBeat, "ann", first, team));
    ASSERT_TRUE(laptop.WaitFor(MSGID::R2Teamwork_Req_HeartBeat));
    ASSERT_TRUE(desktop.Say(MSGID::R2Teamwork_Req_HeartBeat, "ann", second, team));
    ASSERT_TRUE(desktop.WaitFor(MSGID::R2Teamwork_Req_HeartBeat));

    ASSERT_TRUE(backend.accounts.LogOut("ann", first));
    EXPECT_EQ(desktop.WaitFor(MSGID::R2Teamwork_Req_Offline), "ann") << "the other sign-in hears the laptop go";
    EXPECT_EQ(laptop.WaitFor(MSGID::R2Teamwork_Req_HeartBeat), std::nullopt);
    ASSERT_TRUE(desktop.Say(MSGID::R2Teamwork_Req_HeartBeat, "ann", second, team));
    EXPECT_TRUE(desktop.WaitFor(MSGID::R2Teamwork_Req_HeartBeat));
    EXPECT_THAT(backend.coEdit.Members(team), ElementsAre("ann"));
}

TEST_F(CoEditRelayTest, OnlyTheMakerAndTheMembersThatItAddsJoinATeamAndOneTakenOutIsDropped) {
    Backend backend({.passwordCost = {1, 8192}});
    std::map<std::string, std::string> tokens;
    for (const char* account : {"ann", "bob", "mallory"}) {
        tokens[account] = backend.accounts.SignUp(account, "secret").value_or("");
    }
    const int64_t team = MakeTeam(backend, "ann", tokens["ann"]);
    ASSERT_NE(team, 0);
    ASSERT_TRUE(Invite(backend, team, "ann", tokens["ann"], "bob"));
    // Gives mallory a valid token and a team, so that membership alone can be the reason for
    // refusing her. No team is made after this one, so its number plus one names none.
    const int64_t malloryTeam = MakeTeam(backend, "mallory", tokens["mallory"]);

    Editor ann(backend.coEdit.Port()), bob(backend.coEdit.Port());
    ASSERT_TRUE(ann.Say(MSGID::R2Teamwork_Req_HeartBeat, "ann", tokens["ann"], team));
    // Ann has to be in before bob speaks, as it is the member already there who is asked for the
    // map.
    ASSERT_TRUE(ann.WaitFor(MSGID::R2Teamwork_Req_HeartBeat));
    ASSERT_TRUE(bob.Say(MSGID::R2Teamwork_Req_HeartBeat, "bob", tokens["bob"], team));
    EXPECT_EQ(ann.WaitFor(MSGID::R2Teamwork_Req_Replica), "bob") << "the maker is asked to send the map to a member";

    // Signed in, and with a team of her own, but not in this one; nor does a team that nobody made take anyone.
    for (const int64_t asked : {team, malloryTeam + 1}) {
        Editor mallory(backend.coEdit.Port());
        ASSERT_TRUE(mallory.Say(MSGID::R2Teamwork_Req_HeartBeat, "mallory", tokens["mallory"], asked));
        EXPECT_EQ(mallory.WaitFor(MSGID::R2Teamwork_Req_Distribute), std::nullopt) << asked;
    }
    EXPECT_EQ(backend.coEdit.Refused(), 2u);
    ASSERT_TRUE(ann.Say(MSGID::R2Teamwork_Req_Distribute, "ann", tokens["ann"], team, {1, 2, 3}));
    // An empty string is a message that came without a sender, whereas nothing at all would mean
    // that the connection had ended. Bob has read nothing so far, so the list from his joining is
    // still first in line.
    EXPECT_EQ(bob.WaitFor(MSGID::R2Teamwork_Req_Distribute), "") << "the team's list, before ann's change";
    EXPECT_EQ(bob.WaitFor(MSGID::R2Teamwork_Req_Distribute), "ann");
    EXPECT_THAT(backend.coEdit.Members(team), ElementsAre("ann", "bob"));
    Editor mine(backend.coEdit.Port());
    ASSERT_TRUE(mine.Say(MSGID::R2Teamwork_Req_HeartBeat, "mallory", tokens["mallory"], malloryTeam));
    EXPECT_TRUE(mine.WaitFor(MSGID::R2Teamwork_Req_HeartBeat)) << "her own team takes her";

    // Taken out of the team, bob is no longer in it on the relay either.
    const auto removed = AskTeam<proto::Team_Resp_MemberRemove>(
        backend, "team/member/remove", proto::Team_Req_MemberRemove{.mapId = team, .removeUserAccount = "bob"}, "ann",
        tokens["ann"]);
    ASSERT_EQ(removed.code, static_cast<int32_t>(proto::RESP::EC_OK));
    EXPECT_EQ(ann.WaitFor(MSGID::R2Teamwork_Req_Offline), "bob");
    EXPECT_EQ(bob.WaitFor(MSGID::R2Teamwork_Req_HeartBeat), std::nullopt);
    EXPECT_THAT(backend.coEdit.Members(team), ElementsAre("ann"));

    // A team that its maker ends while its members edit keeps none of them, the maker included.
    ASSERT_TRUE(Invite(backend, team, "ann", tokens["ann"], "bob"));
    // The relay closed bob's earlier connection when he was taken out, so he needs a new one as
    // well as a new invitation.
    Editor back(backend.coEdit.Port());
    ASSERT_TRUE(back.Say(MSGID::R2Teamwork_Req_HeartBeat, "bob", tokens["bob"], team));
    ASSERT_TRUE(back.WaitFor(MSGID::R2Teamwork_Req_HeartBeat));
    ASSERT_THAT(backend.coEdit.Members(team), ElementsAre("ann", "bob"));
    const auto ended = AskTeam<proto::Team_Resp_ItemDelete>(
        backend, "team/item/delete", proto::Team_Req_ItemDelete{.mapId = team}, "ann", tokens["ann"]);
    ASSERT_EQ(ended.code, static_cast<int32_t>(proto::RESP::EC_OK));
    EXPECT_THAT(backend.coEdit.Members(team), testing::IsEmpty());
    EXPECT_EQ(ann.WaitFor(MSGID::R2Teamwork_Req_HeartBeat), std::nullopt);
    EXPECT_EQ(back.WaitFor(MSGID::R2Teamwork_Req_HeartBeat), std::nullopt);
}

TEST_F(CoEditRelayTest, AnEditorThatStopsReadingHoldsUpNoOtherTeamAndIsDroppedOnceTooFarBehind) {
    // Frames of 65,536 bytes against a bound of 12,582,912 bytes, or 192 frames.
    constexpr size_t kFrame = 64 << 10, kLongestQueue = 12 << 20;
    CoEditRelay relay({.signedIn = TokenOfItsAccount, .inTeam = InItsTeam, .longestQueue = kLongestQueue});
    // The 4096 asked for keeps the kernel from absorbing much, so that what this editor leaves
    // unread piles up in the relay. WaitFor is never called on it.
    Editor stalled(relay.Port(), {}, 4096);
    ASSERT_TRUE(stalled.Say(MSGID::R2Teamwork_Req_HeartBeat, "stalled", "t-stalled", 1));
    Editor sender(relay.Port());
    ASSERT_TRUE(sender.Say(MSGID::R2Teamwork_Req_HeartBeat, "sender", "t-sender", 1));
    ASSERT_TRUE(sender.WaitFor(MSGID::R2Teamwork_Req_HeartBeat));

    // More than the sockets between the relay and the stalled editor hold, but less than it may fall behind.
    const Bytes noise = Noise(kFrame);
    // 8 << 20 bytes make 128 frames and 16 << 20 make 256. Stops early if the sender's own
    // connection fails.
    const auto flood = [&](size_t bytes) {
        for (size_t sent = 0; sent < bytes; sent += kFrame) {
            if (!sender.Say(MSGID::R2Teamwork_Req_Distribute, "sender", "t-sender", 1, noise)) return;
        }
    };
    std::jthread first([&] { flood(8 << 20); });
    first.join();
    Editor other(relay.Port());
    ASSERT_TRUE(other.Say(MSGID::R2Teamwork_Req_HeartBeat, "other", "t-other", 2));
    EXPECT_TRUE(other.WaitFor(MSGID::R2Teamwork_Req_HeartBeat)) << "another team's heartbeat is answered";
    EXPECT_THAT(relay.Members(1), ElementsAre("stalled", "sender"));

    // Together the two floods come to 24 MiB, twice the bound. This one runs beside the WaitFor
    // below, which works because over plain TCP Say and WaitFor share nothing but the socket,
    // whose two directions are independent. Over TLS they would share `tls_`, which two threads
    // may not use at once.
    std::jthread second([&] { flood(16 << 20); });
    EXPECT_EQ(sender.WaitFor(MSGID::R2Teamwork_Req_Offline), "stalled");
    second.join();
    EXPECT_EQ(relay.Dropped(), 1u);
    EXPECT_THAT(relay.Members(1), ElementsAre("sender"));
}

TEST_F(CoEditRelayTest, AnEditorThatKeepsReadingStaysHoweverMuchItTakesInAll) {
    // kFrames is 4 * 4,194,304 / 65,536 = 256, or 16 MiB in all.
    constexpr size_t kFrame = 64 << 10, kLongestQueue = 4 << 20, kFrames = 4 * kLongestQueue / kFrame;
    CoEditRelay relay({.signedIn = TokenOfItsAccount, .inTeam = InItsTeam, .longestQueue = kLongestQueue});
    Editor reader(relay.Port());
    ASSERT_TRUE(reader.Say(MSGID::R2Teamwork_Req_HeartBeat, "reader", "t-reader", 1));
    ASSERT_TRUE(reader.WaitFor(MSGID::R2Teamwork_Req_HeartBeat));
    // Held by pointer so that the test can end this connection midway, which sends the reader the
    // Offline that it waits for.
    auto sender = std::make_unique<Editor>(relay.Port());
    ASSERT_TRUE(sender->Say(MSGID::R2Teamwork_Req_HeartBeat, "sender", "t-sender", 1));
    ASSERT_TRUE(sender->WaitFor(MSGID::R2Teamwork_Req_HeartBeat));

    // Four times the bound in all, which the reader takes as it comes; the sender's going comes after the last.
    std::optional<std::string> gone;
    std::jthread reading([&] { gone = reader.WaitFor(MSGID::R2Teamwork_Req_Offline); });
    const Bytes noise = Noise(kFrame);
    for (size_t frame = 0; frame < kFrames; ++frame) {
        ASSERT_TRUE(sender->Say(MSGID::R2Teamwork_Req_Distribute, "sender", "t-sender", 1, noise)) << frame;
    }
    sender.reset();
    // The thread writes `gone` and `reader.seen`, so both are read only after it has ended.
    reading.join();
    EXPECT_EQ(gone, "sender");
    // At least, not exactly, since the relay's own member lists count under the same id.
    EXPECT_GE(reader.seen[int32_t(MSGID::R2Teamwork_Req_Distribute)], kFrames);
    EXPECT_EQ(relay.Dropped(), 0u);
}

TEST_F(CoEditRelayTest, UnderACertificateItSpeaksTlsThatItsAuthorityVouchesFor) {
    const test::TestCertificate certificate(dataFolder.Path());
    ASSERT_TRUE(certificate.made) << "see openssl.log in " << dataFolder.Path();
    CoEditRelay relay({.signedIn = TokenOfItsAccount,
                       .inTeam = InItsTeam,
                       .certificate = certificate.certificate,
                       .key = certificate.key});
    Editor alice(relay.Port(), certificate.authority);
    ASSERT_TRUE(alice.connected);
    ASSERT_TRUE(alice.Say(MSGID::R2Teamwork_Req_HeartBeat, "alice", "t-alice", 7));
    EXPECT_TRUE(alice.WaitFor(MSGID::R2Teamwork_Req_HeartBeat));
    Editor plain(relay.Port());
    // Bob's token and team are good, so the lack of TLS is all that can keep him out. Sending
    // succeeds because the bytes need only reach the socket; the refusal shows in the read.
    ASSERT_TRUE(plain.Say(MSGID::R2Teamwork_Req_HeartBeat, "bob", "t-bob", 7));
    EXPECT_EQ(plain.WaitFor(MSGID::R2Teamwork_Req_HeartBeat), std::nullopt) << "no plain TCP beside TLS";
    EXPECT_THAT(relay.Members(7), ElementsAre("alice"));
}

}  // namespace
}  // namespace qv::backend
