#include "net/web/network_manager.h"

#include "core/runtime/app_event_dispatcher.h"
#include "engine/base/byte_buffer.h"
#include "engine/scene/node.h"
#include "net/room/socket/socket.h"
#include "net/room/tcp/compressed_frame.h"
#include "web_test.h"

namespace qv {
namespace {

using namespace std::chrono_literals;

class NetworkManagerTest : public test::WebTest {
protected:
    NetworkManager& manager = Node::Create("network").AddComponent<NetworkManager>();
};

TEST_F(NetworkManagerTest, ARoomThatRefusesShowsWhyAndCallsNoScript) {
    WebHooks::Get().popUp.Connect([&](int32_t text) { calls.push_back(std::to_string(text)); }).Detach();
    WebHooks::Get().roomRequestFailed.Connect([&](const std::string&) { calls.push_back("failed"); }).Detach();
    WebHooks::Get().followingFriend.Connect([&] { calls.push_back("left the chat room"); }).Detach();
    // Sends one join request and gives the first thing that comes of it, be it a script call or a
    // hook. The token is the word "hush", so that the log can be searched for it at the end.
    const auto join = [&](const char* account, const char* callback = "ResponseJoinInRoomID", int origin = 0) {
        manager.wwwRequest(fmt::format("{}match/join?mapId=3&roomId=1&token=hush&account={}&origin={}", backend.Url(),
                                       account, origin),
                           callback);
        return Next();
    };
    // The map takes one player, so Ann fills the room and Bob is the one refused.
    backend.rooms.Open(backend.Publish({.mapId = 3, .maxPlayers = 1}, {}));
    for (const char* account : {"ann", "bob"}) backend.accounts.Add({.account = account, .token = "hush"});
    // The address is written into room 1, the one the requests name, so that the decoded answer
    // can be matched against it.
    backend.rooms.Rooms()->at(1).address = "127.0.0.1:7000";

    EXPECT_EQ(join("ann"), "Network.ResponseJoinInRoomID(bytes)");
    EXPECT_EQ(ProtoTool::GetStruct<proto::Match2C_RespMatch>(std::get<Bytes>(lastArguments[0])).psAddr,
              "127.0.0.1:7000");
    // For ResponseJoinInRoomID a full room becomes the number of a pop-up text and no script call.
    // Under another callback name, as in the next check, the script gets the answer's bytes even
    // though Bob is refused.
    EXPECT_EQ(join("bob"), "230119");
    EXPECT_EQ(join("bob", "ResponseRoomID"), "Network.ResponseRoomID(bytes)");
    // A player who follows a friend from a game leaves the chat of the room it is in before the script moves it.
    EXPECT_EQ(join("ann", "ResponseJoinInRoomID", 4), "left the chat room");
    // The request made two entries and join took only the first, so the script's call is still
    // waiting in the list.
    EXPECT_EQ(Next(), "Network.ResponseJoinInRoomID(bytes)");
    // One who joins from the chat, or follows from the host app, keeps the chat.
    for (const int origin : {1, 2, 3})
        EXPECT_EQ(join("ann", "ResponseJoinInRoomID", origin), "Network.ResponseJoinInRoomID(bytes)") << origin;

    backend.server.Stop();
    // These requests name no error callback, so a lost connection is told through
    // roomRequestFailed instead of a script.
    EXPECT_EQ(join("ann"), "failed");
    EXPECT_THAT(console.Text(), testing::Not(testing::HasSubstr("hush")));
}

TEST_F(NetworkManagerTest, ARefusedOrUnansweredRequestCallsItsErrorCallback) {
    // This backend has chat turned on and keeps its own accounts, so Ann has to be added to it as
    // well.
    backend::Backend chat{{.chat = true}};
    chat.accounts.Add({.account = "ann", .token = "ann-token"});
    const auto signIn = [&](const char* token) {
        manager.wwwRequest(chat.Url() + "im/login?account=ann&token=" + token, "ResponseChatLogin", "ChatLoginFailed");
        return Next();
    };
    EXPECT_EQ(signIn("ann-token"), "Network.ResponseChatLogin(bytes)");
    EXPECT_EQ(signIn("guessed"), "Network.ChatLoginFailed(HTTP status 400)");
    chat.server.Stop();
    // The text after the bracket depends on how the connection fails, so only the beginning is
    // compared.
    EXPECT_THAT(signIn("ann-token"), testing::StartsWith("Network.ChatLoginFailed("));
    EXPECT_THAT(console.Text(), testing::Not(testing::HasSubstr("guessed")));
}

TEST_F(NetworkManagerTest, ReadsTheJsonAnswers) {
    backend.server.Override("news", backend::Reply::Json(R"({"code": 1, "data": {"list": [{"id": 1}, {"id": 2}]}})"));
    manager.RequestNewsList(backend.Url() + "news", "OnNews");
    // The script gets the inner array data.list, hence a list of 2, and not the whole answer.
    EXPECT_EQ(Next(), "VideoCtrl.OnNews(list of 2)");
    // The address passed in has no query; the manager adds the page size.
    EXPECT_EQ(backend.server.Received("news").at(0).Param("pageSize"), "5");

    backend.server.Override("videos", backend::Reply::Json(R"({"data": [{}]})"));
    manager.RequestVideoList(backend.Url() + "videos", "OnVideos");
    // An answer without a code counts as failed even though it has data. The script is not called,
    // so the log is the only thing to wait for; the "90" that Next() gives below confirms that no
    // OnVideos came in between.
    ASSERT_TRUE(test::StepUntil([&] { return console.Text().find("request newsinfo failed0") != std::string::npos; }));

    backend.server.Override("time", backend::Reply::Json(R"({"status": 0, "play_time": 90})"));
    manager.AntiAddictionReq(backend.Url() + "time", [&](int64_t played) { calls.push_back(std::to_string(played)); });
    EXPECT_EQ(Next(), "90");
}

TEST_F(NetworkManagerTest, AShortSocketWaitsForItsConnectionAndOpensAgainForEachExchange) {
    TcpSocket listener;
    // Port 0 lets the system choose a free port, which is read back below for CreateSocket.
    listener.Bind(EndPoint::Loopback(0));
    listener.Listen();
    const Subscription received = manager.messageReceived.Connect(
        [&](int32_t msgId, const Bytes& body) { calls.push_back(fmt::format("{} {}", msgId, AsText(body))); });
    manager.CreateSocket(1, listener.LocalEndPoint().port, "127.0.0.1", /*isLongSocket=*/false);

    // Each round is one whole connection: accept, read the message, answer it, see the client
    // close. Since the second round has to accept again, it passes only if sending opens the short
    // socket anew.
    for (const std::string text : {"first", "second"}) {
        ByteBuffer buffer;
        buffer.WriteProtoBuffer(ToBytes(text));
        // The connection has not been accepted yet, so the manager has to keep the message until
        // it can be sent.
        manager.SendMessage(2000, 1, buffer);
        EXPECT_THROW(buffer.ToBytes(), std::logic_error) << "the buffer is closed once sent";
        std::optional<TcpSocket> service = listener.Accept(10s);
        ASSERT_TRUE(service);
        // Polling with 0 ms inside StepUntil keeps the manager running while the test waits for
        // its bytes.
        ASSERT_TRUE(test::StepUntil([&] { return service->WaitReadable(0ms); }));
        // 100 bytes are more than either frame needs; the resize then cuts the buffer to what
        // arrived, so that the whole vector can be compared.
        Bytes frame(100);
        frame.resize(service->Receive(frame));
        EXPECT_EQ(frame, MakeCompressedFrame(FrameCodec::Zlib, 2000, AsBytes(text)));

        service->Send(MakeCompressedFrame(FrameCodec::Zlib, 2001, AsBytes(text)));
        EXPECT_EQ(Next(), "2001 " + text);
        ASSERT_TRUE(service->WaitReadable(10s));
        // A receive of 0 bytes is the other side's orderly close, which also makes the socket
        // readable: the client hangs up once it has its answer.
        EXPECT_EQ(service->Receive(frame), 0u);
    }
}

TEST_F(NetworkManagerTest, AMessageForAServerWithoutASocketIsDroppedAndItsBufferClosed) {
    ByteBuffer buffer;
    buffer.Write<int32_t>(1);
    manager.SendMessage(2000, 7, buffer);
    // The caller finds the buffer closed whether the message went out or not, so it need not ask
    // which happened.
    EXPECT_THROW(buffer.Write<int32_t>(2), std::logic_error);
}

TEST_F(NetworkManagerTest, APushOfABalanceReplacesItAndOneOfAnotherCurrencyChangesNothing) {
    AppConst().SetGold(10);
    AppConst().SetDiamond(20);
    // Currency 2 is gold and 1 is diamond. A push holds the new balance and not a change: 10 gold
    // and a push of 7 give 7, not 17.
    NetworkManager::WWWOnShopNotifyCurrency(2, 7);
    NetworkManager::WWWOnShopNotifyCurrency(1, 3);
    EXPECT_EQ(AppConst().Gold(), 7);
    EXPECT_EQ(AppConst().Diamond(), 3);
    for (const int32_t other : {0, 3, -1}) NetworkManager::WWWOnShopNotifyCurrency(other, 99);
    EXPECT_EQ(AppConst().Gold(), 7);
    EXPECT_EQ(AppConst().Diamond(), 3);
}

TEST_F(NetworkManagerTest, NoticesReachTheEditorAsEventsAndThePublicityTheClientsBanner) {
    std::vector<std::string> heard;
    const auto listen = [&](AppEventID id, const char* name) {
        return AppEventDispatcher::instance().Add(id, [&heard, name](const EventData& event) {
            // A cast through a pointer gives null when the event carries no Publicity, so one
            // handler serves the events with and without it.
            const auto* publicity = std::any_cast<NetworkManager::Publicity>(&event.data);
            heard.push_back(publicity ? fmt::format("{} {} x{}", name, publicity->text, publicity->loopCount) : name);
        });
    };
    const Subscription user = listen(AppEventID::ReceiveNotifyUserInfo, "user");
    const Subscription publicity = listen(AppEventID::ReceivePublicityNotify, "publicity");
    const Subscription bind = listen(AppEventID::NotifyBind, "bind");
    WebHooks::Get()
        .publicity
        .Connect(
            [&](const std::string& text, int32_t times) { heard.push_back(fmt::format("banner {} x{}", text, times)); })
        .Detach();

    NetworkManager::WWWOnShopNotify();
    NetworkManager::WWWOnSystemNotify();
    NetworkManager::WWWOnPublicityNotify("sale", 3);
    NetworkManager::WWWOnNotifyBind();
    // In the client the shop and system notices raise none of these events, and the publicity goes
    // to the banner hook alone.
    EXPECT_EQ(heard, (std::vector<std::string>{"banner sale x3", "bind"})) << "in the client";

    heard.clear();
    // From here the same four calls take the editor's way: shop and system each raise the user
    // event, and the publicity becomes an event while the banner stays silent.
    App().AppType = ApplicationType::Studio;
    NetworkManager::WWWOnShopNotify();
    NetworkManager::WWWOnSystemNotify();
    NetworkManager::WWWOnPublicityNotify("sale", 2);
    NetworkManager::WWWOnNotifyBind();
    EXPECT_EQ(heard, (std::vector<std::string>{"user", "user", "publicity sale x2", "bind"})) << "in the editor";
}

}  // namespace
}  // namespace qv
