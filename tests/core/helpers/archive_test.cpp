/*
 * Packs small archives and buffers in memory, unpacks them again, and compares the bytes, the
 * files left in a temporary data folder, or the error raised. Most tests follow one path:
 * ZipWriter builds the archive, ZipHelper unpacks it from memory or from a file, and Written()
 * lists what reached the disk. Refused input has to leave that list empty, so several checks pair
 * a DecodeError with a look at the folder. The size limits and the LZ4 buffer are shared between
 * calls, so the tests that touch them compare or restore their state.
 */
#include <gmock/gmock.h>

#include <random>

#include "core/helpers/compression.h"
#include "core/helpers/digest.h"
#include "core/helpers/files/file_helper.h"
#include "core/helpers/files/zip_helper.h"
#include "core/helpers/files/zip_writer.h"
#include "engine/base/decode_error.h"
#include "engine/io/files.h"
#include "fixtures/runtime/runtime_test.h"

namespace qv {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class Archive : public test::RuntimeTest {
protected:
    /// Each entry holds its own name.
    static Bytes ZipOf(std::initializer_list<std::string_view> names) {
        // Content equal to the name lets a test tell which entry a renamed file came from:
        // "map/out=scene" is the entry "scene" written as "out".
        ZipWriter writer;
        for (const std::string_view name : names) writer.Add(name, AsBytes(name));
        return writer.Finish();
    }

