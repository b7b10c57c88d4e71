/*
 * Pins the bytes that stored records and enumerations take in MessagePack, and what reading them
 * accepts or refuses. Expected bytes are spelled as hex: what Encode gives is compared through
 * Hex, and FromHex feeds Decode. Where the length matters, ReadWithLength goes through a Reader
 * instead and also returns the position where it stopped. Refusals are checked by the text that
 * DecodeErrorOf gives.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/scene_format/enums/avatar_enums.h"
#include "core/scene_format/enums/physics_enums.h"
#include "core/scene_format/hex.h"
#include "core/scene_format/records/index_records.h"
#include "core/scene_format/records/message_records.h"
#include "core/scene_format/records/script_records.h"
#include "core/scene_format/records/union_mesh_records.h"

namespace qv {
namespace {

using msgpack::Decode;
using msgpack::Encode;
using testing::HasSubstr;

/// The record at the start of `bytes`, and how many bytes it took.
template <class T>
std::pair<T, size_t> ReadWithLength(const Bytes& bytes) {
    msgpack::Reader reader(bytes);
    T record = msgpack::Read<T>(reader);
    return {std::move(record), reader.Position()};
}

TEST(StoredRecords, RecordsAreArraysOfTheirFieldsAndAbsentOnesAreNil) {
    EXPECT_EQ(Hex(Encode(std::optional<LuaValueBaseData>())), "c0");
    // The 01 after the nil belongs to no record; a length of 1 shows that the reader stops before
    // it.
    const auto [none, noneLength] = ReadWithLength<std::optional<LuaValueBaseData>>(FromHex("c0 01"));
    EXPECT_FALSE(none);
    EXPECT_EQ(noneLength, 1u);

    // Seven fields make the array header 97. 200 is past 127, the largest positive integer that
    // fits in one byte, so c8 takes the prefix cc.
    EXPECT_EQ(Hex(Encode(LogMsg{.guid = 3, .line = 200})), "97 c0 c0 03 c0 00 cc c8 00");
    EXPECT_EQ(Hex(Encode(SC_SyncTestLogMsg{.logMsgs = std::vector<LogMsg>{}})), "91 90");
    EXPECT_EQ(Hex(Encode(SC_SyncTestLogMsg{})), "91 c0");
    EXPECT_EQ(Hex(Encode(SyncUnionMeshOperation{SyncUnionMeshOperationType::UnionOperation, std::nullopt, 5})),
              "93 02 c0 05");

    // The identity, column by column, with no part saved and no GUID.
    const Bytes part = Encode(UnionMeshPartInfo{.tranform = Matrix4x4::Identity(), .Guid = -1});
    // The record's header and its nil take one byte each, the matrix 3 for its own header and 16 *
    // 5 for its floats, which is 83, and the last two fields one each: 87 in all.
    ASSERT_EQ(part.size(), 1u + 1 + 83 + 1 + 1);
    EXPECT_EQ(Hex(ByteView(part).first(5)), "94 c0 dc 00 10");
    // The floats start at byte 5 and take 5 bytes each, so element 5, the second on the diagonal,
    // lies at 5 + 25 = 30.
    for (const size_t one : {0, 5, 10, 15}) EXPECT_EQ(Hex(ByteView(part).subspan(5 + 5 * one, 5)), "ca 3f 80 00 00");
    EXPECT_EQ(Hex(ByteView(part).subspan(10, 5)), "ca 00 00 00 00");
    EXPECT_EQ(Hex(ByteView(part).last(2)), "00 ff");
}

TEST(StoredRecords, ShortArraysGiveZerosLongOnesAreSkippedWholeAndNilIsNoValue) {
    const auto [named, namedLength] = ReadWithLength<ResourceImport::FileInfo>(FromHex("91 a1 61"));
    EXPECT_EQ(named.Name, "a");
    EXPECT_EQ(named.assetType, 0);
    EXPECT_EQ(named.Md5, std::nullopt);
    EXPECT_EQ(namedLength, 3u);

    const auto stored = Decode<StoreLocal::TStoreLocalInfo>(FromHex("90"));
    EXPECT_EQ(stored.storeLocalTime, std::nullopt);
    EXPECT_EQ(stored.storeLocalRankParam, 0u);

    // Two extra elements, a map and an array holding an array, belong to the record's length.
    const Bytes extras = FromHex("95 a1 62 07 a1 63 81 01 02 92 91 01 c0 ff");
    const auto [file, fileLength] = ReadWithLength<ResourceImport::FileInfo>(extras);
    EXPECT_EQ(file.Name, "b");
    EXPECT_EQ(file.assetType, 7);
    EXPECT_EQ(file.Md5, "c");
    // The last byte, ff, lies behind the record: of 14 bytes, 13 are taken.
    EXPECT_EQ(fileLength, extras.size() - 1);

    EXPECT_THAT(DecodeErrorOf([] { Decode<ChangedEntity>(FromHex("c0")); }),
                HasSubstr("typecode is null, struct not supported"));
    // A rank is unsigned, and a float takes no float 64.
    EXPECT_FALSE(DecodeErrorOf([] { Decode<StoreLocal::TStoreLocalInfo>(FromHex("93 c0 c0 ff")); }).empty());
    EXPECT_FALSE(
        DecodeErrorOf([] { Decode<LuaScrptInfo>(FromHex("94 00 00 c0 cb 00 00 00 00 00 00 00 00")); }).empty());
    // An integer does go into a float: cd 01 00 is 256 in 16 bits.
    EXPECT_EQ(Decode<LuaScrptInfo>(FromHex("94 00 00 c0 cd 01 00")).elapsedtime, 256.0f);
}

TEST(StoredRecords, EnumerationsAreShortestIntegersUpTo32BitsAndReadAsTheyAre) {
    EXPECT_EQ(Hex(Encode(FrameWorkType::INVALID)), "cd 03 e7");
    EXPECT_EQ(Hex(Encode(FrameWorkType::PlayerUI)), "64");
    EXPECT_EQ(Hex(Encode(ActionState::Tpos)), "ff");
    EXPECT_EQ(Hex(Encode(PhysicMatType::None)), "ff");
    EXPECT_EQ(Hex(Encode(LanguageType::cht)), "29");
    EXPECT_EQ(Decode<LanguageType>(FromHex("29")), LanguageType::cht);
    EXPECT_EQ(Decode<ActionState>(FromHex("d0 80")), ActionState{-128});
    EXPECT_EQ(Decode<FrameWorkType>(FromHex("cd 03 e7")), FrameWorkType::INVALID);
    EXPECT_EQ(Decode<GotreeChangeStatus>(FromHex("07")), GotreeChangeStatus{7});

    EXPECT_EQ(DecodeErrorOf([] { Decode<FrameWorkType>(FromHex("c0")); }), "code is invalid. code:192 format:nil");
    // The value 1 would fit, but the code d3, which is 211 and marks a 64-bit integer, is refused
    // whatever value follows.
    EXPECT_THAT(DecodeErrorOf([] { Decode<FrameWorkType>(FromHex("d3 00 00 00 00 00 00 00 01")); }),
                HasSubstr("code is invalid. code:211"));
    // 0x80000000 is 2147483648, one more than a signed 32-bit integer holds.
    EXPECT_THAT(DecodeErrorOf([] { Decode<FrameWorkType>(FromHex("ce 80 00 00 00")); }), HasSubstr("overflow"));
}

}  // namespace
}  // namespace qv
