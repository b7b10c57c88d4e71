/*
 * Checks the MessagePack reader and writer at the level of single values and of records, and the
 * LZ4 framing around them. Cases feed short hex inputs to Decode, Reader or UnwrapLz4 and compare
 * the value, the error text or the bytes written back. Sample is the record shared by the record
 * cases, chosen to have a gap, an unstored member and a hook. The last case works on a real
 * temporary file and also watches how much buffer and memory the unpacking asks for.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "core/scene_format/hex.h"
#include "core/scene_format/msgpack/lz4_frame.h"
#include "core/scene_format/msgpack/map_codec.h"
#include "core/scene_format/records/effect_values.h"
#include "core/scene_format/records/message_records.h"
#include "core/scene_format/records/union_mesh_records.h"
#include "engine/io/files.h"
#include "engine/math/quaternion.h"

namespace qv::msgpack {
namespace {

using testing::HasSubstr;
using testing::StartsWith;

template <class T>
std::string ErrorReading(std::string_view hex) {
    // Gives the error text, or an empty string if reading succeeds, which is what the comparisons
    // with "" rely on.
    return DecodeErrorOf([&] { Decode<T>(FromHex(hex)); });
}

// The array positions are first, a gap, text and rotation. The defaults differ from zero so that a
// case can tell a member that was left alone from one that was read as missing.
struct Sample {
    int32_t first = 7;
    OptionalString text = "default";
    Quaternion rotation;
    int32_t notStored = 9;
    bool sawHook = false;

    void OnAfterDeserialize() { sawHook = true; }
    QV_FIELDS(first, kGap, text, rotation)
};

TEST(MsgPack, NumbersAreAcceptedOnlyUpToTheirOwnWidth) {
    EXPECT_EQ(Decode<int16_t>(FromHex("d1 80 00")), -32768);
    EXPECT_EQ(Decode<int16_t>(FromHex("cd 7f ff")), 32767);
    // Hex 8000 is 32768, one more than an int16_t holds. The form is accepted and the value is
    // not, unlike in the next line, where the 32-bit form is refused although its value is 1.
    EXPECT_THAT(ErrorReading<int16_t>("cd 80 00"), HasSubstr("overflow"));
    EXPECT_EQ(ErrorReading<int16_t>("d2 00 00 00 01"), "code is invalid. code:210 format:int 32");
    EXPECT_THAT(ErrorReading<int32_t>("ce 80 00 00 00"), HasSubstr("overflow"));
    EXPECT_THAT(ErrorReading<int64_t>("cf 80 00 00 00 00 00 00 00"), HasSubstr("overflow"));
    EXPECT_EQ(Decode<uint64_t>(FromHex("cf ff ff ff ff ff ff ff ff")), UINT64_MAX);
    EXPECT_EQ(ErrorReading<uint32_t>("ff"), "code is invalid. code:255 format:negative fixint");
    EXPECT_EQ(ErrorReading<uint8_t>("cd 00 01"), "code is invalid. code:205 format:uint 16");
    EXPECT_EQ(Decode<float>(FromHex("d0 80")), -128.0f);
    // A double is not narrowed to a float, but the next line shows a float being widened to a
    // double.
    EXPECT_EQ(ErrorReading<float>("cb 00 00 00 00 00 00 00 00"), "code is invalid. code:203 format:float 64");
    EXPECT_EQ(Decode<double>(FromHex("ca 3f c0 00 00")), 1.5);
    EXPECT_EQ(ErrorReading<bool>("01"), "code is invalid. code:1 format:positive fixint");
    EXPECT_EQ(static_cast<int>(Decode<GotreeChangeStatus>(FromHex("07"))), 7);
    EXPECT_EQ(ErrorReading<FrameWorkType>("c0"), "code is invalid. code:192 format:nil");
    // The fixed forms fit every width, but a negative one is no unsigned number.
    EXPECT_EQ(Decode<int8_t>(FromHex("7f")), 127);
    EXPECT_EQ(Decode<int8_t>(FromHex("e0")), -32);
    EXPECT_EQ(Decode<uint8_t>(FromHex("7f")), 127);
    EXPECT_EQ(ErrorReading<uint8_t>("e0"), "code is invalid. code:224 format:negative fixint");
    EXPECT_EQ(Decode<float>(FromHex("ca 3f c0 00 00")), 1.5f);
    EXPECT_EQ(ErrorReading<float>("ca 3f c0 00"), "MessagePack data ends inside a value");
    EXPECT_EQ(ErrorReading<std::vector<int>>("93 01 02"), "MessagePack data ends inside a value");
}

TEST(MsgPack, HostileCountsAndNestingCostNothing) {
    // The header announces 4294967295 elements and one byte follows, so reading must end in an
    // error.
    EXPECT_NE(ErrorReading<std::vector<LogMsg>>("dd ff ff ff ff 90"), "");
    EXPECT_NE(ErrorReading<std::string>("db ff ff ff ff 41"), "");
    // The map holds the key A twice; a repeated key is an error, not an overwrite.
    EXPECT_NE((ErrorReading<OrderedMap<std::string, int>>("82 a1 41 01 a1 41 02")), "");

    // A million arrays of one element, each inside the last, with nothing in the innermost.
    // Skipping has to report the missing value as an ordinary error, and a skip that called itself
    // for each level could run out of stack first. The nil added below completes the value.
    Bytes nested(1'000'000, 0x91);
    EXPECT_THROW(Reader(nested).Skip(), DecodeError);
    nested.push_back(0xc0);
    Reader reader(nested);
    reader.Skip();
    EXPECT_TRUE(reader.AtEnd());
}

TEST(MsgPack, AnEmptyMapOrArrayMayBeTheLastValue) {
    // Alone, inside another, and in each of the three widths of a count.
    for (const char* hex :
         {"80", "90", "81 a1 61 80", "91 90", "92 01 80", "de 00 00", "dc 00 00", "df 00 00 00 00", "dd 00 00 00 00"}) {
        // An empty container needs no byte after its header, so a check that demands one more byte
        // for a count of 0 would refuse these inputs.
        const Bytes bytes = FromHex(hex);
        Reader reader(bytes);
        EXPECT_NO_THROW(reader.Skip()) << hex;
        EXPECT_TRUE(reader.AtEnd()) << hex;
    }
    EXPECT_TRUE((Decode<OrderedMap<std::string, int>>(FromHex("80")).Empty()));
    EXPECT_TRUE(Decode<std::vector<int>>(FromHex("90")).empty());
    const auto nested = Decode<OrderedMap<std::string, std::vector<int>>>(FromHex("81 a1 61 90"));
    ASSERT_NE(nested.Find("a"), nullptr);
    EXPECT_TRUE(nested.Find("a")->empty());
}

TEST(MsgPackRecord, AShortArrayGivesZerosInPlaceOfDefaults) {
    // The empty array replaces the defaults: 7 becomes 0, "default" becomes absent, and the
    // rotation is all zeros, not the identity. notStored keeps its 9 as it has no position, and
    // the hook runs although nothing was read.
    const auto sample = Decode<Sample>(FromHex("90"));
    EXPECT_EQ(sample.first, 0);
    EXPECT_EQ(sample.text, std::nullopt);
    EXPECT_EQ(sample.rotation, Quaternion(0, 0, 0, 0));
    EXPECT_EQ(sample.notStored, 9);
    EXPECT_TRUE(sample.sawHook);
}

TEST(MsgPackRecord, GapsAndExtraElementsAreSkippedAndEveryTruncationFails) {
    // Six elements for four positions: 5, an array in the gap, an empty string, a rotation with
    // just its x of 2, then two surplus values, a map with an extension inside and a binary.
    const Bytes bytes = FromHex("96 05 92 a1 78 c3 a0 91 02 81 01 d5 07 00 00 c4 02 01 02");
    Reader reader(bytes);
    const auto sample = Read<Sample>(reader);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(sample.first, 5);
    EXPECT_EQ(sample.text, "");
    EXPECT_EQ(sample.rotation, Quaternion(2, 0, 0, 0));
    // Written back, the array has four elements: the gap is a nil, the rotation has all its
    // components, and the surplus is gone.
    EXPECT_THAT(Hex(Encode(sample)), StartsWith("94 05 c0 a0 94 ca 40 00 00 00"));

    // Cuts inside the gap or the surplus must fail too, although their contents are never used.
    for (size_t size = 0; size < bytes.size(); ++size) {
        EXPECT_THROW(Decode<Sample>(ByteView(bytes).first(size)), DecodeError) << size;
    }
}

TEST(MsgPackRecord, MembersOfKnownTypesReadAsTheTypeErasedFieldsDo) {
    /// What a read gives: the values and where it stopped, or the error.
    const auto outcome = [](ByteView bytes, auto read) {
        Sample sample;
        Reader reader(bytes);
        try {
            read(reader, sample);
        } catch (const DecodeError& error) {
            return std::string("error ") + error.what();
        }
        // The position is part of the result, so two readers that agree on the values but stop at
        // different bytes still count as different.
        return fmt::format("{} {} {} {} at {}", sample.first, sample.text.value_or("(none)"), sample.rotation.x,
                           sample.rotation.w, reader.Position());
    };
    const auto erased = [](Reader& reader, Sample& sample) { Read(reader, sample); };
    const auto typed = [](Reader& reader, Sample& sample) {
        // Repeats the order of QV_FIELDS by hand, gap included; a change to Sample's list has to
        // be made here as well.
        ReadMembers(reader, kNilRecordError, sample.first, kGap, sample.text, sample.rotation);
    };
    const Bytes longest = FromHex("96 05 92 a1 78 c3 a0 91 02 81 01 d5 07 00 00 c4 02 01 02");
    std::vector<Bytes> inputs = {FromHex("c0"),       FromHex("90"),          FromHex("91 7f"),
                                 FromHex("92 e0 c0"), FromHex("93 01 c0 c0"), FromHex("94 01 c0 a1 41 94 01 02 03 04"),
                                 FromHex("91 c0"),    FromHex("92 01 91")};
    // Adds each cut of the long input, from no bytes to all of them, so that errors are compared
    // as well as values.
    for (size_t size = 0; size <= longest.size(); ++size) inputs.emplace_back(longest.begin(), longest.begin() + size);
    for (const Bytes& input : inputs) EXPECT_EQ(outcome(input, typed), outcome(input, erased)) << Hex(input);
}

TEST(MsgPackRecord, NilIsARecordOnlyWhereItMayBeAbsent) {
    EXPECT_EQ(ErrorReading<TrailWidth>("c0"), "typecode is null, struct not supported");
    EXPECT_EQ(ErrorReading<Vector3>("c0"), "typecode is null, struct not supported");
    EXPECT_FALSE(Decode<std::optional<Sample>>(FromHex("c0")));
    // An absent list is written as nil and an empty one as an empty array, so the two stay
    // distinct.
    EXPECT_EQ(Hex(Encode(SC_SyncTestLogMsg{})), "91 c0");
    EXPECT_EQ(Hex(Encode(SC_SyncTestLogMsg{std::vector<LogMsg>{}})), "91 90");
    EXPECT_EQ(Hex(Encode(SyncUnionMeshOperation{SyncUnionMeshOperationType::UnionOperation, {}, 5})), "93 02 c0 05");
}

TEST(MsgPackRecord, MatricesGoByColumnAndCurvesStoreThePostWrapModeFirst) {
    // Fifteen of sixteen elements, with element i in column i / 4 and row i % 4. The 5 is element
    // 12, which is column 3 and row 0; the missing sixteenth, at row 3 and column 3, reads as 0.
    const auto part = Decode<UnionMeshPartInfo>(FromHex("92 c0 9f 01 00 00 00 00 01 00 00 00 00 01 00 05 06 07"));
    EXPECT_EQ(part.tranform(0, 3), 5);
    EXPECT_EQ(part.tranform(2, 3), 7);
    EXPECT_EQ(part.tranform(3, 3), 0);

    // After the keys come 02 and 04: the first is the post wrap mode, Loop, and the second the pre
    // wrap mode, PingPong.
    const auto width = Decode<TrailWidth>(FromHex("93 01 00 93 91 94 01 02 03 04 02 04"));
    EXPECT_EQ(width.Curve->postWrapMode, WrapMode::Loop);
    EXPECT_EQ(width.Curve->preWrapMode, WrapMode::PingPong);
    EXPECT_THAT(width.Curve->Keys(), testing::ElementsAre(CurveKey{1, 2, 3, 4}));
    EXPECT_EQ(Hex(Encode(width.Curve)), "93 91 94 ca 3f 80 00 00 ca 40 00 00 00 ca 40 40 00 00 ca 40 80 00 00 02 04");
}

TEST(Lz4Frame, OnlyBodiesOf64BytesOrMoreAreCompressed) {
    const Bytes small(63, 1), large(64, 1);
    EXPECT_EQ(WrapLz4(small), small);
    EXPECT_EQ(UnwrapLz4(small), small);
    EXPECT_EQ(WrapLz4(large)[0], 0xc9);
    EXPECT_EQ(UnwrapLz4(WrapLz4(large)), large);
    // An extension of type 63 holding the unpacked length 2, then the block: its token 20
    // announces two literal bytes, 0a 0b. With type 62 in the next line the input is not a frame
    // and comes back unchanged.
    EXPECT_EQ(Hex(UnwrapLz4(FromHex("d4 63 02 20 0a 0b"))), "0a 0b");
    EXPECT_EQ(Hex(UnwrapLz4(FromHex("d4 62 02"))), "d4 62 02");
}

TEST(Lz4Frame, ABlockMustFillTheInputAndMatchItsLength) {
    // Into a buffer of the caller's, sized by the announced length, as a scene file is unpacked.
    const auto intoBuffer = [](const Bytes& stored) {
        // The filler ee makes any byte that the unpacking leaves unwritten show up in the
        // comparison.
        std::vector<uint8_t> body(UnwrappedSize(stored), 0xee);
        UnwrapLz4(stored, body);
        return body;
    };
    const Bytes large(300, 7);
    EXPECT_EQ(intoBuffer(WrapLz4(large)), large);
    EXPECT_EQ(Hex(intoBuffer(FromHex("d4 62 02"))), "d4 62 02");
    // In turn: a byte too many, a byte too few, a length of 3 and then 1 for a block of two, a
    // length of -1, one of 2147483647, and no block at all. Both ways of unpacking must give the
    // same error.
    for (const char* hex : {"d4 63 02 20 0a 0b 00", "d4 63 02 20 0a", "d4 63 03 20 0a 0b", "d4 63 01 20 0a 0b",
                            "d4 63 ff 20 0a 0b", "d4 63 d2 7f ff ff ff 20 0a 0b", "d4 63 02"}) {
        for (const bool buffered : {false, true}) {
            EXPECT_EQ(DecodeErrorOf([&] { buffered ? intoBuffer(FromHex(hex)) : UnwrapLz4(FromHex(hex)); }),
                      "LZ4 block is corrupted, or invalid length has been given.")
                << hex << (buffered ? " into a buffer" : "");
        }
    }
}

/// The most memory that this process has held at once, in MiB.
double PeakMemory() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The value is in kB, hence the division. This mark never falls, so the difference of two
        // calls shows growth beyond the earlier peak and nothing below it.
        if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024;
    }
    return 0;
}

TEST(Lz4Frame, AFileIsUnpackedInPlaceAndOneTooLargeIsRefusedBeforeItIsRead) {
    // The process id keeps test processes that run at the same time from sharing a file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / fmt::format("lz4_frame_{}.scene", getpid());
    std::vector<uint8_t> body;
    size_t asked = 0;
    // ReadUnwrapped asks through the callback for a buffer of the size it needs, which may exceed
    // the body, and returns the body's length; the outer resize then cuts off the rest. asked goes
    // back to 0 first, so a 0 afterwards means that no buffer was requested.
    const auto read = [&](size_t largest) {
        asked = 0;
        body.resize(ReadUnwrapped(file, largest, [&](size_t size) {
            asked = size;
            body.resize(size);
            return std::span<uint8_t>(body);
        }));
    };
    // A fixed seed gives the same noise in each run. Noise does not compress, so its block comes
    // out longer than the body.
    std::mt19937 random(7);
    Bytes noise(1 << 20);
    for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
    // Small enough to be stored bare, a block far shorter than its body, and one that is longer.
    for (const Bytes& original : {Bytes(63, 1), Bytes(1 << 20, 7), noise}) {
        const Bytes stored = WrapLz4(original);
        ASSERT_TRUE(WriteFileAtomically(file, stored));
        read(size_t{1} << 30);
        EXPECT_EQ(Bytes(body.begin(), body.end()), original) << original.size();
        // One buffer serves the stored block and the body, so it may exceed the larger of them by
        // a small margin only. For the 63 bytes stored bare the limit is 63 + 0 + 64 = 127.
        EXPECT_LE(asked, std::max(original.size(), stored.size()) + stored.size() / 64 + 64) << "room for both";
    }
    for (const char* hex : {"d4 63 02 20 0a 0b 00", "d4 63 02 20 0a", "d4 63 03 20 0a 0b", "d4 63 02"}) {
        ASSERT_TRUE(WriteFileAtomically(file, FromHex(hex)));
        EXPECT_EQ(DecodeErrorOf([&] { read(1 << 20); }), "LZ4 block is corrupted, or invalid length has been given.")
            << hex;
    }

    // A body that would unpack past the limit, and a file past it that lies on no disk, which reading would fill.
    ASSERT_TRUE(WriteFileAtomically(file, WrapLz4(Bytes(1 << 20, 7))));
    // The body of 1048576 bytes is twice the limit of 524288, and asked staying 0 shows that the
    // refusal came before any buffer was requested.
    EXPECT_THAT(DecodeErrorOf([&] { read(1 << 19); }), HasSubstr("unpacks to 1048576 bytes, more than the 524288"));
    EXPECT_EQ(asked, 0u);
    std::filesystem::resize_file(file, uint64_t{3} << 30);
    // Taken before the read, as earlier steps have already raised the peak. Reading the 3 GiB file
    // would raise it far beyond the 64 MiB allowed below.
    const double before = PeakMemory();
    EXPECT_THAT(DecodeErrorOf([&] { read(size_t{1} << 30); }),
                HasSubstr("more than the 1073741824 that a map may hold"));
    EXPECT_EQ(asked, 0u);
    EXPECT_LT(PeakMemory() - before, 64);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace qv::msgpack
