/*
 * Compares the bits of the stream packets with layouts spelled out by hand. Expected bytes come
 * from Pack, which takes lists of values and widths; actual ones come from the writers through
 * Written or WrittenWithCopies, and Read turns bytes back into a packet. Because Pack shares no
 * code with the serializer, a mistake made alike in writing and reading still shows. Signed
 * numbers stand in the lists as they travel: shifted by an offset, or with the sign folded in for
 * small deltas.
 */
#include <gmock/gmock.h>

#include <random>

#include "net/stream/state/packet_serializer.h"

namespace qv {
namespace {

using namespace NetworkUtil;
using namespace PacketSerializer;

/// The expected wire, as values with their widths, packed without the code under test.
using Fields = std::vector<std::pair<uint64_t, int>>;

// Bits go out lowest first and fill each byte from its lowest bit, with no gap between fields or
// groups. The fields {1, 5} and {20, 5} give 0x81, 0x02: the first three bits of the 20 close the
// first byte and its last two open the second. Unused high bits of the last byte stay zero.
Bytes Pack(std::initializer_list<Fields> groups) {
    Bytes bytes;
    size_t position = 0;
    for (const Fields& fields : groups) {
        for (const auto& [value, width] : fields) {
            for (int bit = 0; bit < width; ++bit, ++position) {
                bytes.resize(position / 8 + 1);
                bytes.back() |= static_cast<uint8_t>((value >> bit & 1) << position % 8);
            }
        }
    }
    return bytes;
}

// Packet is deduced from the writer alone, so a test can give the packet as a braced list. The
// bytes are copied out because the buffer ends with the call.
template <class Packet>
Bytes Written(void (*write)(WriteStream&, const Packet&), const Packet& packet) {
    Bytes buffer(PySyncContants::MaxPacketSize);
    WriteStream stream;
    stream.Start(buffer);
    write(stream, packet);
    stream.Finish();
    return {stream.GetData().begin(), stream.GetData().end()};
}

/// The packet with its avatars written once aside and copied in, as the room server sends them.
Bytes WrittenWithCopies(const StateUpdatePacket& packet) {
    // Each avatar becomes bits before the stream exists, so those bits cannot depend on where it
    // will land. The packet passed to the writer below has an empty avatar list; they reach it
    // through the last argument alone.
    const std::vector<AvatarBits> avatars(packet.avatars.begin(), packet.avatars.end());
    Bytes buffer(PySyncContants::MaxPacketSize);
    WriteStream stream;
    stream.Start(buffer);
    WriteStateUpdatePacket(stream, {packet.header, {}, packet.bodies}, avatars);
    stream.Finish();
    return {stream.GetData().begin(), stream.GetData().end()};
}

StateUpdatePacket Read(const Bytes& bytes) {
    StateUpdatePacket packet;
    ReadStream stream(bytes);
    ReadStateUpdatePacket(stream, packet);
    return packet;
}

const PacketHeader kHeader{1, 2, 0x8000'0003, 600, 4, -2};
// The leading 0 in 8 bits is the kind of packet, where server info has 1. The last field is the
// header's -2 as the bit pattern of a float.
const Fields kHeaderFields{{0, 8}, {1, 16}, {2, 16}, {0x8000'0003, 32}, {600, 32}, {4, 16}, {0xC000'0000, 32}};
const SmallestThree kRotation{2, 11, 12, 13};
const Fields kRotationFields{{2, 2}, {11, 16}, {12, 16}, {13, 16}};
const QuantizedVector kPosition{1, -1, 268'435'455};
// x and z are sent plus 2^28 and y plus 2^26, each in 29 bits. The z here, 2^28 - 1, becomes 2^29
// - 1, the largest value that fits.
const Fields kPositionFields{{(1 << 28) + 1, 29}, {(1 << 26) - 1, 29}, {(1 << 29) - 1, 29}};

TEST(StatePacket, AnAvatarHasItsLayout) {
    const AvatarStateQuantized avatar{20, -5, kPosition, kRotation, 9, -1};
    // After the header comes the count of avatars, and at the end the count of bodies, 5 bits
    // each. The -5 is sent plus 2^31 and the speed of -1 plus 2^26.
    const Bytes wire = Pack({kHeaderFields,
                             {{1, 5}, {20, 5}, {0x7FFF'FFFB, 32}},
                             kPositionFields,
                             kRotationFields,
                             {{9, 8}, {(1 << 26) - 1, 27}, {0, 5}}});
    EXPECT_EQ(Written(WriteStateUpdatePacket, {kHeader, {avatar}, {}}), wire);
    EXPECT_EQ(WrittenWithCopies({kHeader, {avatar}, {}}), wire);
    EXPECT_EQ(Read(wire).header, kHeader);
    EXPECT_EQ(Read(wire).avatars, std::vector{avatar});
}

TEST(StatePacket, AvatarsWrittenOnceAndCopiedAreTheBitsOfTheirFields) {
    // Random fields put every bit of each copied word to the test, at every offset that a list of them reaches, and
    // the bodies behind them must start where they would.
    std::mt19937 random(7);
    const auto any = [&] { return static_cast<int32_t>(random()); };
    const BodyUpdate body{7, BodyCoding::Full, 0, {false, true, 21, false, kRotation, {kPosition}}};
    // An avatar takes 5 + 32 + 87 + 50 + 8 + 27 = 209 bits, one more than 26 bytes, so each starts
    // one bit further into its byte than the one before, and eight in a row meet every offset.
    for (const size_t count : {1, 2, 3, 19, 20}) {
        std::vector<AvatarStateQuantized> avatars;
        for (size_t index = 0; index < count; ++index) {
            avatars.push_back({static_cast<int32_t>(random() % 20),
                               any(),
                               {any(), any(), any()},
                               {static_cast<uint8_t>(random() % 4), static_cast<uint16_t>(random()),
                                static_cast<uint16_t>(random()), static_cast<uint16_t>(random())},
                               static_cast<uint8_t>(random()),
                               any()});
        }
        const StateUpdatePacket packet{kHeader, avatars, {body, body}};
        const Bytes wire = Written(WriteStateUpdatePacket, packet);
        EXPECT_EQ(WrittenWithCopies(packet), wire) << count;
    }
}

TEST(StatePacket, EachCodingOfABodyHasItsLayout) {
    // A vector of small components, then small, medium and large ones at their limits.
    const RigidBodyStateDelta delta{
        .position = {-16, 527, -536'870'911}, .linear_velocity = {0, -1, 1}, .angular_velocity = {16, -527, 527}};
    // The velocities come first, linear then angular, and the position last. A vector of small
    // components is a 1 bit and 5 bits for each, with the sign folded in: 0, -1, 1 become 0, 1, 2.
    // Otherwise a 0 bit leads and each component has its own prefix: 1 for 5 bits, 0 1 for 10 bits
    // holding the folded value less 31, 0 0 for the value plus an offset. So 16 folds to 32 and is
    // sent as 1, -527 folds to 1053 and is sent as 1022, while 527, folded to 1054, already takes
    // the long form.
    const Fields deltaFields{{1, 1},
                             {0, 5},
                             {1, 5},
                             {2, 5},
                             {0, 1},
                             {0b10, 2},
                             {1, 10},
                             {0b10, 2},
                             {1022, 10},
                             {0, 2},
                             {4'194'303 + 527, 23},
                             {0, 1},
                             {1, 1},
                             {31, 5},
                             {0, 2},
                             {536'870'911 + 527, 30},
                             {0, 2},
                             {0, 30}};
    // Each is sent plus 2^21 in 22 bits, so the first and third are the two ends of the range.
    const Fields velocityFields{
        {0, 22}, {1 << 21, 22}, {(1 << 22) - 1, 22}, {(1 << 21) + 1, 22}, {(1 << 21) + 2, 22}, {(1 << 21) + 3, 22}};
    const auto state = [](bool active, SmallestThree rotation, QuantizedMotion motion) {
        return RigidBodyState{active, true, 21, false, rotation, motion};
    };
    const auto wire = [](bool notChanged, const Fields& a, const Fields& b = {}, const Fields& c = {},
                         const Fields& d = {}) {
        const Fields common{{0, 5}, {1, 5}, {0x8000'0007, 32}, {21, 5}, {0, 1}, {notChanged, 1}, {1, 1}};
        return Pack({kHeaderFields, common, a, b, c, d});
    };
    using enum BodyCoding;
    // Unless nothing changed, the coding is a run of bits that stops at its first 1: 1 for
    // PerfectPrediction, 0 1 for PredictionDelta, 0 0 1 for Delta, and 0 0 0 for Full, the one
    // without a baseline. The active bit is sent for the last three; NotChanged reads back as
    // inactive and PerfectPrediction as active. In Full, velocities follow only for an active
    // body.
    const std::pair<BodyUpdate, Bytes> cases[] = {
        {{7, NotChanged, 99, state(false, {}, {})}, wire(true, {{99, 16}})},
        {{7, PerfectPrediction, 99, state(true, kRotation, {})}, wire(false, {{1, 1}, {99, 16}}, kRotationFields)},
        {{7, PredictionDelta, 99, state(true, kRotation, {}), delta},
         wire(false, {{0b10, 2}, {99, 16}, {1, 1}}, deltaFields, kRotationFields)},
        {{7, Delta, 99, state(false, kRotation, {}), delta},
         wire(false, {{0b100, 3}, {99, 16}, {0, 1}}, deltaFields, kRotationFields)},
        {{7, Full, 0, state(false, kRotation, {kPosition})},
         wire(false, {{0, 3}, {0, 1}}, kPositionFields, kRotationFields)},
        {{7, Full, 0, state(true, kRotation, {kPosition, {-2'097'152, 0, 2'097'151}, {1, 2, 3}})},
         wire(false, {{0, 3}, {1, 1}}, kPositionFields, kRotationFields, velocityFields)},
    };
    for (const auto& [body, bytes] : cases) {
        SCOPED_TRACE(static_cast<int>(body.coding));
        EXPECT_EQ(Written(WriteStateUpdatePacket, {kHeader, {}, {body}}), bytes);
        const BodyUpdate read = Read(bytes).bodies.at(0);
        EXPECT_EQ(std::tie(read.cubeId, read.coding, read.baselineSequence, read.state, read.delta),
                  std::tie(body.cubeId, body.coding, body.baselineSequence, body.state, body.delta));
        EXPECT_TRUE(read.state.isKinematic);
    }
}

TEST(StatePacket, CountsAndIndexesBeyondTheirTablesAreRefused) {
    // These 3200 bytes of zeros behind each bad value make sure that the value is refused, not a
    // lack of data.
    const Fields plenty(400, {0, 64});
    // Each is one past its limit: 22 avatars, an avatar with index 21, 27 bodies, a body with
    // authority index 22.
    const Fields cases[] = {{{22, 5}}, {{1, 5}, {21, 5}}, {{0, 5}, {27, 5}}, {{0, 5}, {1, 5}, {0, 32}, {22, 5}}};
    for (const Fields& fields : cases) {
        EXPECT_THROW(Read(Pack({kHeaderFields, fields, plenty})), SerializeException);
    }
}

TEST(StatePacket, TheLargestPacketIsRefusedAtEveryCutAndSurvivesCorruption) {
    const QuantizedVector large{100'000, -100'000, 100'000};
    const BodyUpdate body{.coding = BodyCoding::Delta, .delta = {large, large, large}};
    const Bytes bytes =
        Written(WriteStateUpdatePacket, {kHeader, std::vector<AvatarStateQuantized>(21), std::vector(26, body)});
    // Every delta component takes its long form, so a body has 359 bits and the packet 152 + 5 +
    // 21 * 209 + 5 + 26 * 359 = 13,885. That is 1735 bytes and 5 bits, so even losing just the
    // last byte loses data and must throw.
    EXPECT_EQ(bytes.size(), 1736u);
    EXPECT_EQ(Read(bytes).bodies.size(), 26u);

    std::mt19937 random(1);
    for (ptrdiff_t size = 0; size < std::ssize(bytes); ++size) {
        ASSERT_THROW(Read({bytes.begin(), bytes.begin() + size}), SerializeException);
        Bytes corrupt = bytes;
        corrupt[static_cast<size_t>(size)] = static_cast<uint8_t>(random());
        try {
            for (const BodyUpdate& read : Read(corrupt).bodies) {
                ASSERT_LT(read.state.authorityIndex, PySyncContants::MaxAuthority);
            }
        } catch (const SerializeException&) {
            // Refusing it is as good.
        }
    }
}

TEST(ServerInfoPacket, CarriesTheConnectedSlots) {
    ServerInfoPacket slots;
    // 8 bits of kind and a clear bit for each of 21 slots make 29 bits, hence four bytes.
    EXPECT_THAT(Written(WriteServerInfoPacket, slots), testing::ElementsAre(1, 0, 0, 0));

    slots[1] = {true, 0x1122'3344'5566'7788, "玩a"};
    // Slot 0 is clear and slot 1 set. The name starts on a whole byte, so 6 zero bits fill 8 + 2 +
    // 64 = 74 up to 80; then come a count of 16-bit units and the units themselves. The last 19
    // bits are the remaining slots.
    const Bytes wire =
        Pack({{{1, 8}, {0b10, 2}, {0x1122'3344'5566'7788, 64}, {0, 6}, {2, 8}, {0x73A9, 16}, {'a', 16}, {0, 19}}});
    EXPECT_EQ(Written(WriteServerInfoPacket, slots), wire);

    ServerInfoPacket read;
    // A slot that arrives as not connected loses only its flag: the old number and name stay.
    read[2] = {true, 5, "gone"};
    ReadStream stream(wire);
    ReadServerInfoPacket(stream, read);
    EXPECT_EQ(read[1], slots[1]);
    EXPECT_EQ(read[2], (ClientSlot{false, 5, "gone"}));
}

}  // namespace
}  // namespace qv
