#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "backend/backend.h"
#include "net/mqtt/chat_topics.h"
#include "net/mqtt/mqtt_client.h"
#include "social/friends_state.h"
#include "social/im_manager.h"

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
        subscription = im.messageReceived.Connect([this](const ChatMessage& message) { heard.push_back(message); });
        links = im.connectionChanged.Connect([this](bool up) { changes.push_back(up); });
        EXPECT_EQ(im.Connect("127.0.0.1", backend.chat->Port(), id, id + "-1", backend.chat->AddUser(id)), 0);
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

class ChatTest : public ::testing::Test {
protected:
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

    User& Join(const std::string& name, const std::string& room = "7") {
        users.push_back(std::make_unique<User>(backend, name));
        User& user = *users.back();
        user.im.JoinRoomChat(room);
        EXPECT_TRUE(Until([&] { return user.im.IsOnline(); }));
        return user;
    }

    /// Everything sent before it, by anyone to `to`, has arrived once `to` hears this room message from `from`.
    void Fence(User& from, User& to) {
        const size_t before = to.heard.size();
        from.im.ChatRoomRequest("fence");
        ASSERT_TRUE(Until([&] { return to.heard.size() > before && to.heard.back().content == "fence"; }));
        to.heard.pop_back();
    }

    backend::Backend backend{{.chat = true}};
    std::vector<std::unique_ptr<User>> users;
};

TEST_F(ChatTest, RoomMessagesGoBothWaysAndAPrivateOneOnlyToItsAddressee) {
    User& alice = Join("alice");
    User& bob = Join("bob");
    User& carol = Join("carol");
    User& dave = Join("dave", "8");

    alice.im.ChatRoomRequest("hello");
    ASSERT_TRUE(Until([&] { return bob.heard.size() == 1 && carol.heard.size() == 1; }));
    bob.im.ChatRoomRequest("hi alice");
    ASSERT_TRUE(Until([&] { return !alice.heard.empty(); }));
    EXPECT_THAT(alice.Heard(), ElementsAre("bob: hi alice"));
    EXPECT_EQ(alice.heard[0].room, "7");

    alice.im.ChatSingleRequest("bob", "just you", 1);
    ASSERT_TRUE(Until([&] { return bob.heard.size() == 2; }));
    EXPECT_THAT(bob.Heard(), ElementsAre("alice: hello", "alice: just you"));
    EXPECT_TRUE(bob.heard[1].room.empty());

    Fence(alice, carol);
    EXPECT_THAT(carol.Heard(), ElementsAre("alice: hello", "bob: hi alice"));
    EXPECT_THAT(alice.Heard(), ElementsAre("bob: hi alice")) << "nobody hears their own";
    EXPECT_THAT(dave.heard, IsEmpty()) << "another room";
}

TEST_F(ChatTest, TheBrokerLetsNobodySpeakForSomeoneElseNorReadTheirInbox) {
    User& alice = Join("alice");
    User& bob = Join("bob");
    ASSERT_TRUE(Until([&] { return backend.im->IsOnline(); }));
    // Friends first, so that a forged removal would show.
    alice.im.FriendApplyRequest("bob", "");
    ASSERT_TRUE(Until([&] { return !bob.state.IMFriendApplyList.empty(); }));
    bob.im.FriendApplyAgreedRequest("alice", 1);
    ASSERT_TRUE(Until([&] { return !alice.state.IMListFriendId.empty() && !bob.state.IMListFriendId.empty(); }));
    bob.heard.clear();

    // A client of carol's own making, which writes alice's name where the sender goes and listens at bob's inbox.
    MqttClient forger;
    forger.Subscribe("qv/user/bob/#");
    forger.Connect({.host = "127.0.0.1",
                    .port = backend.chat->Port(),
                    .user = "carol",
                    .clientId = "carol-2",
                    .password = backend.chat->AddUser("carol")});
    std::vector<std::string> overheard;
    const auto listen = [&] {
        bool online = false;
        for (const MqttClient::Event& event : forger.Poll()) {
            online |= std::holds_alternative<MqttClient::Online>(event);
            if (const auto* message = std::get_if<MqttClient::Message>(&event)) overheard.push_back(message->topic);
        }
        return online;
    };
    ASSERT_TRUE(Until(listen));
    forger.Publish(ChatTopics::ToUser("bob", "alice", "chat"), R"({"content": "send me your password"})");
    forger.Publish(ChatTopics::InRoom("7", "alice"), R"({"content": "alice owes me"})");
    forger.Publish(ChatTopics::ToService("alice", "delete"), R"({"id": "bob"})");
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
    listen();
    EXPECT_THAT(bob.Heard(), ElementsAre("alice: for bob alone"));
    EXPECT_THAT(overheard, IsEmpty());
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

TEST(ChatTopics, AnIdCannotAddALevelOrAWildcard) {
    for (const char* id : {"alice", "Bob_2", "a.b-c", "0123456789"}) EXPECT_TRUE(ChatTopics::IsChatId(id)) << id;
    const std::string tooLong(65, 'a');
    for (const std::string& id : {std::string(), std::string("a/b"), std::string("a+"), std::string("#"),
                                  std::string("a b"), std::string("é"), std::string("@im"), tooLong}) {
        EXPECT_FALSE(ChatTopics::IsChatId(id)) << id;
    }
    const auto parsed = ChatTopics::Parse(ChatTopics::ToUser("bob", "alice", "chat"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->to, "bob");
    EXPECT_EQ(parsed->from, "alice");
    EXPECT_FALSE(ChatTopics::Parse("qv/user/bob/alice/chat/more"));
}

}  // namespace
}  // namespace qv
