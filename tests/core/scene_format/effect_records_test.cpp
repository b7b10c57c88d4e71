#include <gmock/gmock.h>

#include "core/scene_format/hex.h"
#include "core/scene_format/legacy/first_particle_records.h"
#include "core/scene_format/legacy/particle_effect_records.h"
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

// The containers and module records are fields of stored particle effects; their layouts are the file format.
TEST(EffectRecords, ParticleContainersAndModulesKeepTheirPositions) {
    EXPECT_EQ(Hex(Encode(ParticleModuleProperty{true, false})), "92 c3 c2");
    EXPECT_EQ(Hex(Encode(ParticleFourValueSwitch{})), "96 00 ca 00 00 00 00 c0 ca 00 00 00 00 c0 ca 00 00 00 00");

    // The two per-axis containers hold the same fields in different orders.
    ParticleFourVector3Switch four;
    four.Vector3One = {1, 0, 0};
    EXPECT_EQ(Hex(Encode(four)).substr(0, 20), "97 00 93 ca 3f 80 00");
    ParticleNoLableMinorityVector3Switch minority;
    minority.Vector3One = {1, 0, 0};
    EXPECT_EQ(Hex(Encode(minority)).substr(0, 23), "97 00 c0 93 ca 3f 80 00");
    four.CurveMultipliers = std::vector<float>{1, 2, 3};
    four.OneCurve = std::make_shared<std::vector<SharedCurve>>(3, std::make_shared<Curve>());
    const auto fourBack = Decode<ParticleFourVector3Switch>(Encode(four));
    ASSERT_TRUE(fourBack.OneCurve && fourBack.CurveMultipliers);
    EXPECT_EQ(fourBack.OneCurve->size(), 3u);
    EXPECT_EQ(*fourBack.CurveMultipliers, (std::vector<float>{1, 2, 3}));
    EXPECT_FALSE(fourBack.TwoCurve);

    // The newer burst keeps its counts last; the older one keeps them before its cycles.
    legacy::ParticleBurstsItem item;
    item.MinCount = -1;
    item.MaxCount = 300;
    EXPECT_THAT(Hex(Encode(item)), testing::EndsWith("00 ca 00 00 00 00 ca 00 00 00 00 ff cd 01 2c"));
    legacy::ParticleBurst burst;
    burst.minCount = -1;
    burst.maxCount = 300;
    burst.cycleCount = 2;
    EXPECT_THAT(Hex(Encode(burst)), testing::HasSubstr("ff cd 01 2c 02 ca"));
    const auto burstBack = Decode<legacy::ParticleBurst>(Encode(burst));
    EXPECT_EQ(burstBack.minCount, -1);
    EXPECT_EQ(burstBack.maxCount, 300);

    // The newer shape stores its arc as an integer, the older one as a float.
    legacy::ParticleShapeModule shape;
    shape.Arc = 360;
    EXPECT_THAT(Hex(Encode(shape)), testing::HasSubstr("ca 00 00 00 00 cd 01 68 00"));
    EXPECT_EQ(Decode<legacy::ParticleShapeModule>(Encode(shape)).Arc, 360);
    legacy::ParticleShape oldShape;
    oldShape.Arc = 90.5f;
    EXPECT_EQ(Decode<legacy::ParticleShape>(Encode(oldShape)).Arc, 90.5f);

    // Time mode 1 (speed) exists for the module, and a number that no member has reads back as it is.
    legacy::ParticleTextureSheetAnimationModule sheet;
    sheet.TimeMode = ParticleSheetTimeMode::Speed;
    sheet.Animation = static_cast<ParticleSheetAnimation>(7);
    const auto sheetBack = Decode<legacy::ParticleTextureSheetAnimationModule>(Encode(sheet));
    EXPECT_EQ(sheetBack.TimeMode, ParticleSheetTimeMode::Speed);
    EXPECT_EQ(static_cast<int32_t>(sheetBack.Animation), 7);

    legacy::ParticleSizeOverLifetime size;
    size.X.MinValue = 1;
    size.Y.MinValue = 2;
    size.Z.MinValue = 3;
    const auto sizeBack = Decode<legacy::ParticleSizeOverLifetime>(Encode(size));
    EXPECT_EQ(sizeBack.X.MinValue, 1);
    EXPECT_EQ(sizeBack.Y.MinValue, 2);
    EXPECT_EQ(sizeBack.Z.MinValue, 3);

    legacy::PaticleVector3SimpleType absent;
    legacy::PaticleVector3SimpleType empty;
    empty.Vector3Array = std::vector<Vector3>{};
    EXPECT_THAT(Hex(Encode(absent)), testing::EndsWith(" c0"));
    EXPECT_THAT(Hex(Encode(empty)), testing::EndsWith(" 90"));
    EXPECT_FALSE(Decode<legacy::PaticleVector3SimpleType>(Encode(absent)).Vector3Array);
    EXPECT_TRUE(Decode<legacy::PaticleVector3SimpleType>(Encode(empty)).Vector3Array);
}

TEST(EffectRecords, ShortParticleRecordsKeepDefaultsAndNilNestedRecordsFail) {
    // An emission module of an older layout, without its burst.
    const auto emission = Decode<legacy::ParticleEmissionModule>(
        FromHex("93 c3 96 01 ca 3f 80 00 00 c0 ca 00 00 00 00 c0 ca 00 00 00 00 90"));
    EXPECT_TRUE(emission.Enable);
    EXPECT_EQ(emission.RateOverTime.PaticleFullType, ParticleValueFullType::Curve);
    EXPECT_EQ(emission.RateOverTime.OneValue, 1);
    EXPECT_FALSE(emission.Bursts.isEnable);
    EXPECT_EQ(emission.Bursts.burstsItem.Cycles, 0);
    EXPECT_EQ(emission.Bursts.burstsItem.Count.PaticleFullType, ParticleValueFullType::Constant);

    const auto paired = Decode<legacy::ParticleSizeValueAndVector3Switch>(FromHex("92 01 a1 78"));
    EXPECT_EQ(paired.sizeMode, ParticleSizeModeType::SeparateAxesSize);
    EXPECT_EQ(paired.valueLable, "x");
    EXPECT_EQ(paired.fourValue.OneValue, 0);
    EXPECT_FALSE(paired.fourVector3.OneCurve);

    EXPECT_EQ(DecodeErrorOf([] { Decode<legacy::ParticleNewBurstsViewItem>(FromHex("92 c2 c0")); }),
              "typecode is null, struct not supported");
    EXPECT_EQ(DecodeErrorOf([] { Decode<legacy::ParticleRotationValueAndVector3Switch>(FromHex("94 00 c0 c0 90")); }),
              "typecode is null, struct not supported");
}

}  // namespace
}  // namespace qv
