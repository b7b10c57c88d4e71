/*
 * Tests the client's network session over real loopback sockets, with the KCP, zlib-over-TCP and
 * ring-buffer transports, and below it the ring transport and the frame reader on their own.
 * Worker threads do the socket work, while the owner hears of connections, messages and
 * disconnections when it calls Update, so the tests poll with a deadline instead of expecting
 * instant results. For TCP the server side is a bare socket, and its frames are built by a
 * separate helper, so a mistake in the session's framing can't cancel itself out.
 */
#include <lz4.h>
#include <zlib.h>

#include <fstream>
#include <set>

#include "engine/base/decode_error.h"
#include "fixtures/net/lossy_relay.h"
#include "net/room/kcp/kcp_server_network_interface.h"
#include "net/room/kcp/session_frame.h"
#include "net/room/network_session.h"
#include "net/room/package_pool.h"
#include "net/room/recyclable_byte_buffer.h"
#include "net/room/tcp/package_reader.h"
#include "net/room/tcp/socket_network_interface.h"
#include "net/room/transport_test.h"

namespace qv {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::HasSubstr;

/// A session, with its real threads, and what it told its owner.
struct Owner {
    explicit Owner(SessionType type) {
        // The callbacks capture this, so an Owner must stay where it was built.
        session.Init([this](bool success) { connected = success; }, [this] { ++disconnections; },
                     [this](int32_t msgId, Bytes body) {
                         if (msgId < 0) {
                             // Stands for a handler that fails, to show that the session survives
                             // it and logs the text.
                             throw std::runtime_error("bad body");
                         }
                         received.emplace_back(msgId, std::move(body));
                     },
                     type);
    }

    bool UpdateUntil(const std::function<bool()>& done) {
        // One update precedes every check, since the callbacks that change the watched state run
        // from there.
        return Eventually([&] {
            session.Update(0.1f);
            return done();
        });
    }

    std::optional<bool> connected;
    int disconnections = 0;
    std::vector<Message> received;
    // Declared last and so destroyed first: the session's callbacks write to the members above,
    // which must still exist while it shuts down.
    NetworkSession session;
};

using KcpSessionTest = TransportTest;

TEST_F(KcpSessionTest, TwoSessionsInRealTimeGetTheirOwnEchoesThroughABadNetwork) {
    Clock::Reset();
    // Each connection is let in with its first message, as a room lets in a player who enters.
    KcpServerNetworkInterface server(0, [&](int32_t msgId, ByteView data, uint32_t conv) {
        // The handler refers to the server that is still being constructed around it. That works
        // because it runs later, from the server's own Update.
        server.Admit(conv);
        server.SendMessageNew(msgId, data, false, conv);
    });
    // Port 0 lets the system choose, so the real port can be read only after this call.
    server.Connect();
    LossyRelay relay(*server.LocalPort(), {.jitter = 0.02});
    relay.Start();
    // Each Owner is built directly in its array slot, without a move, which keeps the captured
    // pointers valid.
    Owner owners[] = {Owner(SessionType::KCP), Owner(SessionType::KCP)};
    const auto runUntil = [&](const std::function<bool(const Owner&)>& done) {
        return Eventually([&] {
            server.Update();
            std::ranges::for_each(owners, [](Owner& owner) { owner.session.Update(0); });
            return std::ranges::all_of(owners, done);
        });
    };
    std::vector<Message> expected[2];
    for (int index : {0, 1}) {
        owners[index].session.Connect("127.0.0.1", relay.Port());
        // Sent while the session is still connecting: it waits, and leaves once there is a connection.
        owners[index].session.SendData(600 + index, expected[index].emplace_back(600 + index, Bytes{7}).second);
    }
    ASSERT_TRUE(runUntil([](const Owner& owner) { return owner.connected == true; }));

    for (uint32_t index = 0; index < 200; ++index) {
        // The two sessions take turns, 100 messages each, with sizes from 0 to 796 bytes. Since
        // emplace_back returns the stored element, the body sent is the very one expected back.
        owners[index % 2].session.SendData(index, expected[index % 2].emplace_back(index, Noise(index * 4)).second);
    }
    for (int index : {0, 1}) {
        // With sending forbidden, SendData drops message 500, which is therefore not in the
        // expected list, while SendKcpData still passes 501.
        owners[index].session.permitSend = false;
        owners[index].session.SendData(500, Bytes{});
        owners[index].session.SendKcpData(MakeSessionFrame(expected[index].emplace_back(501, Bytes{}).first, {}));
    }
    // Each session expects 1 + 100 + 1 = 102 messages. As 501 was sent after 500 and arrives last,
    // the comparison below would reveal 500 if it had got through.
    ASSERT_TRUE(runUntil([](const Owner& owner) { return owner.received.size() >= 102; }));
    EXPECT_TRUE(owners[0].received == expected[0]);
    EXPECT_TRUE(owners[1].received == expected[1]);
}

/// A frame made without the code under test.
Bytes Frame(int32_t msgId, uint32_t bodyLength, const Bytes& payload) {
    // The head is 16 bytes: id, checksum, body length, payload length. The checksum covers the
    // payload as sent, so for a compressed body it is taken over the compressed bytes.
    RecyclableByteBuffer frame;
    frame.Write(msgId);
    frame.Write(static_cast<uint32_t>(crc32(0, payload.data(), static_cast<uInt>(payload.size()))));
    frame.Write(bodyLength);
    frame.Write(static_cast<uint32_t>(payload.size()));
    frame.Write(payload);
    return frame.ToBytes();
}

/// Both TCP transports, against a server played by hand.
class TcpSessionTest : public TransportTest, public testing::WithParamInterface<SessionType> {
protected:
    void SetUp() override {
        listener.Bind(EndPoint::Loopback(0));
        listener.Listen();
        Connect();
    }

