/*
 * Runs a real KCP server against clients on local UDP sockets, all in one thread and on a clock
 * that Step moves by hand. A Step lets the clients, then the relay if there is one, then the
 * server do their work, so a client's message can reach the server within one step while the
 * answer waits for the next. Some cases use whole clients made by Enter; others use a bare UDP
 * peer and build the datagrams themselves. What the server hands up lands in `received` and
 * `lastConv`, which Enter also reads to learn a client's connection id and then clears.
 */
#include <malloc.h>

#include <fstream>
#include <sstream>

#include "fixtures/net/lossy_relay.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/room_connection.h"
#include "net/room/kcp/kcp_link.h"
#include "net/room/kcp/kcp_network_interface.h"
#include "net/room/kcp/kcp_server_network_interface.h"
#include "net/room/kcp/session_frame.h"
#include "net/room/transport_test.h"
#include "net/room/udp_peer.h"

namespace qv {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::HasSubstr;

// The server echoes kPing by itself and hands it up as well. It gives kWillClose and kCloseNow to
// its owner through OnRecData, and sends kFlowReport to the client that FlowConv names.
constexpr int32_t kPing = 10009, kWillClose = 11007, kCloseNow = 11018, kFlowReport = 20007;
// The same seven-byte shape as the answer, which starts with 67 and bears the connection id in its
// last four bytes.
const Bytes kSyn = {66, 0, 0, 0, 0, 0, 0};

// The callback holds `this`, so a Client has to stay where it was built. The fixture's deque
// allows that: adding at its end moves no element and keeps references valid.
struct Client {
    explicit Client(uint16_t port) : link(port, "127.0.0.1", {}, KcpNetworkInterface::Driver::Caller) {
        link.OnRecAll = [this](Package package) {
            if (package.isData) {
                received.emplace_back(package.msgId, std::move(package.data));
            }
        };
        // Comes after the callback is set, so that no package can arrive before there is somebody
        // to take it.
        link.Connect();
    }

    KcpNetworkInterface link;
    std::vector<Message> received;
    uint32_t conv = 0;
};

class KcpServerTest : public TransportTest {
protected:
    KcpServerTest() { server.Connect(); }

    void OnRecData(int32_t msgId, ByteView data, uint32_t conv) {
        // A negative id stands for a body that its handler cannot digest. It throws before
        // anything is recorded, so `received` and `lastConv` keep their values and a case can
        // check that the server carries on.
        if (msgId < 0) {
            throw std::runtime_error("bad body");
        }
        lastConv = conv;
        received.emplace_back(msgId, Bytes(data.begin(), data.end()));
    }

    // The server is built with port 0, so the real port is known only once Connect has bound the
    // socket; the dereference relies on that.
    EndPoint Address() const { return EndPoint::Loopback(*server.LocalPort()); }

    void Step(double seconds = 0.01) {
        // The clock moves first, so everybody sees the same new time. The server comes last and
        // finds what the clients have just sent; with it first, each message would need one more
        // step.
        Clock::Advance(seconds);
        for (Client& client : clients) {
            client.link.SocketUpdate();
        }
        if (relay) {
            relay->Pump();
        }
        server.Update();
    }

    void Run(double seconds) {
        // Rounds because the product may fall just short of a whole number: 0.29 * 100 is slightly
        // below 29 as a double, and cutting it off would lose a step.
        for (long steps = std::lround(seconds * 100); steps > 0; --steps) {
            Step();
        }
    }

    bool RunUntil(const std::function<bool()>& done, double limit = 30) {
        // The limit is in seconds of the stepped clock, not of the wall. A condition that already
        // holds returns without a step, and it is asked once more at the end, so the last step
        // counts too.
        for (const double end = Clock::RealTime() + limit; !done() && Clock::RealTime() < end;) {
            Step();
        }
        return done();
    }

