/*
 * Pins down the byte layout of RecyclableByteBuffer, its handling of short or malformed input, the
 * byte reversals of ByteConvert and the reuse of packages by PackagePool. A buffer has one
 * position for reading and writing, so the tests call Reset between writing a message and reading
 * it back. The pool is shared by the whole process, so its test empties it first.
 */
#include <gtest/gtest.h>

#include "engine/base/decode_error.h"
#include "net/room/byte_convert.h"
#include "net/room/package_pool.h"
#include "net/room/recyclable_byte_buffer.h"

namespace qv {
namespace {

TEST(ByteBuffer, WritesAndReadsBigEndian) {
    RecyclableByteBuffer buffer;
    buffer.Write(int32_t{1});
    buffer.Write(int16_t{-2});
    buffer.Write("abc");
    // The text "null" is written as an empty string, just a length of zero, and so reads back as
    // "".
    buffer.Write("null");
    buffer.Write(Vector2(1, -2));
    // This is 2^64 - 2, whose bits read as a signed number give the -2 expected below.
    buffer.WriteUInt64FromString("18446744073709551614");
    buffer.Write(uint16_t{0xFFFF});
    EXPECT_EQ(buffer.ToBytes(),
              (Bytes{0, 0,    0, 1, 0xFF, 0xFE, 0,    3,    'a',  'b',  'c',  0,    0,    0x3F, 0x80, 0,
                     0, 0xC0, 0, 0, 0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF}));
    buffer.Reset();
    EXPECT_EQ(buffer.ReadInt32(), 1);
    EXPECT_EQ(buffer.ReadInt16(), -2);
    EXPECT_EQ(buffer.ReadString(), "abc");
    EXPECT_EQ(buffer.ReadString(), "");
    EXPECT_EQ(buffer.ReadVector2(), Vector3(1, -2, 0));
    EXPECT_EQ(buffer.ReadInt64ToString(), "-2");
    // The two names are the reverse of what they return: the same byte 0xFF is 255 from ReadInt8
    // and -1 from ReadUInt8.
    EXPECT_EQ(buffer.ReadInt8(), 255);
    EXPECT_EQ(buffer.ReadUInt8(), -1);
    EXPECT_THROW(buffer.ReadInt8(), DecodeError);
}

TEST(ByteBuffer, IsRewoundAndPatchedWithoutLeakingTheLastMessage) {
    RecyclableByteBuffer buffer;
    buffer.Write(Bytes(10, 9));
    buffer.Reset();
    buffer.Write(uint16_t{0});
    buffer.Write(uint8_t{7});
    const int64_t end = buffer.GetPosition();
    // Goes from 3 back to 0 to fill in the length left open above. The position then has to return
    // to the end before the bytes are taken.
    buffer.Seek(-3, SeekOrigin::Current);
    buffer.Write(uint16_t{1});
    buffer.SetPosition(end);
    EXPECT_EQ(buffer.ToBytes(), (Bytes{0, 1, 7}));

    buffer.Reset();
    buffer.SetBytes(Bytes{5});
    // Asking for 100 bytes yields the three there are. SetBytes replaced the first one alone, so 1
    // and 7 are still those of the message before.
    EXPECT_EQ(buffer.ReadBytes(100), (Bytes{5, 1, 7}));
}

TEST(ByteBuffer, BadInputNeitherOverrunsNorWritesHalfAValue) {
    // A positive length beyond the end is cut to what is left: 5 is announced and two bytes come
    // back.
    EXPECT_EQ(RecyclableByteBuffer(Bytes{0, 5, 'a', 'b'}).ReadString(), "ab");
    EXPECT_EQ(RecyclableByteBuffer(Bytes{0x7F, 0xFF, 0xFF, 0xFF, 1}).ReadBytes(), Bytes{1});
    // These four bytes are a length of -1, which is refused instead of cut.
    EXPECT_THROW(RecyclableByteBuffer(Bytes{0xFF, 0xFF, 0xFF, 0xFF}).ReadBytes(), DecodeError);
    // Three floats need 12 bytes, one more than there are.
    EXPECT_THROW(RecyclableByteBuffer(Bytes(11)).ReadVector3(), DecodeError);
    for (const SeekOrigin origin : {SeekOrigin::Begin, SeekOrigin::Current, SeekOrigin::End}) {
        RecyclableByteBuffer seeking(Bytes(4));
        // Five back from either end of four bytes, or from the start where a new buffer stands, is
        // before the first byte.
        EXPECT_THROW(seeking.Seek(-5, origin), std::out_of_range);
        EXPECT_EQ(seeking.ReadInt8(), 0) << "the place is kept";
    }

    RecyclableByteBuffer buffer;
    // The last text is 2^63, one more than an int64_t holds.
    for (const char* text : {"", "12x", "9223372036854775808"}) {
        EXPECT_THROW(buffer.WriteInt64FromString(text), DecodeError) << text;
    }
    // The length prefix has 16 bits, so 65,535 is the longest string. The check comes before the
    // prefix is written, which is why the length below is still zero.
    EXPECT_THROW(buffer.Write(std::string(65'536, 'x')), std::length_error);
    EXPECT_EQ(buffer.Length(), 0u);
}

TEST(ByteConvert, ReversesInPlaceOnlyWhatIsLongEnough) {
    Bytes bytes{1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(ByteConvert::ReverseBytes4(bytes).data(), bytes.data());
    EXPECT_EQ(bytes, (Bytes{4, 3, 2, 1, 5, 6, 7, 8, 9}));
    // Works on what the call before left: 4 3 2 1 5 6 7 8 turns round as a whole, and the ninth
    // byte stays.
    ByteConvert::ReverseBytes8(bytes);
    EXPECT_EQ(bytes, (Bytes{8, 7, 6, 5, 1, 2, 3, 4, 9}));
    ByteConvert::ReverseBytes2(bytes);
    EXPECT_EQ(bytes, (Bytes{7, 8, 6, 5, 1, 2, 3, 4, 9}));

    Bytes exactly{1, 2, 3, 4};
    ByteConvert::ReverseBytes4(exactly);
    EXPECT_EQ(exactly, (Bytes{4, 3, 2, 1}));

    Bytes three{1, 2, 3};
    // Three bytes are too few for either call, so both leave them as they are.
    ByteConvert::ReverseBytes4(three);
    ByteConvert::ReverseBytes8(three);
    EXPECT_EQ(three, (Bytes{1, 2, 3}));

    EXPECT_EQ(ByteConvert::ReverseBytes(uint16_t{0x0102}), 0x0201);
    EXPECT_EQ(ByteConvert::ReverseBytes(int32_t{1}), 0x01000000);
    EXPECT_EQ(ByteConvert::ReverseBytes(uint64_t{0xFF}), 0xFF00000000000000u);
    EXPECT_EQ(ByteConvert::ReverseBytes(int64_t{-2}), static_cast<int64_t>(0xFEFF'FFFF'FFFF'FFFFu));
}

TEST(ByteBuffer, RefusesEveryUseOnceClosed) {
    RecyclableByteBuffer buffer(Bytes{1, 2});
    buffer.Close();
    EXPECT_THROW(buffer.ReadInt8(), std::logic_error);
    EXPECT_THROW(buffer.Write(uint8_t{1}), std::logic_error);
    EXPECT_THROW(buffer.Reset(), std::logic_error);
    EXPECT_THROW(buffer.ToBytes(), std::logic_error);
    EXPECT_EQ(buffer.Length(), 0u) << "the storage has been given back";
}

TEST(PackagePool, GivesBackTheLastReleasedPackageWithoutItsData) {
    while (PackagePool::Count() > 0) PackagePool::Get();
    const Package fresh = PackagePool::Get();
    EXPECT_FALSE(fresh.isData);
    EXPECT_EQ(fresh.msgId, 0);
    EXPECT_TRUE(fresh.data.empty());

    Package sent = Package::Message(7, Bytes{1, 2}, 9);
    Package event = Package::Event(ConnectStatus::Disconnected);
    PackagePool::Release(std::move(sent));
    PackagePool::Release(std::move(event));
    EXPECT_EQ(PackagePool::Count(), 2u);
    // The event was released last and so comes out first.
    EXPECT_EQ(PackagePool::Get().connect, ConnectStatus::Disconnected);
    const Package message = PackagePool::Get();
    EXPECT_TRUE(message.isData);
    EXPECT_EQ(message.msgId, 7);
    EXPECT_EQ(message.conv, 9u);
    // Release drops the bytes, while the id and conv of the earlier use are still there.
    EXPECT_TRUE(message.data.empty());
    // A message drawn from the pool is a message, whatever the package was before.
    PackagePool::Release(Package::Event(ConnectStatus::Closed));
    // The event just released is drawn here, so Message has to set isData itself.
    EXPECT_TRUE(Package::Message(1, {}).isData);
}

}  // namespace
}  // namespace qv
