#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/udp.h>
#include <sys/socket.h>

#include <system_error>

#include "net/room/kcp/kcp.h"
#include "net/room/kcp/kcp_link.h"
#include "net/room/socket/datagram_batch.h"
#include "udp_peer.h"

namespace qv {
namespace {

using testing::ElementsAre;

Bytes Filled(size_t size, uint8_t value) {
    return Bytes(size, value);
}

/// What the batch took in, as bytes and as the port of each sender.
std::vector<std::pair<Bytes, uint16_t>> Taken(const UdpReceiveBatch& batch) {
    std::vector<std::pair<Bytes, uint16_t>> taken;
    for (size_t i = 0; i < batch.Size(); ++i) {
        const UdpSocket::Datagram datagram = batch[i];
        taken.emplace_back(Bytes(datagram.bytes.begin(), datagram.bytes.end()), datagram.source.port);
    }
    return taken;
}

TEST(DatagramBatch, DatagramsLeaveWholeAndInOrderForEachTargetAndComeInWithTheirSenders) {
    UdpSocket sender;
    sender.Bind(EndPoint::Loopback(0));
    const uint16_t from = sender.LocalEndPoint().port;
    test::UdpPeer ann, eve;
    UdpSendBatch batch;
    const Bytes head{68, 0, 3};
    batch.Add(ann.Address(), {head, Bytes{1, 2, 3}});
    batch.Add(eve.Address(), {Bytes{9}});
    batch.Add(ann.Address(), {Bytes{4}});
    sender.Send(batch);
    EXPECT_TRUE(batch.Empty());
    EXPECT_THAT(ann.Take(), ElementsAre(Bytes{68, 0, 3, 1, 2, 3}, Bytes{4}));
    EXPECT_THAT(eve.Take(), ElementsAre(Bytes{9}));

    // More than a receive has room for, and one as long as a datagram may be: the slots cut nothing short.
    UdpSocket receiver;
    receiver.Bind(EndPoint::Loopback(0));
    const size_t longest = UdpSocket::kMaxDatagram - 28;
    for (uint8_t i = 0; i < 5; ++i) batch.Add(receiver.LocalEndPoint(), {Filled(i == 3 ? longest : i + 1, i)});
    sender.Send(batch);
    UdpReceiveBatch incoming(3);
    ASSERT_TRUE(receiver.Receive(incoming));
    EXPECT_THAT(Taken(incoming), ElementsAre(std::pair(Filled(1, 0), from), std::pair(Filled(2, 1), from),
                                             std::pair(Filled(3, 2), from)));
    ASSERT_TRUE(receiver.Receive(incoming));
    EXPECT_THAT(Taken(incoming), ElementsAre(std::pair(Filled(longest, 3), from), std::pair(Filled(5, 4), from)));
    EXPECT_FALSE(receiver.Receive(incoming));
    EXPECT_EQ(incoming.Size(), 0u);

    // Slots filled two receives ago, one ago and never come in again with what the next receive puts there.
    UdpSocket other;
    other.Bind(EndPoint::Loopback(0));
    const uint16_t second = other.LocalEndPoint().port;
    for (const size_t length : {7, 1, 4}) batch.Add(receiver.LocalEndPoint(), {Filled(length, 9)});
    other.Send(batch);
    ASSERT_TRUE(receiver.Receive(incoming));
    EXPECT_THAT(Taken(incoming), ElementsAre(std::pair(Filled(7, 9), second), std::pair(Filled(1, 9), second),
                                             std::pair(Filled(4, 9), second)));
}

TEST(DatagramBatch, ADatagramThatFailsIsReportedAfterTheOthersHaveLeft) {
    UdpSocket sender;
    test::UdpPeer ann;
    UdpSendBatch batch;
    batch.Add(ann.Address(), {Bytes{1}});
    // Longer than any datagram can be.
    batch.Add(ann.Address(), {Filled(UdpSocket::kMaxDatagram + 1, 7)});
    batch.Add(ann.Address(), {Bytes{2}});
    EXPECT_THROW(sender.Send(batch), std::system_error);
    EXPECT_TRUE(batch.Empty());
    EXPECT_THAT(ann.Take(), ElementsAre(Bytes{1}, Bytes{2}));
}

/// A socket that sends without checksums, which the system needs in order to cut a buffer into datagrams: it refuses.
class UncheckedSocket : public UdpSocket {
public:
    UncheckedSocket() { SetOption(SOL_SOCKET, SO_NO_CHECK, 1); }
};

/// A socket that takes a run of datagrams that the sender's system has not cut yet as one.
class JoiningSocket : public UdpSocket {
public:
    JoiningSocket() { SetOption(SOL_UDP, UDP_GRO, 1); }
};

/// Every datagram that waits at the socket, in full.
std::vector<Bytes> Drain(UdpSocket& receiver) {
    std::vector<Bytes> all;
    UdpReceiveBatch incoming(16);
    while (receiver.Receive(incoming)) {
        for (auto& [bytes, port] : Taken(incoming)) all.push_back(std::move(bytes));
    }
    return all;
}

TEST(DatagramBatch, RunsCutByTheSystemArriveAsTheDatagramsThatWentInOneByOne) {
    UdpSocket ann, eve;
    ann.Bind(EndPoint::Loopback(0));
    eve.Bind(EndPoint::Loopback(0));
    // What a listener's flush sends for a long message: full fragments, then a shorter last one, each behind the
    // listener's head of three bytes.
    std::vector<Bytes> flush;
    Kcp kcp(7, RoomKcpSettings(), [&](ByteView segments) {
        flush.push_back(MakeDatagram(KcpProtocalType::kMsg, segments, static_cast<int16_t>(segments.size())));
    });
    Bytes message(3000);
    for (size_t i = 0; i < message.size(); ++i) message[i] = static_cast<uint8_t>(i * 7);
    ASSERT_EQ(kcp.Send(message), Kcp::SendResult::Ok);
    kcp.Flush(0);
    ASSERT_GT(flush.size(), 2u);
    ASSERT_EQ(flush.front().size(), flush[1].size());
    ASSERT_LT(flush.back().size(), flush.front().size());

    // Each datagram, and whether it goes to eve rather than to ann. Beside the flush: another target between runs to
    // one, a longer datagram after a shorter, which no cut can make, an empty one, and a burst that is not cut. Their
    // bytes tell them apart.
    std::vector<std::pair<Bytes, bool>> datagrams;
    for (const Bytes& datagram : flush) datagrams.emplace_back(datagram, false);
    std::vector<std::pair<size_t, bool>> shapes{{546, true},  {546, true}, {40, false}, {546, false}, {546, false},
                                                {600, false}, {600, true}, {9, false},  {0, false},   {9, false}};
    shapes.insert(shapes.end(), 70, {20, false});
    for (const auto& [size, toEve] : shapes) {
        datagrams.emplace_back(Filled(size, static_cast<uint8_t>(datagrams.size())), toEve);
    }
    std::vector<Bytes> forAnn, forEve;
    for (const auto& [bytes, toEve] : datagrams) (toEve ? forEve : forAnn).push_back(bytes);

    UdpSocket cutting;
    UncheckedSocket refusing;
    UdpSendBatch batch;
    // The first send of the refusing socket is refused and falls back; its second goes one by one from the start.
    for (UdpSocket* sender :
         {static_cast<UdpSocket*>(&cutting), static_cast<UdpSocket*>(&refusing), static_cast<UdpSocket*>(&refusing)}) {
        for (const auto& [bytes, toEve] : datagrams) batch.Add((toEve ? eve : ann).LocalEndPoint(), {bytes});
        sender->Send(batch);
        EXPECT_EQ(Drain(ann), forAnn);
        EXPECT_EQ(Drain(eve), forEve);
    }
    EXPECT_TRUE(cutting.Segments());
    EXPECT_FALSE(refusing.Segments());

    // A receiver that asks for runs whole gets the flush as the one buffer that it left as.
    JoiningSocket joining;
    joining.Bind(EndPoint::Loopback(0));
    for (const Bytes& datagram : flush) batch.Add(joining.LocalEndPoint(), {datagram});
    cutting.Send(batch);
    Bytes whole;
    for (const Bytes& datagram : flush) whole.insert(whole.end(), datagram.begin(), datagram.end());
    EXPECT_THAT(Drain(joining), ElementsAre(whole));
    // A burst goes one by one, as the receiver's buffer holds more of it that way.
    const std::vector<Bytes> burst(9, Filled(546, 5));
    for (const Bytes& datagram : burst) batch.Add(joining.LocalEndPoint(), {datagram});
    cutting.Send(batch);
    EXPECT_EQ(Drain(joining), burst);
}

}  // namespace
}  // namespace qv
