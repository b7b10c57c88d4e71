/*
 * Runs a KcpNetworkInterface against a UDP peer that the test answers for by hand, on a clock that
 * moves when the test says so. Pass advances the time and drives the client's socket side and then
 * its main-thread side. Accept completes the handshake, and Deliver sends bytes through a
 * server-side KCP of the same conversation. What the client reports through its hooks and packages
 * is collected in the fixture's fields, which the tests compare.
 */
#include "core/helpers/sampler.h"
#include "core/runtime/app_const.h"
#include "net/room/kcp/kcp_link.h"
#include "net/room/kcp/kcp_network_interface.h"
#include "net/room/transport_test.h"
#include "net/room/udp_peer.h"

namespace qv {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::HasSubstr;

/// A client whose server is played by hand.
class KcpClientTest : public TransportTest {
protected:
    // The callback is in place before Connect, so no package can arrive without a receiver. It
    // sorts messages from connection events by isData.
    KcpClientTest() {
        client.OnRecAll = [this](Package package) {
            if (package.isData) {
                received.emplace_back(package.msgId, std::move(package.data));
            } else {
                events.push_back(package.connect);
            }
        };
        client.Connect();
    }

    SessionHooks Hooks() {
        return {
            .recordPoint = [this](std::string_view point, const auto&) { points.emplace_back(point); },
            .quitDialogue = [this](std::string_view title,
                                   const std::string& text) { dialogues.push_back(std::string(title) + ": " + text); },
            .serverGone = [this] { ++serversGone; },
            .onDatagram = [this] { ++datagrams; },
            .isBackGround = [this] { return inBackground; },
            .isGetFlow = [] { return true; },
        };
    }

    // SocketUpdate comes first, so what it takes from the socket reaches the callbacks through
    // Update in the same pass.
    void Pass(double seconds = 0.01) {
        Clock::Advance(seconds);
        client.SocketUpdate();
        client.Update(0);
    }

    // Take clears away the handshakes sent so far. The reply's last four bytes are the
    // conversation 0x01020304, which serverKcp has to share for its segments to be accepted.
    void Accept() {
        server.Take();
        server.Reply({67, 0, 0, 1, 2, 3, 4});
        Pass();
        ASSERT_TRUE(client.Valid());
    }

    // Takes raw bytes rather than a message with its head, so a test can cut a frame at whatever
    // point it likes.
    void Deliver(const Bytes& message) {
        ASSERT_EQ(serverKcp.Send(message), Kcp::SendResult::Ok);
        serverKcp.Flush(0);
        Pass();
    }

