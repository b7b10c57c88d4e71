#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <system_error>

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

}  // namespace
}  // namespace qv
