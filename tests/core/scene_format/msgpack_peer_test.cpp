/*
 * Compares this MessagePack and LZ4 code with a Python script, in both directions. RunPeer starts
 * the script and collects its raw output; one case decodes the script's sample and sends it back
 * compressed, the other passes over an encoded scene file and compares the repacked body byte by
 * byte.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "core/object_model/serialization/scene_file.h"
#include "core/scene_format/hex.h"
#include "core/scene_format/msgpack/lz4_frame.h"
#include "core/scene_format/msgpack/map_codec.h"
#include "core/scene_format/msgpack/record.h"

namespace qv::msgpack {
namespace {

/// The output of msgpack_peer.py, which stands for another implementation of both formats.
Bytes RunPeer(const std::string& arguments) {
    // The script is expected beside the running test binary. The arguments go through a shell as
    // they are, so callers put quotes around hex that contains spaces.
    const auto script = std::filesystem::canonical("/proc/self/exe").replace_filename("msgpack_peer.py");
    FILE* pipe = popen(fmt::format("{} '{}' {}", QV_PYTHON, script.string(), arguments).c_str(), "r");
    Bytes output;
    // byte is an int so that the value 255 stays distinct from EOF.
    for (int byte; (byte = std::fgetc(pipe)) != EOF;) output.push_back(static_cast<uint8_t>(byte));
    EXPECT_EQ(pclose(pipe), 0);
    return output;
}

// QV_FIELDS sets the order on the wire, which has to match the order in which the script writes.
struct PeerSample {
    std::vector<int64_t> numbers;
    std::vector<OptionalString> texts;
    std::vector<Bytes> blobs;
    std::vector<std::vector<bool>> lists;
    OrderedMap<std::string, double> map;

    QV_FIELDS(numbers, texts, blobs, lists, map)
};

TEST(MsgPackPeer, EveryBoundaryBetweenFormsHasTheSameBytesInBothDirections) {
    const Bytes body = UnwrapLz4(RunPeer(""));
    const auto sample = Decode<PeerSample>(body);
    EXPECT_EQ(sample.numbers.at(3), -33);
    EXPECT_EQ(sample.numbers.back(), INT64_MIN);
    EXPECT_EQ(sample.texts.back(), "h\u00e9");
    EXPECT_EQ(*sample.map.Find("b"), 0.1);

    EXPECT_TRUE(Encode(sample) == body);
    EXPECT_TRUE(RunPeer("'" + Hex(WrapLz4(body)) + "'") == body);

    // Skipping must end exactly where decoding does, over the same mixture of forms.
    Reader reader(body);
    reader.Skip();
    EXPECT_TRUE(reader.AtEnd());
}

TEST(MsgPackPeer, ASceneFileReadsTheSameInTheOtherDecoder) {
    // The 40 bytes of data bring the body to the 64 from which it is compressed.
    const QVEntitySerializerTemplate part{
        .EntityIndex = 300,
        .Components = {{{.ComponentIndex = 24, .Tag = INT64_MIN | 5, .Data = Bytes(40, 0xCA)},
                        {.ComponentIndex = 70000}}},
        .EntityVersion = 2};
    const Bytes file = EncodeSceneFile({{part, {.EntityIndex = 6}}, "ada"});
    ASSERT_EQ(file.at(0), 0xC9) << "the body should be long enough to be compressed";
    // The other side writes every value in its shortest form, as a scene file must.
    const std::string body = Hex(UnwrapLz4(file));
    EXPECT_EQ(Hex(RunPeer("repack '" + Hex(file) + "'")), body);
    // Hex 18 is the component index 24; d3 marks a signed 64-bit number, here INT64_MIN | 5.
    EXPECT_NE(body.find("18 d3 80 00 00 00 00 00 00 05"), std::string::npos) << "a mask is signed";
}

}  // namespace
}  // namespace qv::msgpack
