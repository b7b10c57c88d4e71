/*
 * Checks the KCP protocol engine byte by byte, without sockets or threads. Segment builds the
 * input by hand, Peer collects what its Kcp puts out, and a case passes datagrams from one Flush
 * to the other side's Input, or drops them. Time is just a number given to Input, Flush and
 * Update, so resends, delays and probes can be pinned to the millisecond.
 */
#include "net/room/kcp/kcp.h"

#include <map>
#include <optional>

#include "net/room/byte_convert.h"
#include "net/room/kcp/kcp_link.h"
#include "net/room/transport_test.h"

namespace qv {
namespace {

using test::Join;
using test::Noise;
using testing::ElementsAre;

// These four commands are all that the cases here use as valid; 85, the next number, serves as an
// unknown one.
constexpr uint8_t kPush = 81, kAck = 82, kAskWindow = 83, kTellWindow = 84;

/// A segment of conversation 0x11223344, spelt out byte by byte.
Bytes Segment(uint8_t cmd, uint8_t frg, uint8_t wnd, uint8_t ts, uint8_t sn, uint8_t una, const Bytes& data = {}) {
    const auto len = static_cast<uint8_t>(data.size());
    // All numbers are little-endian, at these offsets: conversation 0, command 4, fragment 5,
    // window 6, time 8, serial 12, first missing serial 16, length 20, data 24. Only the low byte
    // of each can be set, so values and data stay below 256.
    return Join(
        {{0x44, 0x33, 0x22, 0x11, cmd, frg, wnd, 0, ts, 0, 0, 0, sn, 0, 0, 0, una, 0, 0, 0, len, 0, 0, 0}, data});
}

/// The command and serial number of each segment of a datagram.
std::vector<std::pair<uint8_t, uint32_t>> Segments(ByteView datagram) {
    std::vector<std::pair<uint8_t, uint32_t>> segments;
    // Steps over 24 bytes of head and the stated length each time. The length must fit the
    // datagram, since subspan does not check it, so give this only what a Kcp has put out.
    while (datagram.size() >= Kcp::kHeadSize) {
        segments.emplace_back(datagram[4], ByteConvert::Load<uint32_t, std::endian::little>(&datagram[12]));
        datagram = datagram.subspan(Kcp::kHeadSize + ByteConvert::Load<uint32_t, std::endian::little>(&datagram[20]));
    }
    return segments;
}

// With the default mtu of 50, a segment has 26 bytes for data after its 24-byte head, which is why
// 26 recurs below as a full fragment. The output callback holds `this`, so a Peer must not be
// moved.
struct Peer {
    explicit Peer(KcpSettings settings = {.mtu = 50, .fastResend = 2, .noDelay = true, .congestionControl = false})
        : kcp(0x11223344, settings,
              [this](ByteView datagram) { sent.emplace_back(datagram.begin(), datagram.end()); }) {}

    // A failed ASSERT returns from this helper only; the case that called it goes on.
    void Send(const Bytes& message) { ASSERT_EQ(kcp.Send(message), Kcp::SendResult::Ok); }
    std::vector<Bytes> Flush(uint32_t now) {
        kcp.Flush(now);
        // Hands over what was collected and leaves `sent` empty, so each call shows only what is
        // new.
        return std::exchange(sent, {});
    }

