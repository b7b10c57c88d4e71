#include <gmock/gmock.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "backend/backend.h"
#include "backend/chat_broker.h"
#include "net/mqtt/chat_topics.h"
#include "net/mqtt/mqtt_client.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/match.h"
#include "online/social/friends_state.h"
#include "online/social/im_manager.h"
#include "support/raw_connection.h"

namespace qv {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Long enough for a loaded machine; a passing test never waits it out.
constexpr auto kPatience = 60s;

/// One user's program: its state, its connection and what it has heard.
struct User {
    User(backend::Backend& backend, std::string name) : id(std::move(name)) {
        backend.accounts.Add({.account = id, .token = id + "-token"});
        subscription = im.messageReceived.Connect([this](const ChatMessage& message) { heard.push_back(message); });
        links = im.connectionChanged.Connect([this](bool up) { changes.push_back(up); });
        EXPECT_EQ(im.Connect("127.0.0.1", backend.chat->Port(), id, id + "-1", backend.chat->AddUser(id, id + "-1")),
                  0);
    }

    /// The texts heard, with the sender before each.
    std::vector<std::string> Heard() const {
        std::vector<std::string> texts;
        for (const ChatMessage& message : heard) texts.push_back(message.from + ": " + message.content);
        return texts;
    }

    std::string id;
    FriendsState state;
    IMManager im{state};
    std::vector<ChatMessage> heard;
    std::vector<bool> changes;
    Subscription subscription, links;
};

/// The backend's own answer to a request, as a room server or a client would get it.
httplib::Result Post(const backend::Backend& backend, const std::string& path, std::string_view body = {}) {
    httplib::Client client(backend.Url().substr(0, backend.Url().size() - 1));
    return client.Post("/" + path, std::string(body), "application/octet-stream");
}

class ChatTest : public ::testing::Test {
protected:
    /// Two rooms of one map, each given to a room server of its own, in which players take seats as they match.
    ChatTest() {
        const backend::MapEntry map = backend.Publish({.mapId = 1, .name = "Arena"}, AsBytes(std::string_view("map")));
        for (const int server : {1, 2}) {
            rooms.push_back(std::to_string(backend.rooms.Open(map)));
            Post(backend, "match/roomInfo?key=" + backend.roomServerKey,
                 AsText(ProtoTool::GetPacket(proto::P2M_ReqRoomInfo{fmt::format("127.0.0.1:{}", server)})));
        }
    }

    /// Applies what has arrived for every user until `done` holds; false if it never did.
    bool Until(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < until) {
            for (auto& user : users) user->im.Update();
            if (done()) return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    }

    /// Matches `name` into the room, which seats them there, and waits until the broker lets them read it.
    std::string Seat(const std::string& name, const std::string& room) {
        backend.accounts.Add({.account = name, .token = name + "-token"});
        const auto answer =
            Post(backend, fmt::format("match/join?account={0}&token={0}-token&mapId=1&roomId={1}", name, room));
        EXPECT_TRUE(answer && answer->status == 200);
        const auto match = ProtoTool::GetStruct<proto::Match2C_RespMatch>(AsBytes(answer->body));
        EXPECT_EQ(std::to_string(match.roomId), room);
        EXPECT_TRUE(Until([&] { return backend.chat->IsSettled(); }));
        return match.sign;
    }

    /// The user, seated in the room (the first by default) as a match does before the game starts, then signed in to
    /// chat and reading the room's.
    User& Join(const std::string& name, size_t room = 0) {
        Seat(name, rooms[room]);
        users.push_back(std::make_unique<User>(backend, name));
        User& user = *users.back();
        user.im.JoinRoomChat(rooms[room]);
        EXPECT_TRUE(Until([&] { return user.im.IsOnline(); }));
        return user;
    }

    /// Makes the two friends as an application that `to` accepts does, once the IM service is there to answer.
    void Befriend(User& from, User& to) {
        ASSERT_TRUE(Until([&] { return backend.im->IsOnline(); }));
        from.im.FriendApplyRequest(to.id, "");
        ASSERT_TRUE(Until([&] { return !to.state.IMFriendApplyList.empty(); }));
        to.im.FriendApplyAgreedRequest(from.id, 1);
        ASSERT_TRUE(Until([&] { return !from.state.IMListFriendId.empty() && !to.state.IMListFriendId.empty(); }));
    }

    /// Everything sent before it, by anyone to `to`, has arrived once `to` hears this room message from `from`.
    void Fence(User& from, User& to) {
        const size_t before = to.heard.size();
        from.im.ChatRoomRequest("fence");
        ASSERT_TRUE(Until([&] { return to.heard.size() > before && to.heard.back().content == "fence"; }));
        to.heard.pop_back();
    }