    /// A client that has connected and made itself known.
    Client& Enter() {
        // `received` must be empty on entry: a leftover message would satisfy the second wait at
        // once and give this client the id of another. A relay must also be in place before, since
        // the port is chosen here.
        Client& client = clients.emplace_back(relay ? relay->Port() : Address().port);
        EXPECT_TRUE(RunUntil([&] { return client.link.Valid(); }));
        // The handshake alone tells the fixture nothing about the id. The first message does,
        // because the server passes the connection's id along with it.
        client.link.SendMessage(1, Bytes{});
        EXPECT_TRUE(RunUntil([&] { return !received.empty(); }));
        client.conv = lastConv;
        server.Admit(client.conv);
        received.clear();
        return client;
    }

    uint32_t Handshake(UdpPeer& peer) {
        // One step is enough, as the server answers in the update that reads the handshake. The
        // answer must be the first datagram waiting, so take what came earlier before calling this
        // again for the same peer.
        peer.Send(kSyn, Address());
        Step();
        const Bytes accept = peer.Take().at(0);
        EXPECT_THAT(accept, ElementsAre(67, 0, 0, testing::_, testing::_, testing::_, testing::_));
        return ByteConvert::Load<uint32_t>(&accept.at(3));
    }

    /// A conversation's first message, as its datagrams.
    static std::vector<Bytes> FirstMessage(uint32_t id, const Bytes& message) {
        // A new Kcp numbers its segments from 0, so the result fits only a conversation in which
        // this side has sent nothing yet. It holds what a single flush puts out.
        std::vector<Bytes> datagrams;
        Kcp kcp(id, RoomKcpSettings(),
                [&](ByteView run) { datagrams.push_back(MakeDatagram(KcpProtocalType::kMsg, run, id)); });
        SendOrLog(kcp, message);
        kcp.Flush(0);
        return datagrams;
    }

