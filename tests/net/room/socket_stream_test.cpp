/*
 * Writes values into a SocketStream and reads them back through the same object, so its two
 * positions are tested along with its bytes. Writes move wpos and reads move rpos; Length is what
 * lies between them, and Space is what is left behind wpos. A write that cannot fit returns false,
 * whereas a read past the written bytes throws DecodeError.
 */
#include <gmock/gmock.h>

#include "engine/base/decode_error.h"
#include "net/room/tcp/socket_stream.h"
#include "net/room/transport_test.h"

namespace qv {
namespace {

using testing::ElementsAre;

TEST(SocketStream, ValuesTravelBigEndianAndComeBackInOrder) {
    SocketStream stream;
    stream.WriteInt8(-2);
    stream.WriteUint16(0x1234);
    stream.WriteInt32(-3);
    stream.WriteUint64(0x0102'0304'0506'0708);
    stream.WriteFloat(1.5f);
    stream.WriteDouble(-0.25);
    stream.WriteString("aé");
    EXPECT_THAT(Bytes(stream.Data().begin(), stream.Data().begin() + 15),
                ElementsAre(0xFE, 0x12, 0x34, 0xFF, 0xFF, 0xFF, 0xFD, 1, 2, 3, 4, 5, 6, 7, 8));
    // The string takes four bytes of length and one byte per character, so "aé", three bytes in
    // UTF-8, adds 4 + 2 and the total is 33.
    EXPECT_EQ(stream.Length(), 1 + 2 + 4 + 8 + 4 + 8 + 4 + 2u);
    EXPECT_EQ(stream.Space(), SocketStream::kCapacity - stream.Length());

    EXPECT_EQ(stream.ReadInt8(), -2);
    EXPECT_EQ(stream.ReadUint16(), 0x1234);
    EXPECT_EQ(stream.ReadInt32(), -3);
    EXPECT_EQ(stream.ReadUint64(), 0x0102'0304'0506'0708u);
    EXPECT_EQ(stream.ReadFloat(), 1.5f);
    EXPECT_EQ(stream.ReadDouble(), -0.25);
    EXPECT_EQ(stream.ReadString(), "a?");
    EXPECT_EQ(stream.Length(), 0u);
    EXPECT_THROW(stream.ReadUint8(), DecodeError);
}

using SocketStreamTest = test::TransportTest;

TEST_F(SocketStreamTest, AWriteThatDoesNotFitIsRefusedWhole) {
    SocketStream stream;
    ASSERT_TRUE(stream.WriteBytes(Bytes(SocketStream::kCapacity - 3, 7)));
    // Three bytes are free behind wpos. The two skipped here stay occupied: if they were reused,
    // five would be free and the writes below would fit.
    stream.ReadSkip(2);
    // Each of these needs four bytes, the empty string too, for its length alone.
    for (const auto& write : std::initializer_list<std::function<bool()>>{
             [&] { return stream.WriteUint32(1); }, [&] { return stream.WriteString(""); },
             [&] { return stream.WriteBytes(Bytes(4)); }}) {
        EXPECT_FALSE(write());
        EXPECT_EQ(stream.rpos(), 2u);
        EXPECT_EQ(stream.wpos(), SocketStream::kCapacity - 3);
    }
    EXPECT_THAT(log.Text(), testing::HasSubstr("memorystream::WriteBytes: no free!"));
    EXPECT_TRUE(stream.WriteUint16(9) && stream.WriteUint8(8));
    EXPECT_EQ(stream.Space(), 0u);
    EXPECT_FALSE(stream.ReadEOF());
    stream.Done();
    EXPECT_TRUE(stream.ReadEOF());
    EXPECT_THROW(stream.ReadSkip(1), DecodeError);
}

TEST(SocketStream, ReadsStopAtTheWrittenBytes) {
    SocketStream stream;
    stream.WriteUint32(5);
    stream.WriteBytes(Bytes{'a', 'b'});
    // The first four bytes read as a length of 5 with only two bytes behind it. The failed read
    // must also give the length back, hence 6 unread bytes afterwards.
    EXPECT_THROW(stream.ReadString(), DecodeError);
    EXPECT_EQ(stream.Length(), 6u);
    EXPECT_THROW(stream.ReadBytes(7), DecodeError);
    EXPECT_THAT(stream.ToArray(), ElementsAre(0, 0, 0, 5, 'a', 'b'));
    EXPECT_THAT(stream.ReadBytes(4), ElementsAre(0, 0, 0, 5));
    EXPECT_THAT(stream.ToArray(), ElementsAre('a', 'b'));
}

TEST(SocketStream, ClearGivesBackInstalledStorageAndThePoolReusesStreams) {
    std::unique_ptr<SocketStream> stream = SocketStream::CreateObject();
    stream->SetData(Bytes(SocketStream::kCapacity + 10, 1));
    EXPECT_EQ(stream->Length(), SocketStream::kCapacity + 10);
    EXPECT_EQ(stream->ReadUint8(), 1);
    SocketStream* const first = stream.get();
    SocketStream::ReclaimObject(std::move(stream));

    std::unique_ptr<SocketStream> again = SocketStream::CreateObject();
    EXPECT_EQ(again.get(), first);
    // The storage of kCapacity + 10 bytes must not stay with the reused stream.
    EXPECT_EQ(again->Data().size(), SocketStream::kCapacity);
    EXPECT_EQ(again->wpos(), 0u);
    // `again` still holds the first stream, so this call must hand out another.
    EXPECT_NE(SocketStream::CreateObject().get(), first);
}

}  // namespace
}  // namespace qv