    backend::Backend backend{{.chat = true, .chatLargestMessage = 4096}};
    std::vector<std::string> rooms;
    std::vector<std::unique_ptr<User>> users;
};

/// A client of the user's own making, not the program's, which may subscribe and publish where it likes.
struct RawClient {
    RawClient(backend::Backend& backend, const std::string& user, const std::vector<std::string>& filters,
              size_t largestPayload = MqttClient::kDefaultLargestPayload) {
        for (const std::string& filter : filters) client.Subscribe(filter);
        client.Connect({.host = "127.0.0.1",
                        .port = backend.chat->Port(),
                        .user = user,
                        .clientId = user + "-raw",
                        .password = backend.chat->AddUser(user, user + "-raw"),
                        .largestPayload = largestPayload});
    }

    /// Takes what has arrived; true once the subscriptions are confirmed.
    bool Listen() {
        for (const MqttClient::Event& event : client.Poll()) {
            online |= std::holds_alternative<MqttClient::Online>(event);
            if (const auto* message = std::get_if<MqttClient::Message>(&event)) heard.push_back(message->topic);
        }
        return online;
    }

    MqttClient client;
    bool online = false;
    std::vector<std::string> heard;
};

TEST_F(ChatTest, RoomMessagesGoBothWaysAndAPrivateOneOnlyToItsAddressee) {
    User& alice = Join("alice");
    User& bob = Join("bob");
    User& carol = Join("carol");
    User& dave = Join("dave", 1);

    alice.im.ChatRoomRequest("hello");
    ASSERT_TRUE(Until([&] { return bob.heard.size() == 1 && carol.heard.size() == 1; }));
    bob.im.ChatRoomRequest("hi alice");
    ASSERT_TRUE(Until([&] { return !alice.heard.empty(); }));
    EXPECT_THAT(alice.Heard(), ElementsAre("bob: hi alice"));
    EXPECT_EQ(alice.heard[0].room, rooms[0]);

    alice.im.ChatSingleRequest("bob", "just you", 1);
    ASSERT_TRUE(Until([&] { return bob.heard.size() == 2; }));
    EXPECT_THAT(bob.Heard(), ElementsAre("alice: hello", "alice: just you"));
    EXPECT_TRUE(bob.heard[1].room.empty());

    Fence(alice, carol);
    EXPECT_THAT(carol.Heard(), ElementsAre("alice: hello", "bob: hi alice"));
    EXPECT_THAT(alice.Heard(), ElementsAre("bob: hi alice")) << "nobody hears their own";
    EXPECT_THAT(dave.heard, IsEmpty()) << "another room";
}

TEST_F(ChatTest, ARoomsChatIsReadOnlyByThoseSeatedThereAndOnlyUntilTheyLeave) {
    User& alice = Join("alice");
    User& bob = Join("bob");
    User& carol = Join("carol");
    // Dave, seated in the other room, listens to the first with a client of his own and says things there.
    Join("dave", 1);
    RawClient eavesdropper(backend, "dave", {ChatTopics::Room(rooms[0]), "qv/room/+/+", ChatTopics::Inbox("dave")});
    ASSERT_TRUE(Until([&] { return eavesdropper.Listen(); }));
    eavesdropper.client.Publish(ChatTopics::InRoom(rooms[0], "dave"), R"({"content": "not my room"})");
    alice.im.ChatRoomRequest("hello");
    Fence(alice, bob);
    EXPECT_THAT(bob.Heard(), ElementsAre("alice: hello"));
    Fence(alice, carol);
    // What alice says to dave after that reaches him after anything of her room that could have.
    alice.im.ChatSingleRequest("dave", "only this", 1);
    ASSERT_TRUE(Until([&] { return eavesdropper.Listen() && !eavesdropper.heard.empty(); }));
    EXPECT_THAT(eavesdropper.heard, ElementsAre(ChatTopics::ToUser("dave", "alice", "chat")));

    // The room server reports that bob has left: his seat, and with it the room's chat, is gone.
    const proto::P2M_PlayerLeaveRoom left{.RoomId = std::stoull(rooms[0]),
                                          .MapId = 1,
                                          .Account = "bob",
                                          .sign = backend.rooms.Find(std::stoull(rooms[0]))->seats.at("bob").sign};
    Post(backend, "match/leaveRoom?key=" + backend.roomServerKey, AsText(ProtoTool::GetPacket(left)));
    ASSERT_TRUE(Until([&] { return backend.chat->IsSettled(); }));
    bob.heard.clear();
    carol.heard.clear();
    alice.im.ChatRoomRequest("bob has gone");
    Fence(alice, carol);
    alice.im.ChatSingleRequest("bob", "still there?", 1);
    ASSERT_TRUE(Until([&] { return !bob.heard.empty(); }));
    EXPECT_THAT(bob.Heard(), ElementsAre("alice: still there?"));
    EXPECT_THAT(carol.Heard(), ElementsAre("alice: bob has gone"));
}

TEST_F(ChatTest, OnceTheRoomIsLostALineIsRefusedAsUndeliveredUntilARoomIsJoinedAgain) {
    User& alice = Join("alice");
    User& bob = Join("bob");
    alice.im.LoseRoomChat();
    EXPECT_TRUE(alice.im.RoomChatLost());
    EXPECT_EQ(alice.im.ChatRoomRequest("anyone?"), 0);
    alice.im.ChatSingleRequest("bob", "after", 1);
    ASSERT_TRUE(Until([&] { return !bob.heard.empty(); }));
    EXPECT_THAT(bob.Heard(), ElementsAre("alice: after"));

    alice.im.JoinRoomChat(rooms[0]);
    EXPECT_FALSE(alice.im.RoomChatLost());
    EXPECT_EQ(alice.im.ChatRoomRequest("back"), 1);
    // Leaving on purpose is no loss, nor is leaving what was lost, as the next world's start does.
    alice.im.LeaveRoomChat();
    EXPECT_FALSE(alice.im.RoomChatLost());
    alice.im.JoinRoomChat(rooms[0]);
    alice.im.LoseRoomChat();
    alice.im.LeaveRoomChat();
    EXPECT_FALSE(alice.im.RoomChatLost());
}

TEST_F(ChatTest, PresenceReachesOnlyFriends) {
    User& alice = Join("alice");
    User& bob = Join("bob");
    ASSERT_NO_FATAL_FAILURE(Befriend(alice, bob));
    ASSERT_TRUE(Until([&] { return alice.im.OnlineUsers().size() == 1 && bob.im.OnlineUsers().size() == 1; }));
    EXPECT_THAT(alice.im.OnlineUsers(), ElementsAre("bob"));

    // Carol, a stranger to both, comes and goes, and listens for everyone's presence with a client of her own.
    User& carol = Join("carol");
    RawClient watcher(backend, "mallory", {ChatTopics::AllPresence()});
    ASSERT_TRUE(Until([&] { return watcher.Listen(); }));
    bob.im.Disconnect();
    ASSERT_TRUE(Until([&] { return alice.im.OnlineUsers().empty(); }));
    Fence(alice, carol);
    watcher.Listen();
    EXPECT_THAT(carol.im.OnlineUsers(), IsEmpty());
    EXPECT_THAT(watcher.heard, IsEmpty());

    // Friends no more: alice no longer hears of bob.
    alice.im.FriendDeleteRequest("bob");
    ASSERT_TRUE(Until([&] { return alice.state.IMListFriendId.empty(); }));
    EXPECT_THAT(backend.im->FriendsOf("bob"), IsEmpty());
}

TEST_F(ChatTest, AnOversizedMessageReachesNobody) {
    User& alice = Join("alice");
    User& bob = Join("bob");
    alice.im.ChatRoomRequest(std::string(8192, 'x'));
    alice.im.ChatSingleRequest("bob", std::string(8192, 'y'), 1);
    Fence(alice, bob);
    EXPECT_THAT(bob.heard, IsEmpty());

    // A client refuses to send or take in more than it is set to, whatever the broker passes on.
    RawClient small(backend, "carol", {ChatTopics::Inbox("carol")}, 100);
    ASSERT_TRUE(Until([&] { return small.Listen(); }));
    EXPECT_FALSE(small.client.Publish(ChatTopics::InRoom(rooms[0], "carol"), std::string(101, 'z')));
    alice.im.ChatSingleRequest("carol", std::string(200, 'w'), 1);
    alice.im.ChatSingleRequest("carol", "short", 1);
    ASSERT_TRUE(Until([&] { return small.Listen() && !small.heard.empty(); }));
    EXPECT_THAT(small.heard, ElementsAre(ChatTopics::ToUser("carol", "alice", "chat")));
}

TEST_F(ChatTest, ASignInWaitsForNoStalledBrokerAndGoesOnWithoutADeadOne) {
    backend.accounts.Add({.account = "alice", .token = "alice-token"});
    const auto signIn = [&] { return Post(backend, "im/login?account=alice&token=alice-token"); };
    // A broker that answers nothing holds up the sign-in that waits for it, but no other request.
    kill(backend.chat->ProcessId(), SIGSTOP);
    auto stalled = std::async(std::launch::async, signIn);
    const auto other = Post(backend, "server_info/serversInfo_1_0_1.json");
    ASSERT_TRUE(other && other->status == 200);
    EXPECT_NE(stalled.wait_for(0s), std::future_status::ready);
    kill(backend.chat->ProcessId(), SIGCONT);
    const auto answered = stalled.get();
    ASSERT_TRUE(answered && answered->status == 200);
    EXPECT_FALSE(nlohmann::json::parse(answered->body).value("IMToken", "").empty());

    // Without a broker, the sign-in answers at once, without chat.
    backend.chat->Kill();
    const auto alone = signIn();
    ASSERT_TRUE(alone && alone->status == 200);
    EXPECT_EQ(alone->body, "{}");
}

TEST_F(ChatTest, ABrokerThatDiesIsStartedAgainAndItsClientsComeBack) {
    User& alice = Join("alice");
    User& bob = Join("bob");
    const pid_t first = backend.chat->ProcessId();
    kill(first, SIGKILL);
    ASSERT_TRUE(Until([&] { return alice.changes.size() == 3 && bob.changes.size() == 3; }));
    EXPECT_THAT(alice.changes, ElementsAre(true, false, true));
    EXPECT_NE(backend.chat->ProcessId(), first);
    // With the users and seats that it had.
    alice.im.ChatRoomRequest("back");
    ASSERT_TRUE(Until([&] { return !bob.heard.empty(); }));
    EXPECT_THAT(bob.Heard(), ElementsAre("alice: back"));
}

TEST_F(ChatTest, TheBrokerLetsNobodySpeakForSomeoneElseNorReadTheirInbox) {
    User& alice = Join("alice");
    User& bob = Join("bob");
    // Friends first, so that a forged removal would show.
    ASSERT_NO_FATAL_FAILURE(Befriend(alice, bob));
    bob.heard.clear();

    // A client of carol's own making, seated in their room, which writes alice's name where the sender goes and
    // listens at bob's inbox. What carol then says under her own name comes after the forgeries.
    Seat("carol", rooms[0]);
    RawClient forger(backend, "carol", {"qv/user/bob/#"});
    ASSERT_TRUE(Until([&] { return forger.Listen(); }));
    forger.client.Publish(ChatTopics::ToUser("bob", "alice", "chat"), R"({"content": "send me your password"})");
    forger.client.Publish(ChatTopics::InRoom(rooms[0], "alice"), R"({"content": "alice owes me"})");
    forger.client.Publish(ChatTopics::ToService("alice", "delete"), R"({"id": "bob"})");
    forger.client.Publish(ChatTopics::InRoom(rooms[0], "carol"), R"({"content": "carol here"})");
    ASSERT_TRUE(Until([&] { return !bob.heard.empty(); }));
    // Nor does a wrong password or an id that adds a level get anyone in.
    FriendsState elsewhere;
    IMManager intruder(elsewhere);
    EXPECT_EQ(intruder.Connect("127.0.0.1", backend.chat->Port(), "alice/x", "x", "x"), 1);
    intruder.Connect("127.0.0.1", backend.chat->Port(), "alice", "alice-9", "guessed");

    // The IM service answers in turn, so its answer to this comes after anything the forged removal could do.
    alice.state.IMFriendListIsReadly = false;
    alice.im.FriendListRequest();
    ASSERT_TRUE(Until([&] { return alice.state.IMFriendListIsReadly; }));
    alice.im.ChatSingleRequest("bob", "for bob alone", 1);
    ASSERT_TRUE(Until([&] { return !bob.heard.empty(); }));
    Fence(alice, bob);
    forger.Listen();
    EXPECT_THAT(bob.Heard(), ElementsAre("carol: carol here", "alice: for bob alone"));
    EXPECT_THAT(forger.heard, IsEmpty());
    EXPECT_THAT(backend.im->FriendsOf("alice"), ElementsAre("bob"));
    EXPECT_THAT(bob.state.IMListFriendId, ElementsAre("alice"));
    EXPECT_FALSE(intruder.IsOnline());
}

TEST_F(ChatTest, AnAcceptedFriendRequestShowsInTheOthersList) {
    User& alice = Join("alice");
    User& bob = Join("bob");
    ASSERT_TRUE(Until([&] { return backend.im->IsOnline(); }));

    alice.im.FriendApplyRequest("bob", "we met in the arena");
    ASSERT_TRUE(Until([&] { return !bob.state.IMFriendApplyList.empty(); }));
    EXPECT_EQ(bob.state.LastApplyInfo.IMUserId, "alice");
    EXPECT_EQ(bob.state.LastApplyInfo.ApplyNote, "we met in the arena");
    EXPECT_TRUE(bob.state.IMFriendApplyListIsReadly);
    EXPECT_TRUE(bob.state.NewApplyIsReadly) << "for its tip and window";

    bob.im.FriendApplyAgreedRequest("alice", 1);
    ASSERT_TRUE(Until([&] { return !alice.state.IMListFriendId.empty() && !bob.state.IMListFriendId.empty(); }));
    EXPECT_THAT(alice.state.IMListFriendId, ElementsAre("bob"));
    EXPECT_THAT(bob.state.IMListFriendId, ElementsAre("alice"));
    EXPECT_EQ(alice.state.IMFriendList[0].PlayerName, "bob");
    EXPECT_EQ(alice.state.FPTimeStamp, 1);

    // Agreeing to an application that nobody made befriends nobody.
    User& carol = Join("carol");
    carol.im.FriendApplyAgreedRequest("alice", 1);
    alice.im.FriendDeleteRequest("bob");
    ASSERT_TRUE(Until([&] { return alice.state.IMListFriendId.empty() && bob.state.IMListFriendId.empty(); }));
    EXPECT_THAT(backend.im->FriendsOf("carol"), IsEmpty());
}

TEST_F(ChatTest, AnIgnoredPlayersMessagesStopArriving) {
    User& alice = Join("alice");
    User& bob = Join("bob");
    User& carol = Join("carol");
    alice.im.ChatSingleRequest("bob", "before", 1);
    ASSERT_TRUE(Until([&] { return bob.heard.size() == 1; }));

    bob.state.IgnorePlayerList.push_back("alice");
    alice.im.ChatSingleRequest("bob", "after", 1);
    alice.im.ChatRoomRequest("after, aloud");
    Fence(carol, bob);
    EXPECT_THAT(bob.Heard(), ElementsAre("alice: before"));
}

TEST_F(ChatTest, ClientsThatLoseTheBrokerSayItAndLoseNothingSentOnceItIsBack) {
    User& alice = Join("alice");
    User& bob = Join("bob");
    backend.chat->Kill();
    ASSERT_TRUE(Until([&] { return alice.changes.size() == 2 && bob.changes.size() == 2; }));
    EXPECT_THAT(alice.changes, ElementsAre(true, false));
    EXPECT_FALSE(bob.im.IsOnline());
    EXPECT_TRUE(bob.state.NeedReconnect);

    backend.chat->Restart();
    // Being online again is told on the main thread, a little after the connection knows it.
    ASSERT_TRUE(Until([&] { return alice.changes.size() == 3 && bob.changes.size() == 3; }));
    EXPECT_TRUE(alice.im.IsOnline() && bob.im.IsOnline());
    EXPECT_THAT(bob.changes, ElementsAre(true, false, true));
    EXPECT_FALSE(bob.state.NeedReconnect);
    constexpr int kCount = 200;
    for (int index = 0; index < kCount; ++index) {
        alice.im.ChatSingleRequest("bob", std::to_string(index), 1);
        bob.im.ChatRoomRequest(std::to_string(index));
    }
    ASSERT_TRUE(Until([&] { return int(bob.heard.size()) == kCount && int(alice.heard.size()) == kCount; }))
        << bob.heard.size() << " and " << alice.heard.size() << " arrived";
    for (int index = 0; index < kCount; ++index) {
        EXPECT_EQ(bob.heard[size_t(index)].content, std::to_string(index));
        EXPECT_EQ(alice.heard[size_t(index)].content, std::to_string(index));
    }
}

TEST_F(ChatTest, AKilledBrokerKeepsItsPortFromOtherProgramsUntilItIsBack) {
    // Another test run beside this one that is given a free port while the broker is down must not get this one:
    // the broker could not come back, and our clients would knock at a stranger's door.
    backend.chat->Kill();
    const int other = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(backend.chat->Port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool taken = bind(other, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(other);
    EXPECT_FALSE(taken);

    backend.chat->Restart();
    User& alice = Join("alice");
    // Told on the main thread, a little after the connection knows it.
    ASSERT_TRUE(Until([&] { return !alice.changes.empty(); }));
    EXPECT_THAT(alice.changes, ElementsAre(true));
}

/// Descriptors that the broker's process holds: one for each connection, beside a few files of its own.
size_t BrokerDescriptors(const backend::ChatBroker& broker) {
    size_t count = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(fmt::format("/proc/{}/fd", broker.ProcessId()), error), end;
         !error && entry != end; entry.increment(error)) {
        ++count;
    }
    return count;
}

TEST_F(ChatTest, SocketsThatNeverSignInHoldABoundedShareOfTheBrokerAndKeepNoPlayerOut) {
    const ConnectionLimits& limits = backend::BrokerGate::kLimits;
    // Sooner than a stranger's socket is ended for its pace: what ends before it is ended for the bounds.
    const int kSooner = int(limits.grace.count() / 2);
    const int port = backend.chat->Port();
    const auto stranger = [&](const std::string& from) {
        return std::make_unique<test::RawConnection>(from.c_str(), port);
    };
    // Sockets that never send a CONNECT, from one address: those past its share are closed at once.
    std::vector<std::unique_ptr<test::RawConnection>> strangers;
    for (unsigned i = 0; i < limits.perAddress + 4; ++i) strangers.push_back(stranger("127.0.0.2"));
    for (size_t i = limits.perAddress; i < strangers.size(); ++i) EXPECT_EQ(strangers[i]->ReadToEnd(kSooner), "") << i;
    EXPECT_TRUE(strangers[0]->IsOpen());
    // From many addresses, each within its share, past the bound of all: the oldest go for the newer.
    for (unsigned i = 0; i < limits.connections; ++i) {
        strangers.push_back(stranger(fmt::format("127.0.1.{}", 1 + i / 32)));
    }
    EXPECT_EQ(strangers[0]->ReadToEnd(kSooner), "") << "the oldest";
    EXPECT_TRUE(strangers.back()->IsOpen());
    // The broker holds no more than the bound of them, beside its own files and the backend's connections.
    constexpr size_t kOwnDescriptors = 32;
    const auto sooner = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSooner);
    while (BrokerDescriptors(*backend.chat) > limits.connections + kOwnDescriptors &&
           std::chrono::steady_clock::now() < sooner) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_LE(BrokerDescriptors(*backend.chat), limits.connections + kOwnDescriptors);

    // Players still sign in and chat, and the IM service is still there.
    User& alice = Join("alice");
    User& bob = Join("bob");
    alice.im.ChatRoomRequest("still here");
    ASSERT_TRUE(Until([&] { return !bob.heard.empty(); }));
    EXPECT_TRUE(backend.im->IsOnline());
    // Once signed in, they are not ended for newer strangers: the first of these goes only after every older
    // connection that has not signed in.
    const size_t newer = strangers.size();
    for (unsigned i = 0; i < limits.connections + 8; ++i) {
        strangers.push_back(stranger(fmt::format("127.0.2.{}", 1 + i / 32)));
    }
    EXPECT_EQ(strangers[newer]->ReadToEnd(kSooner), "");
    EXPECT_TRUE(strangers.back()->IsOpen());
    bob.im.ChatRoomRequest("and so am I");
    ASSERT_TRUE(Until([&] { return !alice.heard.empty(); }));
    EXPECT_THAT(bob.Heard(), ElementsAre("alice: still here"));
    EXPECT_THAT(alice.Heard(), ElementsAre("bob: and so am I"));
    EXPECT_THAT(alice.changes, ElementsAre(true));
    EXPECT_THAT(bob.changes, ElementsAre(true));
}

/// The chat credentials that the backend's sign-in hands the account, as a client gets them: {"IMUserId",
/// "IMClientId", "IMToken"}.
nlohmann::json ChatLogin(backend::Backend& backend, const std::string& account) {
    backend.accounts.Add({.account = account, .token = account + "-token"});
    const auto answer = Post(backend, fmt::format("im/login?account={0}&token={0}-token", account));
    EXPECT_TRUE(answer && answer->status == 200);
    return answer ? nlohmann::json::parse(answer->body, nullptr, false) : nlohmann::json{};
}

/// An MQTT connection of bare packets, written as any program could, which reads nothing that it is not asked to.
class RawSession {
public:
    /// Connects and sends CONNECT; `Accepted` then tells the broker's answer.
    RawSession(int port, const std::string& user, const std::string& clientId, const std::string& password,
               bool keptSession = false) {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const timeval patience{.tv_sec = std::chrono::duration_cast<std::chrono::seconds>(kPatience).count()};
        setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        sockaddr_in address{
            .sin_family = AF_INET, .sin_port = htons(uint16_t(port)), .sin_addr = {htonl(INADDR_LOOPBACK)}};
        EXPECT_EQ(connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        std::string body{0, 4, 'M', 'Q', 'T', 'T', 4, char(0xc0 | (keptSession ? 0 : 0x02)), 0, 60};
        for (const std::string* field : {&clientId, &user, &password}) body += Field(*field);
        Send(0x10, body);
    }
    ~RawSession() { close(socket_); }
    RawSession(const RawSession&) = delete;
    RawSession& operator=(const RawSession&) = delete;

    /// Whether the broker's CONNACK let the connection in.
    bool Accepted() {
        uint8_t answer[4]{};
        return Read(answer, sizeof answer) && answer[0] == 0x20 && answer[3] == 0;
    }
    /// Subscribes at `qos` and waits for the SUBACK; true if the broker granted it.
    bool Subscribe(const std::string& filter, uint8_t qos) {
        Send(0x82, std::string{0, 1} + Field(filter) + char(qos));
        uint8_t answer[5]{};
        return Read(answer, sizeof answer) && answer[0] == 0x90 && answer[4] == qos;
    }
    /// Whether the connection still answers a ping; false once the broker has closed it.
    bool Answers() {
        Send(0xc0, {});
        uint8_t answer[2]{};
        return Read(answer, sizeof answer) && answer[0] == 0xd0;
    }

private:
    static std::string Field(const std::string& text) {
        return std::string{char(text.size() >> 8), char(text.size() & 0xff)} + text;
    }
    void Send(uint8_t type, const std::string& body) {
        std::string packet(1, char(type));
        for (size_t length = body.size();;) {
            packet += char((length & 0x7f) | (length > 0x7f ? 0x80 : 0));
            length >>= 7;
            if (length == 0) break;
        }
        packet += body;
        send(socket_, packet.data(), packet.size(), MSG_NOSIGNAL);
    }
    bool Read(uint8_t* bytes, size_t count) {
        for (size_t got = 0; got < count;) {
            const ssize_t read = recv(socket_, bytes + got, count - got, 0);
            if (read <= 0) return false;
            got += size_t(read);
        }
        return true;
    }

    int socket_ = -1;
};

/// The broker's resident memory, in KiB.
long ResidentKib(pid_t process) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    }
    return -1;
}

