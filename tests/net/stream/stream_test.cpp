/*
 * Checks the byte layout and edge behaviour of the bit streams, the integer helpers, the sequence
 * rings, the packet acknowledgements and the network simulator. The stream tests pass lambdas to
 * two helpers: Written turns a run of writes into bytes, and ErrorOf turns a failed read into its
 * error code. The connection tests hand headers straight from one Connection to another, so a lost
 * packet is simply a header that is not processed. The simulator tests move time forward by
 * explicit calls and then drain what has fallen due.
 */
#include <gmock/gmock.h>

#include "net/stream/bit_packer.h"
#include "net/stream/connection.h"
#include "net/stream/read_stream.h"
#include "net/stream/simulator.h"
#include "net/stream/util.h"
#include "net/stream/write_stream.h"

namespace qv::NetworkUtil {
namespace {

using testing::ElementsAre;

// The buffer starts as 0xEE so that a bit the stream ought to have cleared, such as the padding in
// its last byte, shows up as a wrong value. The result is a copy, because the local buffer is gone
// after the return.
Bytes Written(const std::function<void(WriteStream&)>& write) {
    Bytes buffer(1024, 0xEE);
    WriteStream stream;
    stream.Start(buffer);
    write(stream);
    stream.Finish();
    return {stream.GetData().begin(), stream.GetData().end()};
}

// The stream is built inside the try, so a failure in its constructor is reported like one in a
// read. Exceptions of other types pass through.
StreamError ErrorOf(const Bytes& bytes, const std::function<void(ReadStream&)>& read) {
    try {
        ReadStream stream(bytes);
        read(stream);
        return StreamError::STREAM_ERROR_NONE;
    } catch (const SerializeException& failure) {
        return failure.GetError();
    }
}

TEST(BitStream, PacksLowestBitFirst) {
    const Bytes bytes = Written([](WriteStream& stream) {
        // 5 takes bits 0 to 2 and 33 takes bits 3 to 8: 5 + (33 << 3) = 0x10D, so the first byte
        // is 0x0D and one bit spills into the second.
        stream.SerializeBits(5, 3);
        // The bits above the width must be masked off: the low six bits of 0xFFC0 are clear, so 33
        // alone may arrive.
        stream.SerializeBits(0xFFC0 | 33, 6);
        // Stored as the distance from the minimum, 2, in the 4 bits that a range of 10 needs. From
        // bit 9 on, it makes the second byte 0x05.
        stream.SerializeSignedInteger(-3, -5, 5);
        // A string starts on a byte boundary, which leaves three zero bits of padding here. Its
        // length counts UTF-16 units: 'a' and the surrogate pair D83D DE00 give 3, and six bytes
        // follow, low byte first.
        stream.SerializeString("a😀");
        stream.SerializeBits(0xAB'1234'5678, 40);
        stream.SerializeFloat(-2);
        // A range of one value still costs one bit, which is where the last byte comes from.
        stream.SerializeSignedInteger(7, 7, 7);
    });
    EXPECT_THAT(bytes, ElementsAre(0x0D, 0x05, 3, 'a', 0, 0x3D, 0xD8, 0x00, 0xDE, 0x78, 0x56, 0x34, 0x12, 0xAB, 0, 0, 0,
                                   0xC0, 0));
    ReadStream stream(bytes);
    EXPECT_EQ(stream.ReadBits<uint8_t>(3), 5);
    EXPECT_EQ(stream.ReadBits<uint8_t>(6), 33);
    EXPECT_EQ(stream.ReadSignedInteger(-5, 5), -3);
    EXPECT_EQ(stream.ReadString(), "a😀");
    EXPECT_EQ(stream.ReadBits<uint64_t>(40), 0xAB'1234'5678u);
    EXPECT_EQ(stream.ReadFloat(), -2);
    EXPECT_EQ(stream.ReadSignedInteger(7, 7), 7);
}

TEST(BitStream, ReadsEveryWidthFromEveryBitUpToTheEnd) {
    // 13 bytes are not a whole number of 32-bit words, so the reads also meet a partial last word.
    Bytes bytes(13);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(0x9D * (i + 1) ^ 0x5A);
    const auto bitAt = [&](size_t bit) { return bit < bytes.size() * 8 ? bytes[bit / 8] >> (bit % 8) & 1u : 0u; };
    for (int width = 1; width <= 32; ++width) {
        // Into the end too, past which the bits read as zero.
        for (int offset = 0; offset < static_cast<int>(bytes.size()) * 8; ++offset) {
            BitReader reader;
            reader.Start(bytes);
            // Skips in steps of at most 32 bits, the widest read tried here: offset 70 is reached
            // by 32, 32 and 6.
            for (int skipped = 0; skipped < offset; skipped += 32) reader.ReadBits(std::min(32, offset - skipped));
            uint32_t expected = 0;
            for (int bit = 0; bit < width; ++bit) expected |= bitAt(static_cast<size_t>(offset + bit)) << bit;
            ASSERT_EQ(reader.ReadBits(width), expected) << width << " bits from bit " << offset;
        }
    }
}

TEST(BitStream, NeverPassesTheEndOfItsBytes) {
    using enum StreamError;
    // The leading ReadBool moves the stream off the byte boundary, so the read under test starts
    // at bit 1.
    const auto afterOneBit = [](auto read) {
        return [read](ReadStream& stream) {
            stream.ReadBool();
            (stream.*read)();
        };
    };
    // One bit is gone, so 31 are left of the 32 that a float needs.
    EXPECT_EQ(ErrorOf({0, 0, 0, 0}, afterOneBit(&ReadStream::ReadFloat)), STREAM_ERROR_OVERFLOW);
    // After the padding comes the length 2, which asks for four bytes where three are left.
    EXPECT_EQ(ErrorOf({0, 2, 'a', 0, 'b'}, afterOneBit(&ReadStream::ReadString)), STREAM_ERROR_OVERFLOW);
    EXPECT_EQ(ErrorOf({2, 0}, afterOneBit(&ReadStream::ReadString)), STREAM_ERROR_ALIGNMENT);
    EXPECT_THROW(ReadStream(Bytes{1, 2}, 4).ReadBool(), SerializeException);
    EXPECT_THROW(Written([](WriteStream& stream) { stream.SerializeBytes(Bytes(1025)); }), std::length_error);
    // The length has one byte, so a longer string is cut to 255 characters; a length that wrapped
    // would give 300 - 256 = 44.
    EXPECT_EQ(
        ReadStream(Written([](WriteStream& stream) { stream.SerializeString(std::string(300, 'x')); })).ReadString(),
        std::string(255, 'x'));
}

TEST(BitStream, KeepsTheCodeOfTheLastFailureAcrossStart) {
    // The stream reads the bytes where they are, so they outlive it; the bit after the first one breaks the padding
    // that a string begins with.
    const Bytes half{0x02, 0x00};
    ReadStream stream(half);
    EXPECT_EQ(stream.GetError(), StreamError::STREAM_ERROR_NONE);
    stream.ReadBool();
    EXPECT_THROW(stream.ReadString(), SerializeException);
    EXPECT_EQ(stream.GetError(), StreamError::STREAM_ERROR_ALIGNMENT);
    const Bytes whole{0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    stream.Start(whole);
    EXPECT_EQ(stream.ReadBits<uint32_t>(), 0xFFFF'FFFFu);
    // Neither Start nor a successful read clears the code, so GetError tells what failed last, not
    // whether the last read worked.
    EXPECT_EQ(stream.GetError(), StreamError::STREAM_ERROR_ALIGNMENT);
    EXPECT_THROW(stream.ReadBits<uint16_t>(), SerializeException);
    EXPECT_EQ(stream.GetError(), StreamError::STREAM_ERROR_OVERFLOW);
}

TEST(BitStream, CountsWhatItHasReachedOfItsWords) {
    const Bytes bytes(9);
    BitReader reader;
    reader.Start(bytes);
    // Each pair is the bits to read next and the byte count expected after them. The count grows
    // by whole 32-bit words as soon as a word is touched, so after 65 bits it is 12, more than the
    // 9 bytes there are.
    const std::pair<int, int> steps[] = {{0, 0}, {1, 4}, {31, 4}, {1, 8}, {32, 12}};
    for (const auto& [bits, bytesRead] : steps) {
        if (bits > 0) reader.ReadBits(bits);
        EXPECT_EQ(reader.GetBytesRead(), bytesRead) << reader.GetBitsRead();
    }
    EXPECT_EQ(reader.GetBitsRemaining(), 7);
    EXPECT_EQ(reader.GetAlignBits(), 7);
}

TEST(BitArithmetic, WidthsCountsAndByteOrder) {
    using namespace Util;
    // The width is that of max - min, and at least 1. The last row spans 2^32 - 2, which a signed
    // 32-bit subtraction cannot hold.
    const std::tuple<int32_t, int32_t, int> widths[] = {{0, 1, 1},
                                                        {0, 2, 2},
                                                        {7, 7, 1},
                                                        {0, 20, 5},
                                                        {0, 26, 5},
                                                        {-(1 << 21), (1 << 21) - 1, 22},
                                                        {-(1 << 26), (1 << 28) - 1, 29},
                                                        {-(1 << 29) + 1, (1 << 29) - 1, 30},
                                                        {INT32_MIN, INT32_MAX - 1, 32}};
    for (const auto& [min, max, bits] : widths) EXPECT_EQ(BitsRequired(min, max), bits) << min << ".." << max;
    EXPECT_EQ(Log2(0), 0);
    EXPECT_EQ(Log2(1), 0);
    EXPECT_EQ(Log2(0x8000'0000), 31);
    EXPECT_EQ(PopCount(0), 0);
    EXPECT_EQ(PopCount(0x8000'0101), 3);
    EXPECT_EQ(PopCount(0xFFFF'FFFF), 32);
    EXPECT_EQ(SwapBytes(0x1122'3344), 0x4433'2211u);
    EXPECT_EQ(NetworkToHost(HostToNetwork(0x1122'3344)), 0x1122'3344u);
    // The network order here is little-endian, so a little-endian host leaves the value as it is.
    EXPECT_EQ(HostToNetwork(0x1122'3344), std::endian::native == std::endian::little ? 0x1122'3344u : 0x4433'2211u);
    // Signs alternate in the unsigned form (0, -1, 1, -2, 2 become 0, 1, 2, 3, 4), which keeps
    // numbers near zero small.
    for (const int32_t n : {0, -1, 1, -2, 2, INT32_MIN, INT32_MAX}) EXPECT_EQ(UnsignedToSigned(SignedToUnsigned(n)), n);
    EXPECT_EQ(SignedToUnsigned(-2), 3u);
    EXPECT_EQ(SignedToUnsigned(2), 4u);
}

TEST(SequenceBuffer, KeepsTheNewestNumbersAcrossTheWrap) {
    SequenceBuffer<int> buffer(1024);
    buffer.Insert(5000);
    // After 5000 the next number is 5001, and 5001 - 1024 = 3977 is the oldest that still fits.
    EXPECT_NE(buffer.Insert(3977), nullptr);
    EXPECT_EQ(buffer.Insert(3976), nullptr);
    buffer.Insert(35'000);
    *buffer.Insert(65'530) = 7;
    // This number lies exactly one ring size before 65533. Moving on to 5 below has to clear it,
    // or the place of 65533, which never arrived, would look taken.
    buffer.Insert(65'533 - 1024);
    EXPECT_FALSE(buffer.Exists(5000));

    buffer.Insert(5);
    EXPECT_EQ(buffer.GetSequence(), 6);
    EXPECT_EQ(*buffer.Find(65'530), 7);
    EXPECT_TRUE(buffer.Available(65'533));
    // At exactly half the number space apart, the larger number counts as the newer, so the two
    // calls cannot both be true.
    EXPECT_TRUE(Util::SequenceGreaterThan(32'768, 0));
    EXPECT_FALSE(Util::SequenceGreaterThan(0, 32'768));
    EXPECT_EQ(Util::BaselineDifference(5, 65'533), 8);
}

TEST(SequenceBuffer, WideNumbersDoNotWrapAndJumpInBoundedTime) {
    SequenceBuffer32<int> buffer(256);
    EXPECT_FALSE(buffer.Exists(UINT32_MAX));
    buffer.Insert(100);
    // With 101 as the next number, 101 - 256 would fall below zero; the lower bound must not wrap
    // and turn 0 away.
    EXPECT_NE(buffer.Insert(0), nullptr);
    buffer.Insert(700);
    EXPECT_NE(buffer.Insert(445), nullptr);
    EXPECT_EQ(buffer.Insert(444), nullptr);
    // A jump of some four billion numbers must not be walked one by one. 701 is then refused as
    // old, not taken for a wrap.
    buffer.Insert(UINT32_MAX);
    EXPECT_TRUE(buffer.Exists(UINT32_MAX));
    EXPECT_FALSE(buffer.Exists(700));
    EXPECT_EQ(buffer.Insert(701), nullptr);
}

TEST(Connection, ReportsExactlyThePacketsThatArrivedOnceEachAcrossTheWrap) {
    Connection sender, receiver;
    std::vector<uint16_t> arrived, acknowledged;
    std::array<uint16_t, Connection::MaximumAcks> room;
    for (int step = 0; step <= 70'000; ++step) {
        const PacketHeader header = sender.GeneratePacketHeader();
        // Every third packet is lost. The 70,001 packets pass 65,536, so the numbers wrap once.
        if (step % 3 != 1) {
            receiver.ProcessPacketHeader(header);
            arrived.push_back(header.sequence);
        }
        // Answers 20 packets apart stay within the 32 that one header can name, so no arrival is
        // missed. 70,000 is a multiple of 20, so the last arrivals are reported before the
        // comparison.
        if (step % 20 == 0) {
            sender.ProcessPacketHeader(receiver.GeneratePacketHeader());
            // GetAcks lists the newest first, so the span is walked backwards to match the order
            // of arrival.
            const std::span acks = sender.GetAcks(room);
            acknowledged.insert(acknowledged.end(), acks.rbegin(), acks.rend());
        }
    }
    EXPECT_TRUE(acknowledged == arrived);

    sender.Reset();
    EXPECT_EQ(sender.GeneratePacketHeader(), (PacketHeader{.sequence = 0, .ack = 65'535, .ack_bits = 0}));
}

TEST(Connection, CollectsEachAcknowledgedPacketOnceHoweverManyWentOutSinceTheHeader) {
    for (const int later : {0, 1, 31, 32, 33, 63, 64, 100, 900}) {
        Connection sender, receiver;
        std::vector<uint16_t> arrived;
        for (int i = 0; i < 40; ++i) {
            const PacketHeader header = sender.GeneratePacketHeader();
            if (i % 4 == 2) continue;
            receiver.ProcessPacketHeader(header);
            arrived.push_back(header.sequence);
        }
        const PacketHeader older = receiver.GeneratePacketHeader();
        // With later = 1 the newer answer names 9 to 40 and the older one 8 to 39, so packet 8 is
        // all that the older can add.
        for (int i = 0; i < later; ++i) receiver.ProcessPacketHeader(sender.GeneratePacketHeader());
        // The newer answer overtakes the older, which then names only some packets that were not acknowledged yet.
        std::array<uint16_t, Connection::MaximumAcks> room;
        sender.ProcessPacketHeader(receiver.GeneratePacketHeader());
        // Takes out what the newer answer acknowledged, so that the list at the end holds just
        // what the older one added.
        sender.GetAcks(room);
        sender.ProcessPacketHeader(older);
        // The same header again must add nothing.
        sender.ProcessPacketHeader(older);
        std::vector<uint16_t> expected;
        // Each answer names its newest packet and the 31 before it.
        std::ranges::copy_if(arrived, std::back_inserter(expected),
                             [&](uint16_t sequence) { return sequence >= 8 && sequence < later + 8; });
        const std::span acks = sender.GetAcks(room);
        EXPECT_EQ(std::vector(acks.rbegin(), acks.rend()), expected) << later << " sent since";
    }
}

TEST(Connection, AFreshRingAcknowledgesNothing) {
    const SequenceBuffer<char> none(Connection::ReceivedPacketsSize);
    // Both start with values that differ from the expected ones, so the call has to write them.
    // Nothing received gives 0 - 1 = 65535 in 16 bits.
    uint16_t ack = 0;
    uint32_t ackBits = 1;
    Util::GenerateAckBits(none, ack, ackBits);
    EXPECT_EQ(std::pair(ack, ackBits), std::pair(uint16_t{65'535}, 0u));
    const PacketHeader header = Connection().GeneratePacketHeader();
    EXPECT_EQ(std::pair(header.ack, header.ack_bits), std::pair(uint16_t{65'535}, 0u));
}

TEST(Connection, AcknowledgesWhatArrivedInAnyOrderAcrossTheWrap) {
    Connection receiver;
    // What the ring of received numbers holds, asked one number at a time.
    SequenceBuffer<char> arrived(Connection::ReceivedPacketsSize);
    std::vector<uint16_t> order;
    for (int i = 0; i < 400; ++i) {
        const auto sequence = static_cast<uint16_t>(65'300 + i);
        order.push_back(sequence);
        // Numbers come again or late: 2 back is within the 32 acknowledged bits, 40 and 70 back
        // are not.
        if (i % 7 == 3) order.push_back(static_cast<uint16_t>(sequence - 2));
        if (i % 50 == 10) order.push_back(static_cast<uint16_t>(sequence - 40));
        if (i % 90 == 45) order.push_back(static_cast<uint16_t>(sequence - 70));
        // Runs 63 ahead, so the numbers that follow arrive late until they catch up.
        if (i == 200) order.push_back(static_cast<uint16_t>(sequence + 63));
        if (i == 300) order.push_back(static_cast<uint16_t>(sequence + 5'000));
    }
    for (const uint16_t sequence : order) {
        // These numbers are lost, also when they come a second time, which leaves lasting gaps in
        // the bits.
        if (sequence % 11 == 4) continue;
        receiver.ProcessPacketHeader({.sequence = sequence});
        arrived.Insert(sequence);
        const PacketHeader header = receiver.GeneratePacketHeader();
        ASSERT_EQ(header.ack, static_cast<uint16_t>(arrived.GetSequence() - 1)) << "after " << sequence;
        uint16_t ack = 0;
        uint32_t ackBits = 0;
        Util::GenerateAckBits(arrived, ack, ackBits);
        ASSERT_EQ(std::pair(ack, ackBits), std::pair(header.ack, header.ack_bits)) << "after " << sequence;
        // Bit 0 stands for the newest number itself, and bit 31 for the one 31 before it.
        for (int age = 0; age < 32; ++age) {
            ASSERT_EQ(header.ack_bits >> age & 1, arrived.Exists(static_cast<uint16_t>(header.ack - age)))
                << "after " << sequence << ", " << age << " before the newest";
        }
    }
}

// The time is absolute, not a step. Draining the queue means that the next call counts just what
// has fallen due since.
int CountDue(Simulator& simulator, double time) {
    simulator.AdvanceTime(time);
    int count = 0;
    while (const auto packet = simulator.ReceivePacket()) {
        EXPECT_EQ(std::tuple(packet->from, packet->to, packet->packetData), std::tuple(1, 2, Bytes{9}));
        ++count;
    }
    return count;
}

TEST(Simulator, DelaysLosesAndRepeatsAsSet) {
    Simulator simulator(1);
    simulator.SetLatency(100);
    simulator.SetJitter(100);
    simulator.SetPacketLoss(20);
    simulator.AdvanceTime(1);
    for (int count = 0; count < 1000; ++count) {
        simulator.SendPacket(1, 2, {9});
    }
    EXPECT_EQ(CountDue(simulator, 1.099), 0);
    // Loss leaves about 800 of 1000 packets. Jitter adds up to 100 ms to the latency, so about
    // half are due by 1.15 s and the rest by 1.2 s.
    EXPECT_NEAR(CountDue(simulator, 1.15), 400, 60);
    EXPECT_NEAR(CountDue(simulator, 1.21), 400, 60);

    simulator.SetPacketLoss(0);
    simulator.SetDuplicate(100);
    simulator.SendPacket(1, 2, {9});
    EXPECT_EQ(CountDue(simulator, 3), 2);
}

TEST(Simulator, DeliversOnTimeAndOverwritesTheOldestWhenFull) {
    Simulator simulator(1);
    simulator.SetLatency(100);
    simulator.AdvanceTime(1);
    simulator.SendPacket(1, 2, {9});
    EXPECT_EQ(CountDue(simulator, 1.05), 0);
    EXPECT_EQ(CountDue(simulator, 1.1), 1);
    EXPECT_EQ(CountDue(simulator, 2), 0) << "delivered once";

    // Fills the ring completely, so the packet sent next has to overwrite one.
    for (size_t count = 0; count < Simulator::kCapacity; ++count) simulator.SendPacket(1, 2, {9});
    simulator.SendPacket(3, 4, {7});
    simulator.AdvanceTime(5);
    // The pass starts after the slot to be filled next, and ends with the newest packet, which took the first one's.
    std::vector<std::pair<int, int>> delivered;
    while (const auto packet = simulator.ReceivePacket()) delivered.emplace_back(packet->from, packet->to);
    // Of kCapacity + 1 packets, one was overwritten and one lies in the slot that the pass leaves
    // out.
    ASSERT_EQ(delivered.size(), Simulator::kCapacity - 1);
    EXPECT_EQ(delivered.back(), std::pair(3, 4));
    EXPECT_EQ(std::ranges::count(delivered, std::pair(3, 4)), 1);

    for (int draw = 0; draw < 1000; ++draw) {
        const float value = simulator.RandomFloat(-2, 3);
        ASSERT_GE(value, -2);
        ASSERT_LT(value, 3);
    }
}

}  // namespace
}  // namespace qv::NetworkUtil