    std::vector<Message> received;
    uint32_t lastConv = 0;
    // Declared after `received` and `lastConv`, which its callback writes, so it is destroyed
    // before them. The relay and the clients go before the server in turn.
    KcpServerNetworkInterface server{0, std::bind_front(&KcpServerTest::OnRecData, this)};
    std::optional<LossyRelay> relay;
    std::deque<Client> clients;
};

TEST_F(KcpServerTest, TenThousandFramesCrossABadNetworkOnceEachAndInOrderBothWays) {
    // Has to precede Enter, which otherwise connects the client straight to the server.
    relay.emplace(Address().port);
    Client& client = Enter();
    constexpr size_t kSizes[] = {0, 1, 40, 511, 512, 9, 130, 1500};
    std::vector<Message> up, down;
    for (uint32_t index = 0; index < 10'000; ++index) {
        // Indexes 7, 2007, 4007, 6007 and 8007 become 60,000-byte messages, five each way; the
        // others cycle through the eight sizes. The seeds `index` and `~index` keep the two
        // directions from carrying equal bytes.
        const size_t size = index % 2000 == 7 ? 60'000 : kSizes[index % std::size(kSizes)];
        client.link.SendMessage(100'000 + index, up.emplace_back(100'000 + index, Noise(size, index)).second);
        server.SendMessageNew(index, down.emplace_back(index, Noise(size, ~index)).second, false, client.conv);
    }
    ASSERT_TRUE(RunUntil([&] { return received.size() >= up.size() && client.received.size() >= down.size(); }, 600));
    RecordProperty("driven_seconds", static_cast<int>(Clock::RealTime()));
    // The wait above ends as soon as the counts are reached. The extra two seconds give late
    // repeats time to show up, and they would then break the comparison.
    Run(2);
    EXPECT_TRUE(received == up);
    EXPECT_TRUE(client.received == down);
    // Shows that the network really was bad; without losses the equalities above would prove
    // little.
    EXPECT_GT(relay->Lost(), 5'000);
}

TEST_F(KcpServerTest, SendsReachOneOrAllButNotTheMarkedAndMayBeLong) {
    Client& first = Enter();
    Client& second = Enter();
    Client& marked = Enter();
    // Queued before the mark, so it must still arrive, unlike message 5, which is sent to the same
    // connection after the mark.
    server.SendMessageNew(2, Bytes{}, false, marked.conv);
    server.MarkDisConnect(marked.conv);
    const Bytes entity = Noise(120'000);
    server.SendMessageTest(MakeSessionFrame(3, entity), false, first.conv);
    server.SendMessageNew(4, Bytes{4}, true, 0);
    server.SendMessageNew(5, Bytes{}, false, marked.conv);
    // Makes OnRecData throw. The ping behind it must still be handed up and echoed, so one bad
    // message costs neither the connection nor the messages after it.
    second.link.SendMessage(-1, Bytes{});
    second.link.SendMessage(kPing, Bytes{});
    Run(3);
    EXPECT_TRUE(first.received == (std::vector<Message>{{3, entity}, {4, {4}}}));
    EXPECT_THAT(second.received, ElementsAre(Message(4, {4}), Message(kPing, {})));
    EXPECT_THAT(marked.received, ElementsAre(Message(2, {})));
    EXPECT_THAT(received, ElementsAre(Message(kPing, {})));
    EXPECT_EQ(lastConv, second.conv);
}

// The flush is due every 10 ms: an update 1 ms after one sends nothing, and the next flush sends all as one message.
TEST_F(KcpServerTest, TheFramesSentBetweenTwoFlushesLeaveAsOneMessage) {
    UdpPeer peer;
    const uint32_t id = Handshake(peer);
    Bytes frames;
    for (int32_t index = 0; index < 20; ++index) {
        const Bytes frame = MakeSessionFrame(index, Noise(10, index));
        frames.insert(frames.end(), frame.begin(), frame.end());
        server.SendMessageTest(frame, false, id);
        if (index == 9) Step(0.001);
    }
    // Only a millisecond has passed since the handshake's step, so all twenty frames are still
    // held back.
    EXPECT_THAT(peer.Take(), ElementsAre());
    Step();
    const std::vector<Bytes> datagrams = peer.Take();
    // Each frame is an 8-byte head and 10 bytes of body, so the twenty make 360 bytes and fit one
    // datagram. Receive then returns them as a single message, with nothing left behind it.
    ASSERT_EQ(datagrams.size(), 1u);
    Kcp kcp(id, RoomKcpSettings(), [](ByteView) {});
    EXPECT_EQ(kcp.Input(ByteView(datagrams[0]).subspan(kServerMsgHeadSize), 0), Kcp::InputResult::Ok);
    EXPECT_EQ(kcp.Receive(), frames);
    EXPECT_FALSE(kcp.Receive());
}

// A bare handshake may come from a forged address, so broadcasts pass over a link until its first datagram shows that
// it got its id; the links that have shown it are sent them whether or not another waits to show it.
TEST_F(KcpServerTest, ABroadcastPassesOverALinkUntilItsFirstDatagram) {
    struct Peer {
        UdpPeer socket;
        uint32_t id = 0;
        // Kept from round to round, because the serial numbers of the server's segments go on; a
        // new Kcp would wait for serial 0.
        std::optional<Kcp> kcp;
        /// The messages that it has been sent since the last look.
        std::vector<Bytes> Taken() {
            // Looks at messages, not datagrams: the server also sends acknowledgements for what
            // the peer spoke, and those must not count as a broadcast.
            std::vector<Bytes> messages;
            for (const Bytes& datagram : socket.Take()) {
                EXPECT_EQ(kcp->Input(ByteView(datagram).subspan(kServerMsgHeadSize), 0), Kcp::InputResult::Ok);
                while (std::optional<Bytes> message = kcp->Receive()) messages.push_back(std::move(*message));
            }
            return messages;
        }
    };
    std::array<Peer, 3> peers;
    const auto speak = [&](Peer& peer) {
        for (const Bytes& datagram : FirstMessage(peer.id, MakeSessionFrame(1, {})))
            peer.socket.Send(datagram, Address());
        Step();
    };
    for (Peer& peer : peers) {
        peer.id = Handshake(peer.socket);
        peer.kcp.emplace(peer.id, RoomKcpSettings(), [](ByteView) {});
    }
    speak(peers[0]);
    const Bytes broadcast = MakeSessionFrame(6, Bytes{6});
    // The first `spoken` peers have shown themselves. In round 1 only peer 0 gets the broadcast,
    // then peer 1 speaks, and so on until all three get it.
    for (const int spoken : {1, 2, 3}) {
        SCOPED_TRACE(spoken);
        server.SendMessageNew(6, Bytes{6}, true, 0);
        Step();
        for (int index = 0; index < 3; ++index) {
            EXPECT_EQ(peers[index].Taken(), index < spoken ? std::vector<Bytes>{broadcast} : std::vector<Bytes>{});
        }
        if (spoken < 3) speak(peers[spoken]);
    }
}

TEST_F(KcpServerTest, ALinkFlushesOnceInEachIntervalInTheUpdateThatEndsItHoweverOftenTheServerUpdates) {
    UdpPeer peer;
    const uint32_t id = Handshake(peer);
    // Updated every millisecond, with a frame to send in each update.
    std::vector<int> sentAt;
    for (int ms = 1; ms <= 60; ++ms) {
        server.SendMessageTest(MakeSessionFrame(ms, {}), false, id);
        Step(0.001);
        // A frame waits in every update, so each flush shows as at least one datagram, and an
        // update without one did not flush. Sixty milliseconds at one flush in ten give six.
        if (!peer.Take().empty()) sentAt.push_back(ms);
    }
    ASSERT_EQ(sentAt.size(), 6u);
    EXPECT_LE(sentAt.front(), 10);
    for (size_t flush = 1; flush < sentAt.size(); ++flush) EXPECT_EQ(sentAt[flush] - sentAt[flush - 1], 10);
}

TEST_F(KcpServerTest, ASilentConnectionIsLetGoInTheFirstUpdatePastItsLimitHoweverOftenTheServerUpdates) {
    // Silent connections are let go while somebody hears of it. Updated more often than a link flushes.
    server.OnSilentLeave = [](uint32_t) {};
    for (const double every : {0.003, 0.007}) {
        SCOPED_TRACE(every);
        UdpPeer peer;
        const uint32_t id = Handshake(peer);
        const int64_t connected = ClientNow();
        int64_t before = connected;
        // The bound of 40 seconds ends the loop even if the connection is never let go; the check
        // on `before` then fails.
        while (server.PeerOf(id) && ClientNow() - connected < 40'000) {
            before = ClientNow();
            Step(every);
        }
        // The update that let it go was the first whose time was past the limit.
        EXPECT_LE(before - connected, KcpServerNetworkInterface::kSilenceLimitMs);
        EXPECT_GT(ClientNow() - connected, KcpServerNetworkInterface::kSilenceLimitMs);
    }
}

TEST_F(KcpServerTest, TheFrameQueuedJustBeforeCleanupStillLeaves) {
    Client& client = Enter();
    client.link.SendMessage(10002, Bytes{1});
    // Nothing has been stepped since SendMessage, so the frame is still queued when the link is
    // shut down and Cleanup itself has to send it out.
    client.link.Cleanup();
    Step();
    EXPECT_THAT(received, ElementsAre(Message(10002, {1})));
}

TEST_F(KcpServerTest, AConnectionMovesOnlyForDataThatKcpAccepts) {
    UdpPeer owner, other;
    const uint32_t id = Handshake(owner);
    // A repeated handshake from a connection that has not been admitted gets the same id again, so
    // a lost answer does not cost a second connection.
    EXPECT_EQ(Handshake(owner), id);
    UdpPeer neighbour;
    // Ids do not simply count up, so a neighbour's cannot be had by adding one, and 0 is never
    // given because it stands for no connection.
    EXPECT_THAT(Handshake(neighbour), testing::Not(testing::AnyOf(0, id, id + 1)));

    // The datagram names the real id, but its 24 zero bytes are a segment head of conversation 0,
    // which KCP refuses. The heartbeat is answered where it came from, yet does not move the
    // connection either.
    other.Send(MakeDatagram(KcpProtocalType::kMsg, Bytes(24), id), Address());
    other.Send(MakeDatagram(KcpProtocalType::kHat, {}, id, uint16_t{0x0102}), Address());
    Step();
    EXPECT_THAT(other.Take(), ElementsAre(Bytes{70, 1, 2}));
    EXPECT_EQ(server.PeerOf(id), owner.Address());

    other.Send(FirstMessage(id, MakeSessionFrame(5, Bytes{1})).at(0), Address());
    Step();
    EXPECT_THAT(received, ElementsAre(Message(5, {1})));
    EXPECT_THAT(owner.Take(), ElementsAre());
    // KCP has accepted the message, so the connection now belongs to the new address. The answer
    // is a head whose length is 24: a lone acknowledgement segment without data.
    const Bytes acknowledgement = other.Take().at(0);
    EXPECT_THAT(Bytes(acknowledgement.begin(), acknowledgement.begin() + 3), ElementsAre(68, 0, 24));
}

TEST_F(KcpServerTest, AHandshakeFromTheAddressOfAClientInTheRoomOrGoneStartsANewConnection) {
    // The system hands a closed socket's port out again, while the server still keeps the connection that had it.
    UdpPeer address;
    for (const bool left : {true, false}) {
        const uint32_t before = Handshake(address);
        server.Admit(before);
        if (left) server.MarkDisConnect(before);
        const uint32_t after = Handshake(address);
        EXPECT_NE(after, before) << left;
        EXPECT_EQ(server.PeerOf(after), address.Address()) << left;
        // Addressed to one connection, not broadcast, so it leaves although the new link has not
        // spoken yet.
        server.SendMessageNew(10012, Bytes{}, false, after);
        Step();
        EXPECT_THAT(address.Take(), testing::Not(testing::IsEmpty())) << left;
    }
}

TEST_F(KcpServerTest, OneUpdateTakesInEverythingThatWaitsInTheOrderThatItCame) {
    UdpPeer peer;
    const uint32_t id = Handshake(peer);
    // More than one receive takes in; each heartbeat is answered with its index.
    constexpr uint16_t kCount = 2 * KcpServerNetworkInterface::kDatagramsPerReceive - 3;
    std::vector<Bytes> answers;
    for (uint16_t index = 0; index < kCount; ++index) {
        peer.Send(MakeDatagram(KcpProtocalType::kHat, {}, id, index), Address());
        answers.push_back(MakeDatagram(KcpProtocalType::kHat, {}, index));
    }
    // Updates the server directly, so a single update has to drain the socket and the clock stands
    // still.
    server.Update();
    EXPECT_EQ(peer.Take(), answers);
}

TEST_F(KcpServerTest, AMessageGivesItsOwnerTheBodyOfItsOneFrameAndNothingAfterIt) {
    UdpPeer peer;
    const uint32_t id = Handshake(peer);
    Bytes message = MakeSessionFrame(7, Bytes{1, 2, 3});
    // Read as another frame, these four bytes would claim a length of 0x09090909. The first
    // frame's own length decides where its body ends.
    message.insert(message.end(), {9, 9, 9, 9});
    for (const Bytes& datagram : FirstMessage(id, message)) peer.Send(datagram, Address());
    server.Update();
    EXPECT_THAT(received, ElementsAre(Message(7, Bytes{1, 2, 3})));
}

TEST_F(KcpServerTest, AnEmptyMessageIsLoggedAndTheFramesBehindItStillArrive) {
    UdpPeer peer;
    const uint32_t id = Handshake(peer);
    Kcp kcp(id, RoomKcpSettings(),
            [&](ByteView run) { peer.Send(MakeDatagram(KcpProtocalType::kMsg, run, id), Address()); });
    SendOrLog(kcp, {});
    SendOrLog(kcp, MakeSessionFrame(7, Bytes{1}));
    // Both messages leave in this one flush, the empty one first, so the server meets it before
    // the frame in the same update.
    kcp.Flush(0);
    server.Update();
    EXPECT_THAT(received, ElementsAre(Message(7, Bytes{1})));
    EXPECT_THAT(log.Text(), HasSubstr("接收数据 error=0"));
}

TEST_F(KcpServerTest, JunkAndAFloodOfHandshakesLeaveAConnectedClientServed) {
    LogService::EnableLog = false;
    Client& client = Enter();
    UdpPeer attacker;
    const uint32_t id = Handshake(attacker);
    // A whole frame of 9 bytes with id -1 and one byte of body. Should a copy get through
    // unharmed, OnRecData throws on it, so the handler's failures are part of the load.
    const Bytes valid = FirstMessage(id, {0, 0, 0, 9, 0xFF, 0xFF, 0xFF, 0xFF, 1}).at(0);
    std::mt19937 random(5);
    std::vector<Message> echoes;
    for (uint32_t round = 0; round < 10'000; ++round) {
        Bytes junk = Noise(1 + random() % 100, round);
        // The first byte runs from 65 to 71, which covers the types from 66 to 70 and one value on
        // either side.
        junk[0] = static_cast<uint8_t>(65 + round % 7);
        attacker.Send(junk, Address());
        // These bear a real id, so they reach KCP itself.
        Bytes mutated = valid;
        mutated[9 + random() % (valid.size() - 9)] = static_cast<uint8_t>(random());
        mutated.resize(round % 2 ? mutated.size() : random() % mutated.size());
        attacker.Send(mutated, Address());
        // Each round has an address of its own, so the limit per address does not stop the flood
        // and the limit on pending connections has to.
        UdpPeer({.address = {127, 1, static_cast<uint8_t>(round >> 8), static_cast<uint8_t>(round)}})
            .Send(kSyn, Address());
        if (round % 50 == 0) {
            client.link.SendMessage(echoes.emplace_back(kPing, Bytes{}).first, Bytes{});
            Step();
        }
    }
    Run(0.1);
    // The one on top is the admitted client, which the flood must not push out. A newcomer can
    // still enter below although the pending places were full.
    EXPECT_EQ(server.ConnectionCount(), KcpServerNetworkInterface::kMaxPending + 1);
    EXPECT_EQ(client.received, echoes);
    received.clear();
    EXPECT_NE(Enter().conv, 0u);
}

TEST_F(KcpServerTest, AServerInThePlaceOfOneThatEndedResetsItsPlayersAndKeepsItsOwn) {
    LogService::EnableLog = false;
    Client& own = Enter();
    // The players of the server that had this port before: their messages and heartbeats name connections unknown here.
    UdpPeer stranger;
    // Only one connection exists, so any other id is unknown to this server.
    const uint32_t unknown = own.conv + 1;
    stranger.Send(FirstMessage(unknown, {0, 0, 0, 9, 0, 0, 0, 0}).at(0), Address());
    stranger.Send(MakeDatagram(KcpProtocalType::kHat, {}, unknown, uint16_t{1}), Address());
    Step();
    // The answer is the single byte 69, once for the message and once for the heartbeat.
    EXPECT_THAT(stranger.Take(), ElementsAre(Bytes{69}, Bytes{69}));
    // A message too short to name one is junk, and gets nothing.
    stranger.Send({68, 1}, Address());
    Step();
    EXPECT_THAT(stranger.Take(), ElementsAre());

    own.link.SendMessage(kPing, Bytes{});
    EXPECT_TRUE(RunUntil([&] { return !own.received.empty(); }));
    EXPECT_TRUE(own.link.Valid());
}

TEST_F(KcpServerTest, ConnectionsThatHaveNotEnteredAreFewPerAddressAndHoldLittle) {
    LogService::EnableLog = false;
    // From one address, the ninth handshake that waits to be admitted gets no answer, until one of the eight is let in.
    std::deque<UdpPeer> household;
    const auto handshake = [&] {
        // The sockets stay open in the deque, so every handshake comes from a different port of
        // the same address.
        household.emplace_back(EndPoint{.address = {127, 0, 0, 2}}).Send(kSyn, Address());
        Step();
        const std::vector<Bytes> answers = household.back().Take();
        return answers.empty() ? 0u : ByteConvert::Load<uint32_t>(&answers.at(0).at(3));
    };
    std::vector<uint32_t> ids;
    for (int peer = 0; peer < 9; ++peer) ids.push_back(handshake());
    EXPECT_EQ(std::ranges::count(ids, 0u), 1) << "the ninth";
    EXPECT_EQ(ids.back(), 0u);
    server.Admit(ids.front());
    EXPECT_NE(handshake(), 0u);

    // Each of 2,000 sends a long message without its first piece, which KCP would keep whole. Each has an address of
    // its own: a port that the system handed out before could come again, and the server would take its handshake
    // for the earlier one's.
    constexpr int kSessions = 2000;
    const size_t before = mallinfo2().uordblks;
    for (int session = 0; session < kSessions; ++session) {
        // session / 8 runs from 0 to 249 and the last byte from 1 to 8, so the 2,000 addresses all
        // differ and none meets the limit of eight.
        UdpPeer peer(
            EndPoint{.address = {127, 3, static_cast<uint8_t>(session / 8), static_cast<uint8_t>(1 + session % 8)}});
        peer.Send(kSyn, Address());
        Step();
        const uint32_t id = ByteConvert::Load<uint32_t>(&peer.Take().at(0).at(3));
        const std::vector<Bytes> pieces = FirstMessage(id, Noise(60'000, session));
        // Starts at 1: without piece 0 the message can never be completed, and what the server
        // keeps of the rest is what gets measured.
        for (size_t piece = 1; piece < pieces.size(); ++piece) peer.Send(pieces[piece], Address());
        Step();
    }
    // Eight still pending from the household, the one admitted there, and the new sessions.
    EXPECT_EQ(server.ConnectionCount(), 8u + 1 + kSessions);
    const double perSession = static_cast<double>(mallinfo2().uordblks - before) / kSessions;
    RecordProperty("bytes_per_session", static_cast<int>(perSession));
    // Far below the 60,000 bytes that each of them sent.
    EXPECT_LT(perSession, 16 * 1024);
}

TEST_F(KcpServerTest, ASilentClientLeavesAndTheEmptyRoomCloses) {
    std::vector<uint32_t> left;
    server.OnSilentLeave = [&](uint32_t conv) { left.push_back(conv); };
    const uint32_t conv = Enter().conv;
    // Heartbeats alone keep it for two minutes after its last message.
    Run(135);
    EXPECT_EQ(server.ConnectionCount(), 1u);
    Run(6);
    EXPECT_THAT(left, ElementsAre(conv));
    EXPECT_THAT(received, ElementsAre(Message(kWillClose, {})));
    // The connection went at some point in the six seconds before, and 28 seconds later only the
    // first notice has come. The second follows within the next two.
    Run(28);
    EXPECT_EQ(received.size(), 1u);
    Run(2);
    EXPECT_THAT(received, ElementsAre(Message(kWillClose, {}), Message(kCloseNow, {})));
    // The closing notice belongs to no connection, so it bears id 0.
    EXPECT_EQ(lastConv, 0u);
}

TEST_F(KcpServerTest, AStalledServerDoesNotTakeItsClientsForSilent) {
    server.OnSilentLeave = [](uint32_t) { FAIL(); };
    Enter().link.SendMessage(kPing, Bytes{});
    // The clock jumps 45 seconds at once, but the client sends within the same step, so its
    // datagram already waits when the server's late update runs.
    Step(45);
    Run(1);
    EXPECT_EQ(server.ConnectionCount(), 1u);
}

TEST_F(KcpServerTest, SomebodyWhoComesDuringTheDelayKeepsTheRoomOpenUntilTheyGo) {
    server.releaseKcp(Enter().conv);
    Step();
    // Emptied as well as checked, since Enter waits for `received` to fill.
    EXPECT_THAT(std::exchange(received, {}), ElementsAre(Message(kWillClose, {})));
    Client& late = Enter();
    // Much longer than the delay before closing, yet nothing happens while somebody is here.
    Step(60);
    EXPECT_THAT(received, ElementsAre());

    server.SendMessageNew(10012, Bytes{}, false, late.conv);
    server.CloseWhenSent(late.conv);
    // Sent after the server was told to close this connection, so it must not be handed up, while
    // the 10012 queued before still arrives.
    late.link.SendMessage(20000, Bytes{});
    Run(0.2);
    EXPECT_THAT(late.received, ElementsAre(Message(10012, {})));
    EXPECT_THAT(received, ElementsAre(Message(kCloseNow, {})));
}

TEST_F(KcpServerTest, ARoomToWhichNobodyComesClosesOnceItWasReadyForHalfAnHour) {
    // The room is not ready yet, so these 5,000 seconds do not count towards the half hour.
    Step(5000);
    server.IsCheckWillCloseServer = true;
    Step(1799);
    EXPECT_THAT(received, ElementsAre());
    Step(1);
    // The half hour is 1,800 seconds, 1799 + 1. This long step after it must not bring a second
    // notice.
    Step(5000);
    EXPECT_THAT(received, ElementsAre(Message(kCloseNow, {})));
}

TEST_F(KcpServerTest, ReportsItsTrafficEverySecondWithoutCountingTheReport) {
    Client& client = Enter();
    server.FlowConv = client.conv;
    client.link.SendMessage(20000, Bytes(100));
    server.SendMessageNew(20002, Bytes(50), false, client.conv);
    Run(2.1);
    ASSERT_EQ(client.received.size(), 3u);
    EXPECT_EQ(client.received[1].first, kFlowReport);
    const auto report = ProtoTool::GetStruct<proto::P2C_RespServerFlowData>(client.received[1].second);
    // Counted from the server's side: the 50-byte body that it sent and the 8-byte frame head.
    EXPECT_EQ(report.UpFlow, 58);
    EXPECT_EQ(report.DownFlow, 111);
    EXPECT_EQ(client.received[2], Message(kFlowReport, {}));
}

TEST_F(KcpServerTest, ASimulatedDelayHoldsDataBack) {
    Client& client = Enter();
    server.CommunicationDelay = 400;
    Step();
    server.SendMessageNew(2, Bytes{}, false, client.conv);
    // With the delay of 400 ms, nothing may show after 350 ms, and the message must be there after
    // 450 ms.
    Run(0.35);
    EXPECT_THAT(client.received, ElementsAre());
    Run(0.1);
    EXPECT_EQ(client.received.size(), 1u);
}

TEST_F(KcpServerTest, ASecondServerCannotShareThePort) {
    KcpServerNetworkInterface second(Address().port, {});
    second.Connect();
    // A failed bind does not throw: Connect logs it and the server has no local port.
    EXPECT_FALSE(second.LocalPort());
    EXPECT_THAT(log.Text(), HasSubstr("&&&&& e.Message:"));
}

/// The local address of the UDP socket bound to that port, as the kernel lists it ("0100007F" is 127.0.0.1).
std::string BoundAddressOf(uint16_t port) {
    std::ifstream table("/proc/net/udp");
    // The table writes ports as four upper-case hex digits, so 8080 is looked up as ":1F90". Only
    // the second word of a line is compared, because the remote address follows in the same form.
    const std::string suffix = fmt::format(":{:04X}", port);
    for (std::string line; std::getline(table, line);) {
        std::istringstream words(line);
        std::string slot, local;
        words >> slot >> local;
        if (local.ends_with(suffix)) return local.substr(0, local.size() - suffix.size());
    }
    return "none";
}

TEST_F(KcpServerTest, ListensOnEveryAddressOrOnlyOnTheOneItIsGiven) {
    EXPECT_EQ(BoundAddressOf(Address().port), "00000000");
    KcpServerNetworkInterface loopback(0, {}, EndPoint::Loopback(0));
    loopback.Connect();
    ASSERT_TRUE(loopback.LocalPort());
    EXPECT_EQ(BoundAddressOf(*loopback.LocalPort()), "0100007F");
}

}  // namespace
}  // namespace qv