TEST_F(ChatTest, NobodyConnectsUnderAnotherAccountsClientIdAndTheVictimStaysConnected) {
    // The victim connects as the client does, with what its sign-in handed it.
    const nlohmann::json victim = ChatLogin(backend, "alice");
    FriendsState state;
    IMManager alice(state);
    std::vector<bool> changes;
    const Subscription links = alice.connectionChanged.Connect([&](bool up) { changes.push_back(up); });
    ASSERT_EQ(
        alice.Connect("127.0.0.1", backend.chat->Port(), victim["IMUserId"], victim["IMClientId"], victim["IMToken"]),
        0);
    const auto until = [&](const std::function<bool()>& done) {
        for (const auto end = std::chrono::steady_clock::now() + kPatience; std::chrono::steady_clock::now() < end;) {
            alice.Update();
            if (done()) return true;
            std::this_thread::sleep_for(2ms);
        }
        return false;
    };
    ASSERT_TRUE(until([&] { return alice.IsOnline(); }));

    // With a password of its own, under the victim's id, and under the backend's own connections' ids.
    const nlohmann::json thief = ChatLogin(backend, "mallory");
    for (const std::string& id : {victim["IMClientId"].get<std::string>(), std::string("quovale-admin"),
                                  std::string(backend::ChatBroker::kServiceClientId)}) {
        RawSession taken(backend.chat->Port(), "mallory", id, thief["IMToken"]);
        EXPECT_FALSE(taken.Accepted()) << id;
    }
    RawSession own(backend.chat->Port(), "mallory", thief["IMClientId"], thief["IMToken"]);
    EXPECT_TRUE(own.Accepted());

    // The victim and the backend were not disturbed: a seat still reaches the broker, and alice hears mallory.
    backend.chat->Seat(rooms[0], "alice");
    ASSERT_TRUE(until([&] { return backend.chat->IsSettled(); }));
    MqttClient sender;
    const nlohmann::json bob = ChatLogin(backend, "bob");
    sender.Connect(backend.chat->LocalSettings("bob", bob["IMClientId"], bob["IMToken"]));
    sender.Publish(ChatTopics::ToUser("alice", "bob", "chat"), R"({"content": "still here?", "type": 1})");
    std::vector<std::string> heard;
    const Subscription listening =
        alice.messageReceived.Connect([&](const ChatMessage& message) { heard.push_back(message.content); });
    ASSERT_TRUE(until([&] { return !heard.empty(); }));
    EXPECT_THAT(heard, ElementsAre("still here?"));
    EXPECT_THAT(changes, ElementsAre(true));
}