    void Connect() {
        // Cleared first, because a test that connects a second time would otherwise take the old
        // success for the new one.
        owner.connected.reset();
        owner.session.Connect("localhost", listener.LocalEndPoint().port);
        ASSERT_TRUE(owner.UpdateUntil([&] { return owner.connected == true; }));
        server = listener.Accept(std::chrono::seconds(10));
        ASSERT_TRUE(server);
    }

    Bytes ReadExactly(size_t size) {
        Bytes bytes(size);
        for (size_t filled = 0; filled < size;) {
            // A TCP read may return any part of what was sent, so reads repeat until the size is
            // reached. Zero means that the peer closed the stream, and without the throw the loop
            // would not end.
            const size_t count = server->Receive(std::span(bytes).subspan(filled));
            if (count == 0) {
                throw std::runtime_error("the stream ended");
            }
            filled += count;
        }
        return bytes;
    }

    Bytes Unpack(const Bytes& payload, uLongf size) const {
        // The size is passed by value because zlib's uncompress also writes the resulting length
        // back into it.
        Bytes body(size);
        if (GetParam() == SessionType::TCP) {
            EXPECT_EQ(uncompress(body.data(), &size, payload.data(), payload.size()), Z_OK);
        } else {
            LZ4_decompress_safe(AsText(payload).data(), reinterpret_cast<char*>(body.data()),
                                static_cast<int>(payload.size()), static_cast<int>(size));
        }
        return body;
    }