    Kcp kcp;
    std::vector<Bytes> sent;
};

TEST(Kcp, CutsAMessageIntoFragmentsThatCountDown) {
    Peer peer;
    // 27 bytes make two fragments. The first carries the number 1 and the last 0, which tells the
    // receiver where the message ends.
    peer.Send(Join({Bytes(26, 'a'), {'b'}}));
    EXPECT_THAT(peer.Flush(7),
                ElementsAre(Segment(kPush, 1, 128, 7, 0, 0, Bytes(26, 'a')), Segment(kPush, 0, 128, 7, 1, 0, {'b'})));
    // 3,303 bytes would need 128 fragments, as many as the advertised window has places. The
    // refusal leaves nothing behind: the two still waiting are those of the first message, sent
    // but not acknowledged.
    EXPECT_EQ(peer.kcp.Send(Bytes(26 * 127 + 1)), Kcp::SendResult::TooLong);
    EXPECT_EQ(peer.kcp.WaitingToSend(), 2u);
}

TEST(Kcp, JoinsReorderedFragmentsAndAcknowledgesWhatItsFirstMissingSerialDoesNot) {
    Peer peer({});
    // Serial 1 arrives while 0 is missing, so no message is complete. Its acknowledgement has to
    // name it, because the first missing serial is still 0.
    const Bytes second = Segment(kPush, 0, 32, 9, 1, 0, {'b'});
    peer.kcp.Input(second, 0);
    EXPECT_FALSE(peer.kcp.Receive());
    EXPECT_THAT(peer.Flush(0), ElementsAre(Segment(kAck, 0, 128, 9, 1, 0)));
    peer.kcp.Input(Join({Segment(kPush, 1, 32, 8, 0, 0, {'a'}), second}), 0);
    EXPECT_EQ(peer.kcp.Receive(), (Bytes{'a', 'b'}));
    EXPECT_FALSE(peer.kcp.Receive());
    // All lie before the first missing serial, which acknowledges them; the earliest sent tells the longest round trip.
    EXPECT_THAT(peer.Flush(0), ElementsAre(Segment(kAck, 0, 128, 8, 0, 2)));
}

TEST(Kcp, MessagesGivenBackCarryTheFragmentsThatFollowWholeEachWay) {
    Peer a, b;
    uint32_t now = 0;
    const auto cross = [&now](Peer& from, Peer& to) {
        for (const Bytes& datagram : from.Flush(now)) ASSERT_EQ(to.kcp.Input(datagram, now), Kcp::InputResult::Ok);
    };
    // Longer and shorter than the buffers given back, one of several fragments, one empty.
    for (const size_t length : {20, 3, 26 * 3 + 5, 0, 26, 1, 25}) {
        now += 10;
        const Bytes sent = Noise(length, static_cast<uint32_t>(length));
        // Between 1 and 40 bytes, never empty: 20 gives 20, 83 gives 37 and 0 gives 40. Answers
        // above 26 bytes take two fragments, so reused buffers meet changing lengths in this
        // direction too.
        const Bytes answer = Noise(40 - length % 40, static_cast<uint32_t>(length) + 1);
        a.Send(sent);
        cross(a, b);
        std::optional<Bytes> got = b.kcp.Receive();
        ASSERT_EQ(got, sent) << length;
        // Recycle comes after the comparison, since the buffer may be filled with other data from
        // then on.
        b.kcp.Recycle(*got);
        b.Send(answer);
        cross(b, a);
        got = a.kcp.Receive();
        ASSERT_EQ(got, answer) << length;
        a.kcp.Recycle(*got);
    }
}

TEST(Kcp, AcknowledgementsFillTheRoomThatTheDataLeavesInsteadOfADatagramOfTheirOwn) {
    const Bytes full(26, 'a');
    // Beyond a missing segment, so that each is acknowledged by itself.
    const Bytes taken[] = {Segment(kPush, 0, 32, 5, 1, 0, {'x'}), Segment(kPush, 0, 32, 6, 2, 0, {'y'})};
    struct Case {
        /// How many of `taken` the peer has to acknowledge.
        size_t owed;
        std::vector<Bytes> messages;
        std::vector<Bytes> datagrams;
    };
    // The sums behind the expected datagrams: a full fragment takes all 50 bytes, while one byte
    // of data takes 25 and leaves room for one acknowledgement of 24, which makes 49.
    const Case cases[] = {
        // Ahead of the full fragment the acknowledgement would have left alone; behind the last one it fits.
        {1,
         {Join({full, {'b'}})},
         {Segment(kPush, 1, 128, 7, 0, 0, full),
          Join({Segment(kPush, 0, 128, 7, 1, 0, {'b'}), Segment(kAck, 0, 128, 5, 1, 0)})}},
        // Room in an earlier datagram is taken first, and what has none goes last, in order.
        {2,
         {{'b'}, full},
         {Join({Segment(kPush, 0, 128, 7, 0, 0, {'b'}), Segment(kAck, 0, 128, 5, 1, 0)}),
          Segment(kPush, 0, 128, 7, 1, 0, full), Segment(kAck, 0, 128, 6, 2, 0)}},
    };
    for (const Case& each : cases) {
        Peer peer;
        for (size_t i = 0; i < each.owed; ++i) peer.kcp.Input(taken[i], 0);
        // Serial 0 never came, so nothing can be taken here and the first missing serial stays 0
        // in what is expected.
        while (peer.kcp.Receive()) {
        }
        for (const Bytes& message : each.messages) peer.Send(message);
        EXPECT_EQ(peer.Flush(7), each.datagrams) << each.owed;
    }
}

TEST(Kcp, AcknowledgementsWaitForDataOfTheirOwnEndButNoLongerThanTheirDelay) {
    const Bytes first = Segment(kPush, 0, 32, 5, 0, 0, {'x'});
    Peer alone({.mtu = 50, .ackDelay = 20});
    alone.kcp.Input(first, 0);
    // Arrives 15 ms after the first, and must not start the wait again.
    alone.kcp.Input(Segment(kPush, 0, 32, 6, 1, 0, {'y'}), 15);
    while (alone.kcp.Receive()) {
    }
    EXPECT_THAT(alone.Flush(0), ElementsAre());
    EXPECT_THAT(alone.Flush(19), ElementsAre());
    // The age is the oldest's; the first missing serial acknowledges both.
    EXPECT_THAT(alone.Flush(20), ElementsAre(Segment(kAck, 0, 128, 5, 0, 2)));
    // The single acknowledgement at 20 covered both segments, so nothing is due when the second
    // would have reached its own 20 ms at 35.
    EXPECT_THAT(alone.Flush(40), ElementsAre());

    Peer carried({.mtu = 50, .ackDelay = 20});
    carried.kcp.Input(first, 0);
    carried.kcp.Receive();
    EXPECT_THAT(carried.Flush(10), ElementsAre());
    // Data leaves at 11, before the delay is over, and takes the acknowledgement along: 25 and 24
    // bytes fit into the 50.
    carried.Send({'b'});
    EXPECT_THAT(carried.Flush(11),
                ElementsAre(Join({Segment(kPush, 0, 128, 11, 0, 1, {'b'}), Segment(kAck, 0, 128, 5, 0, 1)})));
}

// A repeat says that an acknowledgement was lost, a gap that a segment was; a quarter of the window is as much as
// the peer should send unheard of. None of them waits.
TEST(Kcp, RepeatsGapsAndAQuarterOfTheWindowAreAcknowledgedAtOnce) {
    const Bytes first = Segment(kPush, 0, 32, 5, 0, 0, {'x'});
    Bytes quarter;
    // A window of 128 makes a quarter 32 segments. They carry no data, so dropping the last 24
    // bytes in the cases below leaves exactly 31, one too few to be answered at once.
    for (uint8_t serial = 0; serial < 32; ++serial) quarter = Join({quarter, Segment(kPush, 0, 32, 5, serial, 0)});
    const std::pair<std::vector<Bytes>, bool> cases[] = {
        {{first}, false},
        {{Bytes(quarter.begin(), quarter.end() - Kcp::kHeadSize)}, false},
        {{first, first}, true},
        {{Join({first, first})}, true},
        {{Segment(kPush, 0, 32, 5, 1, 0, {'y'})}, true},
        {{quarter}, true},
    };
    for (const auto& [datagrams, atOnce] : cases) {
        Peer peer({.ackDelay = 20});
        for (const Bytes& datagram : datagrams) peer.kcp.Input(datagram, 0);
        EXPECT_EQ(peer.Flush(0).empty(), !atOnce) << datagrams.size() << " " << datagrams.front().size();
    }
}

// The room's own settings on both ends, over a link that loses nothing but the one datagram chosen: the client's
// waiting acknowledgements never make the server send anything twice, and the lost datagram is sent again.
TEST(Kcp, AClientsWaitingAcknowledgementsCostTheServerNoResends) {
    for (const std::optional<uint32_t> lost : {std::optional<uint32_t>(), std::optional<uint32_t>(4)}) {
        std::vector<Bytes> toClient;
        std::vector<Bytes> toServer;
        Kcp server(7, RoomKcpSettings(),
                   [&](ByteView datagram) { toClient.emplace_back(datagram.begin(), datagram.end()); });
        Kcp client(7, RoomClientKcpSettings(),
                   [&](ByteView datagram) { toServer.emplace_back(datagram.begin(), datagram.end()); });
        std::map<uint32_t, int> pushes;
        size_t arrived = 0;
        size_t loneAcks = 0;
        for (uint32_t now = 0; now < 3000; ++now) {
            // Falls at 0, 67 and so on up to 2948, which makes the 45 messages expected below. The
            // last one has 51 ms left to arrive and be acknowledged.
            if (now % 67 == 0) ASSERT_EQ(server.Send(Noise(300, now)), Kcp::SendResult::Ok);
            if (now % 62 == 31) ASSERT_EQ(client.Send(Noise(40, now)), Kcp::SendResult::Ok);
            server.Update(now);
            // The client's socket thread passes every 10 ms, out of step with the server.
            if (now % 10 == 3) client.Update(now);
            // The datagrams are taken out before they are read, so anything put out meanwhile
            // waits for the next millisecond and does not change the list under the loop.
            for (const Bytes& datagram : std::exchange(toClient, {})) {
                bool dropped = false;
                for (const auto& [command, serial] : Segments(datagram)) {
                    if (command != kPush) continue;
                    dropped |= serial == lost && ++pushes[serial] == 1;
                }
                if (!dropped) client.Input(datagram, now);
            }
            for (const Bytes& datagram : std::exchange(toServer, {})) {
                const auto segments = Segments(datagram);
                // Counts a datagram only if it holds nothing but acknowledgements; those that
                // travel behind data cost no datagram of their own.
                loneAcks += std::ranges::all_of(segments, [](const auto& segment) { return segment.first == kAck; });
                server.Input(datagram, now);
            }
            while (client.Receive()) ++arrived;
        }
        EXPECT_EQ(arrived, 45u);
        EXPECT_EQ(server.WaitingToSend(), 0u);
        for (const auto& [serial, count] : pushes) {
            EXPECT_EQ(count, lost && serial == 4 ? 2 : 1) << serial;
        }
        // Without the wait every burst of the server's would be answered alone.
        EXPECT_LT(loneAcks, 30u);
    }
}

// Each joined case has a good segment in front of the bad one, so a datagram must be checked to
// its end before any of it is applied. One Peer takes all the cases, and afterwards has neither a
// message to give nor anything to acknowledge.
TEST(Kcp, ADatagramWithABadSegmentChangesNothing) {
    const Bytes good = Segment(kPush, 0, 32, 0, 0, 0, {'a'});
    Bytes foreign = good;
    foreign[0] = 0;
    const std::pair<Bytes, Kcp::InputResult> cases[] = {
        {Bytes(23), Kcp::InputResult::NotOurs},
        {Join({good, foreign}), Kcp::InputResult::NotOurs},
        {Join({good, Bytes(good.begin(), good.end() - 1)}), Kcp::InputResult::Truncated},
        {Join({good, Segment(85, 0, 0, 0, 0, 0)}), Kcp::InputResult::UnknownCommand},
    };
    Peer peer;
    for (const auto& [datagram, result] : cases) {
        EXPECT_EQ(peer.kcp.Input(datagram, 0), result);
    }
    EXPECT_FALSE(peer.kcp.Receive());
    EXPECT_THAT(peer.Flush(0), ElementsAre());
}

// The buffers of acknowledged and delivered fragments are used again: what follows them must carry its own bytes only.
TEST(Kcp, FragmentsAfterAcknowledgedOnesCarryOnlyTheirOwnBytes) {
    Peer sender;
    Peer receiver;
    // Three rounds of two fragments use up serials 0 to 5, so the two short messages after them
    // get 6 and 7. Those follow longer ones, so a leftover 'a' in a reused buffer would show.
    for (uint32_t now = 0; now < 3; ++now) {
        sender.Send(Join({Bytes(26, 'a'), {'b'}}));
        for (const Bytes& datagram : sender.Flush(now)) receiver.kcp.Input(datagram, now);
        EXPECT_EQ(receiver.kcp.Receive(), Join({Bytes(26, 'a'), {'b'}}));
        for (const Bytes& datagram : receiver.Flush(now)) sender.kcp.Input(datagram, now);
        EXPECT_EQ(sender.kcp.WaitingToSend(), 0u);
    }
    sender.Send({'c'});
    sender.Send({});
    const std::vector<Bytes> sent = sender.Flush(9);
    EXPECT_THAT(sent, ElementsAre(Join({Segment(kPush, 0, 128, 9, 6, 0, {'c'}), Segment(kPush, 0, 128, 9, 7, 0)})));
    for (const Bytes& datagram : sent) receiver.kcp.Input(datagram, 9);
    EXPECT_EQ(receiver.kcp.Receive(), (Bytes{'c'}));
    // An empty message is still a message: Receive returns a value that holds no bytes, and
    // returns no value only when nothing is left.
    EXPECT_EQ(receiver.kcp.Receive(), Bytes{});
    EXPECT_FALSE(receiver.kcp.Receive());
}

TEST(Kcp, BacksOffWhileUnansweredEvenAsTheClockWraps) {
    // The clock passes zero at an elapsed time of 301, between the second sending at 200 and the
    // third at 500, so that wait is measured across the wrap.
    constexpr uint32_t kStart = UINT32_MAX - 300;
    Peer peer;
    peer.Send({'a'});
    std::vector<uint32_t> times;
    for (uint32_t elapsed = 0; elapsed < 2000; ++elapsed) {
        if (!peer.Flush(kStart + elapsed).empty()) {
            times.push_back(elapsed);
        }
    }
    // The gaps are 200, 300, 450 and 675 ms, each one and a half times the one before.
    EXPECT_THAT(times, ElementsAre(0, 200, 500, 950, 1625));
}

TEST(Kcp, ResendsAtOnceWhatTwoAcknowledgementsHaveSkipped) {
    Peer peer;
    for (const uint8_t byte : {'a', 'b', 'c'}) {
        peer.Send({byte});
    }
    peer.Flush(0);
    // Acknowledges serial 1 while 0 is still missing. That is the first skip, and fastResend is 2,
    // so nothing is sent again yet.
    peer.kcp.Input(Segment(kAck, 0, 128, 0, 1, 0), 10);
    EXPECT_THAT(peer.Flush(10), ElementsAre());
    peer.kcp.Input(Segment(kAck, 0, 128, 0, 2, 0), 20);
    // The second skip brings serial 0 again after 20 ms, long before the 200 ms that an unanswered
    // segment would wait.
    EXPECT_THAT(peer.Flush(20), ElementsAre(Segment(kPush, 0, 128, 20, 0, 0, {'a'})));
    // Not an acknowledgement by command, but its first missing serial of 3 still confirms serials
    // 0 to 2, as that field counts in every segment.
    peer.kcp.Input(Segment(kTellWindow, 0, 128, 0, 0, 3), 30);
    EXPECT_EQ(peer.kcp.WaitingToSend(), 0u);
}

TEST(Kcp, ProbesAClosedWindowAndAnswersProbes) {
    Peer peer;
    // Asks for the window and, with a window of 0, also says that nothing may be sent to this
    // side. So the flush answers the question and keeps the 'a' back.
    peer.kcp.Input(Segment(kAskWindow, 0, 0, 0, 0, 0), 0);
    peer.Send({'a'});
    EXPECT_THAT(peer.Flush(0), ElementsAre(Segment(kTellWindow, 0, 128, 0, 0, 0)));
    EXPECT_THAT(peer.Flush(6999), ElementsAre());
    // A closed window is asked after only when 7 seconds have gone by.
    EXPECT_THAT(peer.Flush(7000), ElementsAre(Segment(kAskWindow, 0, 128, 0, 0, 0)));
    // Opens the window by one segment, which lets the waiting 'a' go.
    peer.kcp.Input(Segment(kTellWindow, 0, 1, 0, 0, 0), 7000);
    EXPECT_EQ(peer.Flush(7000).size(), 1u);
}

TEST(Kcp, CongestionControlStartsSlowlyAndFallsBackAfterATimeout) {
    Peer sender({.mtu = 50});
    Peer receiver({.mtu = 50});
    // Far more than the bursts use up, so it is the congestion window that limits them and not a
    // lack of data. Each message fills a datagram, so the size of a burst is its number of
    // segments.
    for (int count = 0; count < 200; ++count) {
        sender.Send(Bytes(26));
    }
    std::vector<size_t> bursts;
    for (uint32_t now = 0; now < 12; ++now) {
        const std::vector<Bytes> burst = sender.Flush(now);
        bursts.push_back(burst.size());
        for (const Bytes& datagram : burst) {
            receiver.kcp.Input(datagram, now);
            // Acknowledges each datagram separately, and the sender's window grows with the
            // answers.
            sender.kcp.Input(receiver.Flush(now).at(0), now);
        }
    }
    EXPECT_EQ(bursts.front(), 1u);
    EXPECT_TRUE(std::ranges::is_sorted(bursts));
    EXPECT_GT(bursts.back(), 6u);

    // What this flush sends is thrown away. By 1000 it has timed out, and after that a single
    // answered round may let out two datagrams at most.
    sender.Flush(20);
    for (const Bytes& resent : sender.Flush(1000)) {
        receiver.kcp.Input(resent, 1000);
    }
    sender.kcp.Input(receiver.Flush(1000).back(), 1000);
    EXPECT_LE(sender.Flush(1001).size(), 2u);
}

}  // namespace
}  // namespace qv