    UdpPeer server;
    // Each run of segments gets the three-byte head 68, 0, 0 in front, as a datagram from the
    // server has.
    Kcp serverKcp{0x01020304, RoomKcpSettings(), [this](ByteView run) {
                      server.Reply(Join({{68, 0, 0}, {run.begin(), run.end()}}));
                  }};
    std::vector<Message> received;
    std::vector<ConnectStatus> events;
    std::vector<std::string> points;
    std::vector<std::string> dialogues;
    int datagrams = 0;
    int serversGone = 0;
    bool inBackground = false;
    // Comes last because it needs the server's port, and its hooks write to the fields above,
    // which therefore outlive it. With Driver::Caller the client moves on when Pass calls it.
    KcpNetworkInterface client{server.Address().port, "localhost", Hooks(), KcpNetworkInterface::Driver::Caller};
};

TEST_F(KcpClientTest, RepeatsTheHandshakeTwiceASecondAndGivesUpAfterThirty) {
    for (int pass = 0; pass < 3000; ++pass) {
        Pass();
    }
    const std::vector<Bytes> handshakes = server.Take();
    // 3000 passes of 0.01 seconds make 30 seconds: one handshake at the start and one for each of
    // the 60 half seconds after it.
    EXPECT_EQ(handshakes.size(), 61u);
    EXPECT_THAT(handshakes.back(), ElementsAre(66, testing::_, testing::_, testing::_, testing::_, 0, 0));
    EXPECT_TRUE(dialogues.empty());

    Pass();
    Pass();
    EXPECT_FALSE(client.SocketValid());
    // The player reads a sentence; the reason with its details goes to the log.
    EXPECT_THAT(dialogues, ElementsAre("ERROR_CODE_02: The connection to the game's server was lost. Check the network "
                                       "and enter the game again."));
    EXPECT_THAT(log.Text(), HasSubstr("[OnDisconnected] Exception msg=重连超时，没有连接上"));
    EXPECT_THAT(points, ElementsAre("ea_172", "ea_173"));

    // The same object can connect again after it has given up.
    client.Connect();
    Accept();
}

TEST_F(KcpClientTest, TakesOneWholeAcceptAndOnlyFromTheServer) {
    server.Take();
    // An accept of the right form but from another port. It is dropped before onDatagram, so the
    // count stays at zero.
    UdpPeer().Send({67, 0, 0, 9, 9, 9, 9}, server.lastSource);
    Pass();
    EXPECT_EQ(datagrams, 0);
    // The second is an accept one byte short of its seven.
    for (const Bytes& junk : {Bytes{}, Bytes{67, 0, 0, 9, 9, 9}, Bytes{68}, Bytes(40, 68), Bytes{1}}) {
        server.Reply(junk);
    }
    Pass();
    EXPECT_FALSE(client.Valid());

    Accept();
    // A second accept with another conversation changes nothing: the datagram below still carries
    // 1, 2, 3, 4 and there is one success event.
    server.Reply({67, 0, 0, 9, 9, 9, 9});
    // No heartbeat goes out in the background, so the first datagram taken below is the message.
    inBackground = true;
    client.SendMessage(0x2710, Bytes{7});
    Pass();
    EXPECT_THAT(events, ElementsAre(ConnectStatus::ConnectSuccessed));
    const Bytes datagram = server.Take().at(0);
    // The conversation appears twice: big-endian in the client's own head, then little-endian as
    // the start of the KCP segment.
    EXPECT_THAT(Bytes(datagram.begin(), datagram.begin() + 9), ElementsAre(68, 1, 2, 3, 4, 4, 3, 2, 1));
    // The client's head of 5 bytes and KCP's of 24 end at 29. The frame follows: the id 0x2710, a
    // length of 1 and the body 7.
    EXPECT_THAT(Bytes(datagram.begin() + 29, datagram.end()), ElementsAre(0, 0, 0x27, 0x10, 0, 0, 0, 1, 7));
}

TEST_F(KcpClientTest, ReadsItsMessagesAsOneStreamOfFrames) {
    Accept();
    // Holds the whole of message 1, but just the first of the two body bytes of message 2, which
    // therefore has to wait for the next delivery.
    Deliver({0, 0, 0, 1, 0, 0, 0, 1, 'a', 0, 0, 0, 2, 0, 0, 0, 2, 'b'});
    EXPECT_THAT(received, ElementsAre(Message(1, {'a'})));
    // An empty message is logged and dropped: the messages behind it in the same datagram still count.
    ASSERT_EQ(serverKcp.Send({}), Kcp::SendResult::Ok);
    // Completes message 2 with 'c' and adds message 3, whose length is 0. A frame without a body
    // is still a message, unlike the empty KCP message before it.
    Deliver({'c', 0, 0, 0, 3, 0, 0, 0, 0});
    EXPECT_THAT(received, ElementsAre(Message(1, {'a'}), Message(2, {'b', 'c'}), Message(3, {})));
    EXPECT_THAT(log.Text(), HasSubstr("接收数据 error=0"));

    // An impossible length ends the connection at once, as waiting for that many bytes would stall
    // the stream.
    Deliver({0, 0, 0, 4, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_FALSE(client.Valid());
    EXPECT_EQ(dialogues.size(), 1u);
    EXPECT_THAT(log.Text(), HasSubstr("announces 4294967295 bytes"));
}

// A datagram's fifth byte on is the client's KCP: the command of its first segment is at 9.
TEST_F(KcpClientTest, AcknowledgesWithItsNextMessageOrAloneOnceTheWaitIsOver) {
    constexpr uint8_t kPush = 81, kAck = 82;
    // Heartbeats are not the point here.
    const auto answers = [this] {
        std::vector<Bytes> messages = server.Take();
        std::erase_if(messages, [](const Bytes& datagram) { return datagram.at(0) != 68; });
        return messages;
    };
    Accept();
    Deliver(MakeSessionFrame(1, {}));
    EXPECT_THAT(received, ElementsAre(Message(1, {})));
    // Deliver has made one pass already. This second one is still within the wait, and the third
    // sends the acknowledgement alone.
    Pass();
    EXPECT_THAT(answers(), ElementsAre());
    Pass();
    std::vector<Bytes> alone = answers();
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].size(), kClientMsgHeadSize + Kcp::kHeadSize);
    EXPECT_EQ(alone[0][9], kAck);

    Deliver(MakeSessionFrame(2, {}));
    client.SendMessage(3, {});
    Pass();
    const std::vector<Bytes> carried = answers();
    ASSERT_EQ(carried.size(), 1u);
    EXPECT_EQ(carried[0][9], kPush);
    // The acknowledgement is a second segment behind the message. With heads of 5, 24 and 8 bytes
    // it starts at 37, so its command is at 41.
    EXPECT_EQ(carried[0][kClientMsgHeadSize + Kcp::kHeadSize + SessionFrameHead::kSize + 4], kAck);
}

TEST_F(KcpClientTest, HeartbeatsMeasureTheDelayAndPauseInTheBackground) {
    Accept();
    for (uint8_t index = 1; index <= 6; ++index) {
        Pass(10.001);
        EXPECT_THAT(server.Take(), ElementsAre(Bytes{70, 1, 2, 3, 4, 0, index}));
        // An answer to the heartbeat before must not count. If it did, the delay would come out as
        // 5 ms.
        server.Reply({70, 0, static_cast<uint8_t>(index - 1)});
        Pass(0.005);
        server.Reply({70, 0, index});
        // Brings the time since the heartbeat to 10 ms times the index, so the third measures 5 +
        // 25 = 30.
        Pass(0.01 * index - 0.005);
        EXPECT_EQ(KcpNetworkInterface::CurrentHeartBeatTime, 10u * index);
        // The average stays at the first delay until the sixth, when it becomes the mean of all
        // six: (10 + 20 + 30 + 40 + 50 + 60) / 6 = 35.
        EXPECT_EQ(KcpNetworkInterface::AverageHeartBeatTime, index < 6 ? 10u : 35u);
    }
    inBackground = true;
    Pass(20);
    EXPECT_THAT(server.Take(), ElementsAre());
}

TEST_F(KcpClientTest, ReportsItsTrafficEverySecondWithoutTheReportsOwnMessages) {
    std::vector<std::pair<int32_t, int32_t>> reports;
    QVSampler::RegisterClientFlowEvent([&](int32_t up, int32_t down) { reports.emplace_back(up, down); });
    Accept();
    client.SendMessage(20000, Bytes(100));
    client.SendMessage(20006, Bytes(2));
    Deliver(Join({MakeSessionFrame(20002, Bytes(50)), MakeSessionFrame(20007, Bytes(4))}));
    // Two and a half seconds hold two full ones, hence two reports. The second is zero because the
    // counts start again after each.
    for (int frame = 0; frame < 5; ++frame) {
        client.Update(0.5f);
    }
    // The callback refers to the local list, so it has to go before the test ends.
    QVSampler::UnRegisterClientFlowEvent();
    // Up is the body of 100 plus the frame's head of 8. Messages 20006 and 20007 add nothing to
    // either figure.
    EXPECT_THAT(reports, ElementsAre(std::pair(108, 53), std::pair(0, 0)));
}

TEST_F(KcpClientTest, AResetThatCrossesItsOwnersCloseTellsThePlayerNothing) {
    Accept();
    server.Reply({69});
    Clock::Advance(0.01);
    // Drives the socket side alone, so the reset has been read but not yet passed on by Update.
    client.SocketUpdate();
    // As on a kick, the owner ends the connection before the main thread has heard of the reset.
    client.Close();
    client.Update(0);
    EXPECT_THAT(dialogues, ElementsAre());
    EXPECT_EQ(serversGone, 0);
}

TEST_F(KcpClientTest, AResetSaysThatTheServerHasEndedAndNothingIsLostInSilence) {
    Accept();
    // Too long for KCP to split at the usual segment size. The refusal goes to the log and the
    // connection stays up, as the reset below still finds it.
    client.SendMessage(1, Bytes(70'000));
    Pass();
    EXPECT_THAT(log.Text(), HasSubstr("send error code =-2"));

    // What a server that has taken the port of the one that ended answers.
    server.Reply({69});
    Pass();
    // Sending on an ended connection neither throws nor opens a second dialogue; it leaves a line
    // in the log.
    client.SendMessage(1, Bytes{});
    EXPECT_THAT(dialogues, ElementsAre("ERROR_CODE_02: The game's server has stopped, so the game has ended."));
    EXPECT_EQ(serversGone, 1);
    EXPECT_THAT(log.Text(), HasSubstr("[OnDisconnected] Disconnect msg=超时重新连接"));
    EXPECT_THAT(log.Text(), HasSubstr("SessionSend socket isn't connected"));
}

TEST_F(KcpClientTest, ADatagramTheSocketRefusesDropsTheConnection) {
    // Segments this large make datagrams beyond what UDP can carry.
    const int32_t mtu = std::exchange(AppConst().KcpMtuSize, 100'000);
    Accept();
    // The session made in Accept keeps the large size, so the setting can go back at once for the
    // tests that follow. A failed assertion in Accept returns from Accept alone and still gets
    // here.
    AppConst().KcpMtuSize = mtu;
    // With this size KCP takes the message that it refused in the test above, and the socket is
    // what fails, since a UDP datagram over IPv4 carries at most 65,507 bytes.
    client.SendMessage(1, Bytes(70'000));
    Pass();
    EXPECT_FALSE(client.SocketValid());
    EXPECT_THAT(dialogues, ElementsAre("ERROR_CODE_02: The connection to the game's server was lost. Check the network "
                                       "and enter the game again."));
    EXPECT_THAT(log.Text(), HasSubstr("[OnDisconnected] Exception msg=Socket connect status : False"));
}

}  // namespace
}  // namespace qv