    TcpSocket listener;
    std::optional<TcpSocket> server;
    Owner owner{GetParam()};
};

TEST_P(TcpSessionTest, CompressesOnlyLongBodiesThatShrink) {
    // Two reasons to stay uncompressed: 2048 bytes would shrink well but are not over the limit,
    // and 2049 bytes of noise are over it but don't shrink. In both cases body length and payload
    // length are equal.
    for (const Bytes& plain : {Bytes(2048, 'x'), Noise(2049)}) {
        owner.session.SendData(7, plain);
        EXPECT_EQ(ReadExactly(16 + plain.size()), Frame(7, static_cast<uint32_t>(plain.size()), plain));
    }
    const Bytes body(2049, 'x');
    owner.session.SendData(8, body);
    const Bytes head = ReadExactly(16);
    // Bytes 12 to 15 of the head hold the payload length, which isn't known beforehand for a
    // compressed body.
    const Bytes payload = ReadExactly(ByteConvert::Load<uint32_t>(&head[12]));
    EXPECT_EQ(Join({head, payload}), Frame(8, 2049, payload));
    EXPECT_EQ(Unpack(payload, 2049), body);

    server->Send(Join({head, payload}));
    ASSERT_TRUE(owner.UpdateUntil([&] { return !owner.received.empty(); }));
    EXPECT_EQ(owner.received[0], Message(8, body));
}

TEST_P(TcpSessionTest, MegabytesComeBackInOrder) {
    std::jthread echo([&] {
        // The odd buffer size makes the echoed pieces break at places unrelated to the frames, so
        // the reader has to join them again.
        Bytes buffer(70'001);
        try {
            while (const size_t count = server->Receive(buffer)) {
                server->Send(ByteView(buffer).first(count));
            }
        } catch (const std::system_error&) {
            // The session resets the connection when it is done.
        }
    });
    std::vector<Message> sent;
    for (uint32_t index = 0; index < 60; ++index) {
        owner.session.SendData(index, sent.emplace_back(index, Noise(index * 1500, index)).second);
        // Waiting after every ten messages bounds what is under way at once; the last ten alone
        // come to 817,500 bytes.
        if (index % 10 == 9) {
            EXPECT_TRUE(owner.UpdateUntil([&] { return owner.received.size() == sent.size(); }));
        }
    }
    EXPECT_TRUE(owner.received == sent);
    // The echo thread is joined when this scope ends, before the fixture destroys the session.
    // Without the cleanup it would still be blocked in Receive, and the join would hang.
    owner.session.Cleanup();
}

TEST_P(TcpSessionTest, BadMessagesFailAloneAndTheLastOnesComeBeforeTheDisconnection) {
    Bytes wrongCrc = Frame(1, 1, {'a'});
    // Byte 4 belongs to the checksum. A mismatch is logged, but the message is still delivered.
    wrongCrc[4] ^= 1;
    // Message 2 claims 5000 bytes behind three that don't decompress, so it arrives empty. Message
    // -1 makes the owner's handler throw. Message 3 shows that neither stops the stream.
    server->Send(Join({wrongCrc, Frame(2, 5000, {0xFF, 0xFF, 0xFF}), Frame(-1, 0, {}), Frame(3, 0, {})}));
    server.reset();
    ASSERT_TRUE(owner.UpdateUntil([&] { return owner.disconnections == 1; }));
    EXPECT_THAT(owner.received, ElementsAre(Message(1, {'a'}), Message(2, {}), Message(3, {})));
    EXPECT_THAT(log.Text(), testing::AllOf(HasSubstr("crc failed!"), HasSubstr("Decompress  msgID:2"),
                                           HasSubstr("NetworkSession bad body")));

    Connect();
    // The end of the first connection has been reported already and must not be counted again
    // against the new one.
    owner.session.Update(5);
    EXPECT_EQ(owner.disconnections, 1);
}

TEST_P(TcpSessionTest, AnAbsurdLengthDisconnects) {
    // The head claims a body of 4,294,967,295 bytes. That ends the connection, unlike the bad
    // payloads above, which cost one message each.
    server->Send(Frame(1, UINT32_MAX, {1}));
    ASSERT_TRUE(owner.UpdateUntil([&] { return owner.disconnections == 1; }));
    EXPECT_THAT(owner.received, ElementsAre());
}

TEST_P(TcpSessionTest, ARefusedConnectionIsReported) {
    TcpSocket deaf;
    deaf.Bind(EndPoint::Loopback(0));
    // The socket is bound but doesn't listen: the port is taken, so nobody else can answer on it,
    // and the system refuses the connection.
    owner.session.Connect("127.0.0.1", deaf.LocalEndPoint().port);
    EXPECT_TRUE(owner.UpdateUntil([&] { return owner.connected == false; }));
}

TEST_P(TcpSessionTest, HandsOnAThousandPackagesPerFrame) {
    while (PackagePool::Count() > 0) PackagePool::Get();
    // The pool was emptied above, so any package found in it at the end was returned during this
    // test.
    const Bytes frame = Frame(1, 0, {});
    for (int count = 0; count < 2500; ++count) {
        server->Send(frame);
    }
    size_t before = 0;
    ASSERT_TRUE(owner.UpdateUntil([&] {
        // The predicate runs once per update, so the difference to the previous size is what one
        // update delivered. At 1000 each, 2500 messages need at least three updates.
        EXPECT_LE(owner.received.size() - std::exchange(before, owner.received.size()), 1000u);
        return before == 2500;
    }));
    EXPECT_GT(PackagePool::Count(), 0u) << "the packages handed on go back to the pool";
}

INSTANTIATE_TEST_SUITE_P(, TcpSessionTest, testing::Values(SessionType::TCP, SessionType::SOCKET),
                         [](const auto& info) { return info.param == SessionType::TCP ? "Zlib" : "Rings"; });

using RingSessionTest = TcpSessionTest;

TEST_P(RingSessionTest, APayloadMustFitBehindTheHeadInOneStream) {
    // 262,128 bytes and the 16 of the head fill exactly 262,144, or 256 KiB. One byte more is
    // refused.
    const Bytes largest = Noise(262'128);
    owner.session.SendData(1, largest);
    EXPECT_EQ(ReadExactly(16 + largest.size()), Frame(1, 262'128, largest));

    owner.session.SendData(2, Noise(262'129));
    EXPECT_THAT(log.Text(), HasSubstr("memorystream::WriteBytes: no free!"));
    // If part of the refused frame had been left in the stream, this frame's head would not be the
    // next thing read.
    owner.session.SendData(3, Bytes{'c'});
    EXPECT_EQ(ReadExactly(17), Frame(3, 1, {'c'})) << "nothing of the refused frame went out";
}

TEST_P(RingSessionTest, CleaningUpIsHeardOnceAsADisconnection) {
    owner.session.Cleanup();
    ASSERT_TRUE(owner.UpdateUntil([&] { return owner.disconnections == 1; }));
    owner.session.Update(5);
    EXPECT_EQ(owner.disconnections, 1);
}

// The alias gives the same fixture a second suite name, so these tests can run with the ring
// transport alone.
INSTANTIATE_TEST_SUITE_P(, RingSessionTest, testing::Values(SessionType::SOCKET));

/// The ring transport alone, driven as its session would drive it, against a server played by hand.
class RingTransport : public TransportTest {
protected:
    RingTransport() {
        listener.Bind(EndPoint::Loopback(0));
        listener.Listen();
        // Built here and not in an initializer, since the port exists only once the listener is
        // bound.
        ring.emplace(listener.LocalEndPoint().port, "127.0.0.1");
        // Reports can come from the transport's worker threads, hence the lock around the list.
        ring->OnRecAll = [this](Package package) {
            const std::scoped_lock lock(mutex);
            reported.push_back(std::move(package));
        };
    }

    /// Takes every report that has come, as the session would; each stays in `history`, in order.
    void Take(bool update = true) {
        std::vector<Package> taken;
        {
            const std::scoped_lock lock(mutex);
            // The list is swapped out under the lock and handled after its release.
            // UpdateConnectState may itself report through OnRecAll, which takes the same mutex
            // and would deadlock if it were still held.
            taken = std::exchange(reported, {});
        }
        for (Package& package : taken) {
            if (!package.isData && package.connect == ConnectStatus::ConnectState) {
                ring->UpdateConnectState(*package.connectData);
            }
            history.push_back(std::move(package));
        }
        if (update) ring->Update(0);
    }

    bool Heard(ConnectStatus status) const {
        return std::ranges::any_of(history, [&](const Package& p) { return !p.isData && p.connect == status; });
    }

    /// Whether the system still holds a connection to the listener from this side: one that a reset has ended is
    /// gone from its table.
    /// The local ends of the established connections to the listener. Only established ones count: a connection of
    /// another test that ended at an earlier listener of the same port may wait out its close for a minute.
    std::set<std::string> ConnectionsToListener() const {
        std::ifstream table("/proc/net/tcp");
        // The table writes ports as four uppercase hex digits, so port 8080 would be looked up as
        // ":1F90".
        const std::string port = fmt::format(":{:04X}", listener.LocalEndPoint().port);
        std::string line;
        std::getline(table, line);
        std::set<std::string> ends;
        for (std::string slot, local, remote, state; table >> slot >> local >> remote >> state;
             table.ignore(1 << 16, '\n')) {
            // Matching the remote end selects the connecting side; on the accepted side the
            // listener's port is the local one.
            if (remote.ends_with(port) && state == kEstablished) ends.insert(local);
        }
        return ends;
    }
    static constexpr const char* kEstablished = "01";

    bool Reported(ConnectStatus status) {
        // Looks at reports that wait to be taken, so it needs the lock. Heard reads the history,
        // which only the test's thread touches.
        const std::scoped_lock lock(mutex);
        return std::ranges::any_of(reported, [&](const Package& p) { return !p.isData && p.connect == status; });
    }

    TcpSocket listener;
    std::mutex mutex;
    std::vector<Package> reported;
    std::vector<Package> history;
    // Declared last so that it is destroyed first, while the mutex and the lists that its reports
    // use still exist.
    std::optional<SocketNetworkInterface> ring;
};

TEST_F(RingTransport, ReportsItsEndOnlyAfterThePeersLastMessage) {
    ring->Connect();
    ASSERT_TRUE(Eventually([&] {
        Take();
        return Heard(ConnectStatus::ConnectSuccessed);
    }));
    std::optional<TcpSocket> peer = listener.Accept(std::chrono::seconds(10));
    ASSERT_TRUE(peer);
    peer->Send(Frame(1, 1, {'a'}));
    peer.reset();
    // The receiving worker has met the end while the main thread has not yet taken the last message.
    ASSERT_TRUE(Eventually([&] { return log.Text().find("receive 0 bytes") != std::string::npos; }));
    ASSERT_TRUE(Eventually([&] {
        Take();
        return Heard(ConnectStatus::Disconnected);
    }));
    std::vector<std::string> order;
    for (const Package& package : history) {
        if (package.isData) order.push_back(fmt::format("message {}", package.msgId));
        if (!package.isData && package.connect == ConnectStatus::Disconnected) order.emplace_back("end");
    }
    EXPECT_THAT(order, ElementsAre("message 1", "end"));
}

TEST_F(RingTransport, AConnectionResetBeforeTheOwnerTakesItFailsTheAttempt) {
    ring->Connect();
    // Waits without taking anything: the connection is made, but its owner hasn't confirmed it
    // yet, and the reset has to fall into that gap.
    ASSERT_TRUE(Eventually([&] { return Reported(ConnectStatus::ConnectState); }));
    std::optional<TcpSocket> peer = listener.Accept(std::chrono::seconds(10));
    ASSERT_TRUE(peer);
    const std::set<std::string> ours = ConnectionsToListener();
    ASSERT_FALSE(ours.empty());
    // With a zero linger, closing sends a reset at once instead of the orderly end, and the system
    // drops the connection on our side too.
    peer->SetZeroLinger();
    peer.reset();
    ASSERT_TRUE(Eventually([&] {
        const std::set<std::string> now = ConnectionsToListener();
        return std::ranges::none_of(ours, [&](const std::string& end) { return now.contains(end); });
    }));
    // The first call hands the finished attempt to the transport, which finds the connection dead
    // and reports the failure; the second collects that report. Update is left out, so the failure
    // must come from confirming the state.
    Take(false);
    Take(false);
    EXPECT_TRUE(Heard(ConnectStatus::ConnectFailed));
    EXPECT_FALSE(Heard(ConnectStatus::ConnectSuccessed));
}

TEST(TcpSession, AHostWithoutAnAddressFailsTheConnection) {
    Owner owner(SessionType::TCP);
    owner.session.Connect("", 7000);
    // A single update is enough, as no address means nothing to wait for.
    owner.session.Update(0);
    EXPECT_EQ(owner.connected, false);
}

TEST(PackageReader, DeliversAFrameWithItsLastByte) {
    std::vector<Message> received;
    // The 2 bounds the body length: the two-byte message passes, and the three-byte one at the end
    // throws.
    PackageReader reader(FrameCodec::Lz4, 2, "",
                         [&](Package package) { received.emplace_back(package.msgId, package.data); });
    for (const Message& message : {Message(1, {'a', 'b'}), Message(2, {})}) {
        for (const uint8_t byte : Frame(message.first, static_cast<uint32_t>(message.second.size()), message.second)) {
            // Checked before every byte, the last included, so a message delivered one byte early
            // would show. The empty message must come with byte 16, the end of its head, without
            // waiting for more input.
            EXPECT_THAT(received, ElementsAre());
            reader.Process(Bytes{byte});
        }
        EXPECT_THAT(std::exchange(received, {}), ElementsAre(message));
    }
    EXPECT_THROW(reader.Process(Frame(3, 3, {1, 2, 3})), DecodeError);
}

}  // namespace
}  // namespace qv