    /// Every file in the data folder, as "path=content".
    std::vector<std::string> Written() const {
        // The order matters, because ElementsAre compares position by position: the expected lists
        // have the files of a folder before those of its subfolders, such as "b.txt" before
        // "a/w.txt".
        std::vector<std::string> files = FileHelper::GetSeekPath(dataFolder.Path().string());
        for (std::string& file : files) {
            file = std::filesystem::relative(file, dataFolder.Path()).string() + "=" + ReadTextFile(file).value();
        }
        return files;
    }
};

TEST_F(Archive, DigestsAndBase64MatchThePublishedVectors) {
    EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    // This digest is in upper case, while Md5Hex gives lower case; the two are not interchangeable
    // in a plain string comparison.
    EXPECT_EQ(FileHelper::MD5FromString("abc"), "900150983CD24FB0D6963F7D28E17F72");
    ASSERT_TRUE(WriteFileAtomically(dataFolder / "a", std::string(1'000'000, 'a')));
    EXPECT_EQ(Md5HexOfFile(dataFolder / "a"), "7707d6ae4e027c70eea2a935c2296f21");
    // Neither a missing file nor a folder has a digest, and both give an empty result rather than
    // an exception.
    EXPECT_FALSE(Md5HexOfFile(dataFolder / "missing"));
    EXPECT_FALSE(Md5HexOfFile(dataFolder.Path()));
    EXPECT_EQ(Crc32(AsBytes("123456789")), 0xCBF43926);
    EXPECT_EQ(ZipHelper::CalcCRC(AsBytes("123456789")), 0xCBF43926);
    // Offset 1 and length 9 leave out the angle brackets, so the checksum equals that of the bare
    // digits.
    EXPECT_EQ(ZipHelper::CalcCRC(AsBytes("<123456789>"), 1, 9), 0xCBF43926);
    // An offset equal to the size is valid with a length of zero. One past it is not, even for
    // zero bytes, and neither is 1 + 2 = 3 in a buffer of two.
    EXPECT_EQ(ZipHelper::CalcCRC(AsBytes("<>"), 2, 0), 0);
    EXPECT_THROW(ZipHelper::CalcCRC(AsBytes("<>"), 1, 2), std::out_of_range);
    EXPECT_THROW(ZipHelper::CalcCRC(AsBytes("<>"), 3, 0), std::out_of_range);

    for (const auto& [plain, coded] : {std::pair{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foobar", "Zm9vYmFy"}}) {
        EXPECT_EQ(ToBase64(AsBytes(plain)), coded);
        // Line ends after the text are ignored when decoding.
        EXPECT_EQ(FromBase64(std::string(coded) + "\r\n"), ToBytes(plain));
    }
    // In turn: padding left out, a single symbol whose six bits cannot make a byte, padding in the
    // middle, and a symbol from the URL alphabet.
    for (const char* bad : {"Zg", "Z===", "Z=g=", "Zm9-"}) EXPECT_THROW(FromBase64(bad), DecodeError) << bad;
}

TEST_F(Archive, BuffersSurviveCompressionAndDamageIsRefused) {
    for (const size_t size : {0, 5, 100'000}) {
        const Bytes data(size, 'x');
        Bytes stream = ZlibHelper::Compress(data);
        // The two header bytes of a zlib stream: deflate with a 32 KiB window, at the default
        // level.
        EXPECT_EQ(ToHex(ByteView(stream).first(2)), "789c");
        EXPECT_EQ(ZlibHelper::Decompress(stream, SIZE_MAX), data);
        // The last byte belongs to the closing checksum, so the data itself is still whole; a
        // stream cut there must be refused all the same.
        stream.pop_back();
        EXPECT_THROW(ZlibHelper::Decompress(stream), DecodeError);

        // The second argument is an upper bound, not the expected length: the exact size passes,
        // zero included, and so does a bound far above it.
        EXPECT_EQ(LZ4Helper::Decompress(LZ4Helper::Compress(data), size), data);
        EXPECT_EQ(LZ4Helper::Decompress(LZ4Helper::Compress(data), 2'000'000'000), data);
    }
    EXPECT_THROW(ZlibHelper::Decompress(ZlibHelper::Compress(Bytes(101)), 0, 100), DecodeError);
    EXPECT_THROW(LZ4Helper::Decompress(LZ4Helper::Compress(Bytes(101)), 100), DecodeError);
    // The token's high four bits are 15, which says that the literal length goes on in the next
    // byte, and there is none.
    EXPECT_THROW(LZ4Helper::Decompress(Bytes{0xF0}, 100), DecodeError);

    // A message past 64 KiB that does not compress gets a buffer of its own and leaves the usual one as it was.
    std::mt19937 noise(7);
    Bytes large(100'000);
    // The fixed seed makes the same noise in every run, and noise does not shrink, so the packed
    // block cannot fit the usual buffer.
    for (uint8_t& byte : large) byte = static_cast<uint8_t>(noise());
    const std::span<uint8_t> usual = LZ4Helper::GetBuffer();
    // LZ4's worst case for 64 KiB: 65536 + 65536 / 255 + 16 = 65809.
    EXPECT_EQ(usual.size(), 65'809u);
    const ByteView block = LZ4Helper::Compress(large);
    EXPECT_FALSE(block.data() >= usual.data() && block.data() < usual.data() + usual.size());
    EXPECT_EQ(LZ4Helper::Decompress(block, large.size()), large);
    EXPECT_EQ(LZ4Helper::GetBuffer().data(), usual.data());
    EXPECT_EQ(LZ4Helper::GetBuffer().size(), 65'809u);
    // Small messages are packed into the shared buffer, so a returned view holds its bytes only
    // until the next such call.
    EXPECT_EQ(LZ4Helper::Compress(Bytes(5)).data(), usual.data());
}

TEST_F(Archive, AMapKeepsItsSceneFileAndStaysInItsFolder) {
    const std::string absolute = (dataFolder / "absolute.txt").string();
    // An entry without an extension takes the name in the last argument, so "scene" becomes "out".
    // A backslash separates folders as a slash does. The empty name, the names that climb out and
    // the absolute path are passed over without failing the rest; "../up" would otherwise claim
    // "out" as well.
    ZipHelper::UnZip(ZipOf({"scene", "tex/", "tex\\草.png", "", "../up.txt", "../up", absolute}), dataFolder / "map",
                     "out");
    EXPECT_THAT(Written(), ElementsAre("map/out=scene", "map/tex/草.png=tex\\草.png"));
}

TEST_F(Archive, ABombIsRefusedBeforeAnythingIsWritten) {
    ZipHelper::Limits& limits = ZipHelper::Settings();
    // Settings() returns the limits themselves, by reference, so the old ones are kept and put
    // back at the end. An ASSERT in between would return early and leave these small limits to
    // later tests.
    const ZipHelper::Limits usual = std::exchange(
        limits, {.maxUnpackedBytes = 5 << 20, .maxEntryBytes = 3 << 20, .maxRatio = 200, .maxEntries = 4});
    std::mt19937 random(3);
    // Noise keeps its size when packed, so entries made of it reach the size limits without
    // tripping the ratio first.
    const auto noise = [&](size_t size) {
        Bytes bytes(size);
        for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
        return bytes;
    };
    const auto zip = [](const std::vector<std::pair<std::string, Bytes>>& entries) {
        ZipWriter writer;
        for (const auto& [name, data] : entries) writer.Add(name, data);
        return writer.Finish();
    };
    // An archive of one entry that claims to unpack to a single byte, in its local header and in its directory.
    const auto understated = [](Bytes archive) {
        // The count is needed because the zeros would end a C string. The four bytes are a
        // little-endian 1, and the unpacked size stands at byte 22 of a local header and byte 24
        // of a directory record.
        const auto claimOneByte = [&](size_t at) { std::copy_n("\1\0\0\0", 4, archive.begin() + at); };
        claimOneByte(22);
        const std::string_view text(reinterpret_cast<const char*>(archive.data()), archive.size());
        claimOneByte(text.find("PK\1\2") + 24);
        return archive;
    };
    // Sizes sit close to the limits: (3 << 20) + 1 is one byte too many for an entry, and 3 MiB
    // plus 2 MiB and a byte is one too many for the archive. The 3 MiB of zeros just fit the entry
    // limit, so the ratio has to refuse them.
    const std::pair<const char*, Bytes> bombs[] = {
        {"more than 3145728 bytes", understated(zip({{"big.bin", noise(4 << 20)}}))},
        {"more than 3145728 bytes", zip({{"a.bin", noise(1 << 20)}, {"big.bin", noise(4 << 20)}})},
        {"more than 3145728 bytes", zip({{"big.bin", noise((3 << 20) + 1)}})},
        {"archive unpacks to more than 5242880",
         zip({{"a", noise(2 << 20)}, {"b", noise(2 << 20)}, {"c", noise(2 << 20)}})},
        {"archive unpacks to more than 5242880", zip({{"a", noise(3 << 20)}, {"b", noise((2 << 20) + 1)}})},
        {"200 times its packed size", zip({{"zeros.bin", Bytes(3 << 20)}})},
        // The archive as a whole is near its packed size; one entry of it is not.
        {"\"zeros.bin\" unpacks to more than 200 times",
         zip({{"noise.bin", noise(2 << 20)}, {"zeros.bin", Bytes(2 << 20)}})},
        {"5 entries, more than 4", zip({{"a", {}}, {"b", {}}, {"c", {}}, {"d", {}}, {"e", {}}})},
    };
    // Several of these archives also hold more than one name without an extension, which would
    // clash on "scene"; the expected messages require the limits to be reported first.
    for (const auto& [reason, archive] : bombs) {
        try {
            ZipHelper::UnZip(archive, dataFolder / "map", "scene");
            ADD_FAILURE() << reason;
        } catch (const DecodeError& error) {
            EXPECT_THAT(error.what(), HasSubstr(reason));
        }
        EXPECT_THAT(Written(), testing::IsEmpty()) << reason;
        // The overload that hands entries to a callback must keep the same limits.
        EXPECT_THROW(ZipHelper::UnZip(archive, [](const std::string&, const Bytes&) {}), DecodeError) << reason;
    }
    // Just within every limit: a megabyte of zeros packs well past the ratio, but is too small to count.
    ZipHelper::UnZip(zip({{"scene", noise(3 << 20)}, {"z.bin", Bytes(1 << 20)}, {"c.csv", noise(1 << 20)}}),
                     dataFolder / "map", "scene");
    // The limits are inclusive: this entry is exactly 3 MiB, and the three together are exactly 5
    // MiB.
    EXPECT_EQ(std::filesystem::file_size(dataFolder / "map/scene"), 3u << 20);
    EXPECT_EQ(std::filesystem::file_size(dataFolder / "map/z.bin"), 1u << 20);
    limits = usual;
}

TEST_F(Archive, ManySmallEntriesAreHeldToTheRatioOfTheWholeArchive) {
    // Fifty megabytes of zeros, each entry too small for its own ratio to count.
    ZipWriter writer;
    for (int i = 0; i < 50; ++i) writer.Add(fmt::format("z{}.bin", i), Bytes(1 << 20));
    const Bytes archive = writer.Finish();
    ASSERT_TRUE(WriteFileAtomically(dataFolder / "bomb.zip", archive));
    // The word "archive" tells this message from the one for a single entry, which begins with the
    // entry's name.
    const auto refused = testing::ThrowsMessage<DecodeError>(HasSubstr("archive unpacks to more than 200 times"));
    EXPECT_THAT([&] { ZipHelper::UnZip(archive, dataFolder / "map", "scene"); }, refused);
    EXPECT_THAT([&] { ZipHelper::UnZipFile(dataFolder / "bomb.zip", dataFolder / "map", "scene", {}); }, refused);
    // The whole archive is judged, not only what is taken of it.
    EXPECT_THAT(
        [&] {
            ZipHelper::UnZipFile(dataFolder / "bomb.zip", dataFolder / "map", "scene",
                                 [](std::string_view name) { return name == "z0.bin"; });
        },
        refused);
    EXPECT_FALSE(std::filesystem::exists(dataFolder / "map"));

    // Entries that claim a byte each, in their local headers and in the directory, are counted as they unpack.
    Bytes understated = archive;
    // The view looks into the buffer being patched, so the buffer must not be resized here. The
    // patches overwrite size fields behind each signature, and the search goes on from the
    // following byte.
    const std::string_view text(reinterpret_cast<const char*>(understated.data()), understated.size());
    for (const auto& [signature, at] : {std::pair{"PK\3\4", 22}, std::pair{"PK\1\2", 24}}) {
        for (size_t found = text.find(signature); found != std::string_view::npos;
             found = text.find(signature, found + 1)) {
            std::copy_n("\1\0\0\0", 4, understated.begin() + static_cast<std::ptrdiff_t>(found + at));
        }
    }
    ASSERT_TRUE(WriteFileAtomically(dataFolder / "bomb.zip", understated));
    EXPECT_THAT([&] { ZipHelper::UnZipFile(dataFolder / "bomb.zip", dataFolder / "aside", "scene", {}); }, refused);
}

TEST_F(Archive, AnArchiveFileGivesOnlyTheEntriesThatAreWanted) {
    ASSERT_TRUE(WriteFileAtomically(dataFolder / "in/map.zip", ZipOf({"scene", "a.keep", "b.drop", "c/d.keep"})));
    ZipHelper::UnZipFile(dataFolder / "in/map.zip", dataFolder / "map", "out",
                         [](std::string_view name) { return !name.ends_with(".drop"); });
    // The archive lies inside the data folder, so it has to go before Written() lists the results.
    std::filesystem::remove_all(dataFolder / "in");
    EXPECT_THAT(Written(), ElementsAre("map/a.keep=a.keep", "map/out=scene", "map/c/d.keep=c/d.keep"));
    // Two entries on one file count only when both are wanted.
    ASSERT_TRUE(WriteFileAtomically(dataFolder / "in/map.zip", ZipOf({"scene", "extra"})));
    ZipHelper::UnZipFile(dataFolder / "in/map.zip", dataFolder / "two", "out",
                         [](std::string_view name) { return name == "scene"; });
    EXPECT_EQ(ReadTextFile(dataFolder / "two/out"), "scene");
    // With a filter argument, even an empty one, a missing archive throws; the call with two
    // arguments in the last test returns quietly.
    EXPECT_THROW(ZipHelper::UnZipFile(dataFolder / "missing.zip", dataFolder / "map", "out", {}), std::runtime_error);
}

TEST_F(Archive, EntriesThatWouldLandOnOneFileAreRefused) {
    // The first pair clashes because neither name has an extension, so both become "scene"; the
    // second because "a/./b.png" is the same path as "a/b.png".
    for (const auto& names : {std::vector<std::string_view>{"scene", "extra"}, {"a/b.png", "a/./b.png"}}) {
        const Bytes archive = [&] {
            ZipWriter writer;
            for (const std::string_view name : names) writer.Add(name, AsBytes(name));
            return writer.Finish();
        }();
        EXPECT_THAT([&] { ZipHelper::UnZip(archive, dataFolder / "map", "scene"); },
                    testing::ThrowsMessage<DecodeError>(HasSubstr("would both be written as")))
            << names[1];
        EXPECT_THAT(Written(), testing::IsEmpty()) << names[1];
    }
    // The number replaces the stem and the extension stays, so both entries would become "9.csv".
    EXPECT_THROW(ZipHelper::UnZip(ZipOf({"1.csv", "2.csv"}), dataFolder / "map", "", 9), DecodeError);
}

TEST_F(Archive, AGuidRenamesTheEntries) {
    // An entry whose name leaves the folder is not written under the new name either.
    ZipHelper::UnZip(ZipOf({"a/tex.v2.png", "model", "../up.jpg"}), dataFolder.Path(), "", 12);
    // Folders are dropped and only the last extension is kept: "a/tex.v2.png" becomes "12.png",
    // and "model" becomes plain "12".
    EXPECT_THAT(Written(), ElementsAre("12=model", "12.png=a/tex.v2.png"));
}

TEST_F(Archive, BufferListsComeBackUpToTheFirstDamagedEntry) {
    const std::vector<Bytes> buffers = {ToBytes("one"), {}, ToBytes("three")};
    Bytes archive = ZipHelper::ZipBufferList(buffers);
    EXPECT_EQ(ZipHelper::UnZipBufferList(archive), buffers);
    // The buffers are joined in order with nothing between them, and the empty one adds nothing.
    EXPECT_EQ(ZipHelper::UnZipBuffer(archive), ToBytes("onethree"));

    // Three bytes before the directory is the tail of the last entry, so flipping a bit there
    // damages "three" and leaves the first two buffers intact. The failure is logged, not thrown.
    archive[AsText(archive).find("PK\1\2") - 3] ^= 0x10;
    EXPECT_EQ(ZipHelper::UnZipBufferList(archive).size(), 2u);
    EXPECT_THAT(log.Text(), HasSubstr("ZipHelper.UnZipBuffer--->>>"));
    EXPECT_TRUE(ZipHelper::UnZipBuffer(AsBytes("no archive")).empty());
    EXPECT_THROW(ZipHelper::UnZip({}, dataFolder.Path(), "out"), DecodeError);
}

TEST_F(Archive, AFolderIsZippedWithoutItsToolFiles) {
    // The sources live in a folder of their own, so that Written() sees just what was unpacked.
    const test::TempFolder work;
    for (const char* name : {"src/a/w.txt", "src/b.txt", "src/x.meta", "src/.idea/y"}) {
        ASSERT_TRUE(WriteFileAtomically(work / name, name));
    }
    std::vector<bool> finished;
    ZipHelper::CreateZip(work / "src/", work / "out.zip", [&](int, int, bool done) { finished.push_back(done); });
    // Two files are left once the ".meta" file and the ".idea" folder are skipped, and the flag is
    // true in the last call alone.
    EXPECT_THAT(finished, ElementsAre(false, true));

    ZipHelper::UnZipFile(work / "missing.zip", dataFolder.Path());
    ZipHelper::UnZipFile(work / "out.zip", dataFolder.Path());
    EXPECT_THAT(Written(), ElementsAre("b.txt=src/b.txt", "a/w.txt=src/a/w.txt"));
}

}  // namespace
}  // namespace qv
