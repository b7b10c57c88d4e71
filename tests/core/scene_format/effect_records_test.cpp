#include <gmock/gmock.h>

#include "core/scene_format/hex.h"
#include "core/scene_format/msgpack/codec.h"
#include "core/scene_format/records/effect_values.h"

namespace qv {
namespace {

using msgpack::Decode;
using msgpack::Encode;

// The leaf records of effects are stored in scene files and property values, so their bytes are the format.
TEST(EffectRecords, LeafRecordsHaveTheirStoredBytes) {
    EXPECT_EQ(Hex(Encode(GradientAlphaItem{1, 0.5f})), "92 ca 3f 80 00 00 ca 3f 00 00 00");
    EXPECT_EQ(Hex(Encode(GradientColorItem{Color(1, 0, 0, 1), 0})),
              "92 94 ca 3f 80 00 00 ca 00 00 00 00 ca 00 00 00 00 ca 3f 80 00 00 ca 00 00 00 00");
    EXPECT_EQ(Hex(Encode(std::make_shared<ColorGradient>())), "92 c0 c0");
    // The colour keys come first, the alpha keys second.
    EXPECT_EQ(Hex(Encode(std::make_shared<ColorGradient>(
                  ColorGradient{.alphaKeys = std::vector<GradientAlphaItem>{{1, 0.5f}}}))),
              "92 c0 91 92 ca 3f 80 00 00 ca 3f 00 00 00");
    EXPECT_EQ(Hex(Encode(std::shared_ptr<ColorGradient>())), "c0");
    EXPECT_EQ(Hex(Encode(TrailWidth{TrailWidthType::Curve, 0.5f, nullptr})), "93 01 ca 3f 00 00 00 c0");

    const auto empty = Decode<std::shared_ptr<ColorGradient>>(FromHex("92 c0 c0"));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->colorKeys || empty->alphaKeys);
    EXPECT_EQ(Decode<std::shared_ptr<ColorGradient>>(FromHex("c0")), nullptr);
}

TEST(EffectRecords, AValueRecordIsNeverNilAndReadsByPosition) {
    EXPECT_EQ(DecodeErrorOf([] { Decode<TrailWidth>(FromHex("c0")); }), "typecode is null, struct not supported");
    EXPECT_EQ(DecodeErrorOf([] { Decode<std::vector<GradientAlphaItem>>(FromHex("91 c0")); }),
              "typecode is null, struct not supported");

    // Elements past the last position are skipped, nested ones included; missing ones keep their type's zero.
    const Bytes longer = FromHex("94 01 ca 40 00 00 00 c0 92 91 01 a1 78");
    msgpack::Reader reader(longer);
    const auto width = msgpack::Read<TrailWidth>(reader);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(width.WidthType, TrailWidthType::Curve);
    EXPECT_EQ(width.Constant, 2);
    const auto shorter = Decode<TrailWidth>(FromHex("91 01"));
    EXPECT_EQ(shorter.Constant, 0);
    EXPECT_EQ(shorter.Curve, nullptr);
}

}  // namespace
}  // namespace qv