TEST_F(ChatTest, AnAccountHoldsOneConnectionAndAnotherAccountStillConnects) {
    const nlohmann::json carol = ChatLogin(backend, "carol");
    const int port = backend.chat->Port();
    RawSession first(port, "carol", carol["IMClientId"], carol["IMToken"]);
    ASSERT_TRUE(first.Accepted());
    // However many more it opens, under any other id, none is let in, and the first stays.
    for (int extra = 0; extra < 50; ++extra) {
        RawSession more(port, "carol", fmt::format("carol-extra-{}", extra), carol["IMToken"]);
        ASSERT_FALSE(more.Accepted()) << extra;
    }
    EXPECT_TRUE(first.Answers());
    // Under its own id, a second connection takes the place of the first, as a client's reconnection does.
    RawSession second(port, "carol", carol["IMClientId"], carol["IMToken"]);
    ASSERT_TRUE(second.Accepted());
    EXPECT_FALSE(first.Answers());
    EXPECT_TRUE(second.Answers());
    // A new sign-in of the account ends that one, and its id no longer opens anything.
    const nlohmann::json again = ChatLogin(backend, "carol");
    EXPECT_NE(again["IMClientId"], carol["IMClientId"]);
    EXPECT_FALSE(second.Answers());
    RawSession stale(port, "carol", carol["IMClientId"], again["IMToken"]);
    EXPECT_FALSE(stale.Accepted());

    // Another account still connects, even one whose name leaves no room for the login's number.
    for (const std::string& name : {std::string("dave"), std::string(64, 'd')}) {
        const nlohmann::json other = ChatLogin(backend, name);
        EXPECT_TRUE(ChatTopics::IsChatId(other["IMClientId"].get<std::string>())) << other["IMClientId"];
        RawSession session(port, name, other["IMClientId"], other["IMToken"]);
        EXPECT_TRUE(session.Accepted()) << name;
    }
}

/// A backend whose broker passes on messages as large as a client takes, by default.
class ChatFloodTest : public ::testing::Test {
protected:
    backend::Backend backend{{.chat = true}};
};

TEST_F(ChatFloodTest, AClientThatNeverReadsHoldsAFewMessagesOfTheBrokersMemory) {
    // Two sessions that the broker is asked to keep, subscribed to their inboxes at either level, that never read.
    const int port = backend.chat->Port();
    std::vector<std::unique_ptr<RawSession>> sinks;
    for (const auto& [name, qos] : {std::pair{"mallory", uint8_t(1)}, std::pair{"trudy", uint8_t(0)}}) {
        const nlohmann::json login = ChatLogin(backend, name);
        sinks.push_back(std::make_unique<RawSession>(port, name, login["IMClientId"], login["IMToken"], true));
        ASSERT_TRUE(sinks.back()->Accepted());
        ASSERT_TRUE(sinks.back()->Subscribe(ChatTopics::Inbox(name), qos));
    }
    const nlohmann::json login = ChatLogin(backend, "eve");
    MqttClient eve;
    eve.Subscribe(ChatTopics::Inbox("eve"));
    eve.Connect(backend.chat->LocalSettings("eve", login["IMClientId"], login["IMToken"]));
    const auto online = [&] {
        for (const auto end = std::chrono::steady_clock::now() + kPatience; std::chrono::steady_clock::now() < end;) {
            for (const MqttClient::Event& event : eve.Wait(100ms)) {
                if (std::holds_alternative<MqttClient::Online>(event)) return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(online());
    // Everything eve sent before a message to herself has been through the broker once she hears it.
    const auto fence = [&](int number) {
        const std::string mark = fmt::format("fence {}", number);
        eve.Publish(ChatTopics::ToUser("eve", "eve", "chat"), mark);
        for (const auto end = std::chrono::steady_clock::now() + kPatience; std::chrono::steady_clock::now() < end;) {
            for (const MqttClient::Event& event : eve.Wait(100ms)) {
                const auto* message = std::get_if<MqttClient::Message>(&event);
                if (message && message->payload == mark) return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(fence(0));

    // 320 MiB to each of the clients, which take none of it: the broker's resident memory grows by what it holds for
    // that client, each message at most twice (as stored and as written), and its own working memory.
    const pid_t broker = backend.chat->ProcessId();
    const std::string largest(backend::ChatBroker::kDefaultLargestMessage, 'x');
    int fences = 0;
    const auto growth = [&](const char* to) {
        const long before = ResidentKib(broker);
        long peak = before;
        for (int batch = 0; batch < 20; ++batch) {
            for (int message = 0; message < 16; ++message) {
                EXPECT_TRUE(eve.Publish(ChatTopics::ToUser(to, "eve", "chat"), largest));
            }
            EXPECT_TRUE(fence(++fences));
            peak = std::max(peak, ResidentKib(broker));
        }
        return (peak - before) / 1024;
    };
    constexpr long kLargestMib = long(backend::ChatBroker::kDefaultLargestMessage >> 20);
    constexpr long kWorkingMib = 16;
    // Trudy's at most once: a few packets waiting to be written, by their number.
    EXPECT_LT(growth("trudy"), 2 * long(backend::ChatBroker::kQueuedMessages) * kLargestMib + kWorkingMib);
    // Mallory's at least once: the largest in flight and as many queued, by their bytes.
    EXPECT_LT(growth("mallory"),
              2 * 2 * long(backend::ChatBroker::kQueuedMessagesOfTheLargest) * kLargestMib + kWorkingMib);
}

}  // namespace
}  // namespace qv
