/*
 * Checks the stored forms of effect values: curves, gradients, trail widths and the switches that
 * choose between constants and curves. The current form, version 4, goes through a msgpack writer
 * and reader and is tested by writing a value and reading it back. Versions 2 and 3 are only read,
 * from raw bytes that the Raw helper puts together by hand. The last test feeds damaged input to
 * both kinds of reader and expects a DecodeError with a telling message.
 */
#include "core/scene_format/records/effect_value_forms.h"

#include <gmock/gmock.h>

#include <bit>

#include "core/scene_format/hex.h"

namespace qv::ScriptApiHelper {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// Raw big-endian elements, as versions 2 and 3 hold them.
class Raw {
public:
    Raw& Int(int32_t value) { return Big(static_cast<uint32_t>(value), 4); }
    Raw& Float(float value) { return Big(std::bit_cast<uint32_t>(value), 4); }
    // A byte count of two bytes comes before the text, so at most 65535 bytes can be described.
    Raw& Text(std::string_view text) {
        Big(text.size(), 2);
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return *this;
    }
    // Refers into the builder, which is often a temporary here; callers copy the result or use it
    // within the same expression.
    const Bytes& Done() const { return bytes_; }

private:
    // Writes the highest byte first: with a width of 4 the shifts are 24, 16, 8 and 0, so 1
    // becomes 00 00 00 01.
    Raw& Big(uint64_t value, int width) {
        for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
            bytes_.push_back(static_cast<uint8_t>(value >> shift));
        return *this;
    }
    Bytes bytes_;
};

SharedCurve CurveOf(std::vector<std::pair<float, float>> keys) {
    auto curve = std::make_shared<Curve>();
    for (const auto& [time, value] : keys) curve->AddKey(time, value);
    return curve;
}

// An absent curve and an empty one both give no keys, so a test that needs the difference looks at
// the pointer itself.
std::vector<std::pair<float, float>> KeysOf(const SharedCurve& curve) {
    std::vector<std::pair<float, float>> keys;
    for (const CurveKey& key : curve ? curve->Keys() : std::vector<CurveKey>{}) keys.emplace_back(key.time, key.value);
    return keys;
}

template <class Value, class Write, class Read>
Value RoundTrip(const Value& value, Write write, Read read) {
    msgpack::Writer out;
    write(value, out);
    msgpack::Reader in(out.View());
    Value back = read(in);
    // Values follow one another in a stream, so a byte left over or taken too many would shift
    // whatever comes next.
    EXPECT_TRUE(in.AtEnd()) << "the reader takes exactly what the writer wrote";
    return back;
}

TEST(EffectValueForms, TheCurrentFormComesBackAsItWasWritten) {
    const ParticleFourValueSwitch curves{.PaticleFullType = ParticleValueFullType::RandomBetweenTwoCurves,
                                         .OneValue = 1,
                                         .OneCurve = CurveOf({{0, 1}, {1, 3}}),
                                         .TwoValue = 2,
                                         .TwoCurve = CurveOf({{0.5f, 7}}),
                                         .CurveMultiplier = 4};
    const auto four = RoundTrip(curves, FourValueSwitch_Serialize, FourValueSwitch_DeSerialize_V4);
    EXPECT_EQ(four.OneValue, 1);
    EXPECT_EQ(four.TwoValue, 2);
    EXPECT_EQ(four.CurveMultiplier, 4);
    EXPECT_THAT(KeysOf(four.OneCurve), ElementsAre(std::pair{0.0f, 1.0f}, std::pair{1.0f, 3.0f}));
    EXPECT_NE(four.OneCurve, curves.OneCurve) << "a new curve";
    // The slope between the keys (0, 1) and (1, 3) is (3 - 1) / (1 - 0) = 2.
    EXPECT_EQ(four.OneCurve->Keys()[0].outTangent, 2) << "stored keys take the curve's smooth tangents";

    // The three axes cover a curve with a key, an absent curve and an empty one.
    const ParticleFourVector3Switch axes{.PaticleSimpleType = ParticleValueFullType::Curve,
                                         .Vector3One = {1, 2, 3},
                                         .OneCurve = std::make_shared<std::vector<SharedCurve>>(
                                             std::vector{CurveOf({{0, 1}}), SharedCurve(), CurveOf({})}),
                                         .CurveMultipliers = std::vector<float>{1, 2, 3},
                                         .valueLable = "speed"};
    const auto three = RoundTrip(axes, FourVector3Switch_Serialize, FourVector3Switch_DeSerialize_V4);
    EXPECT_EQ(three.Vector3One, Vector3(1, 2, 3));
    // Must hold before the elements are indexed below.
    ASSERT_EQ(three.OneCurve->size(), 3);
    EXPECT_TRUE((*three.OneCurve)[1] && (*three.OneCurve)[1]->Empty()) << "an absent curve loads as an empty one";
    EXPECT_THAT(*three.CurveMultipliers, ElementsAre(1, 2, 3));
    EXPECT_EQ(three.valueLable, "speed");
    // The Curve case uses a single set of curves, and the second set stays absent after loading.
    EXPECT_FALSE(three.TwoCurve);

    const ParticleMinorityValueSwitch minority{.PaticleMinorityType = ParticleMinorityValueType::Curve,
                                               .OneCurve = CurveOf({{0, 2}}),
                                               .TwoValue = {5, 6},
                                               .CurveMultiplier = 3};
    const auto back =
        RoundTrip(minority, ParticleMinorityValueSwitch_Serialize, ParticleMinorityValueSwitch_DeSerialize_V4);
    EXPECT_EQ(back.TwoValue, Vector2(5, 6));
    EXPECT_EQ(back.CurveMultiplier, 3);

    // The label is filled in only to show that it gets lost on the way.
    const ParticleNoLableMinorityVector3Switch sizes{
        .PaticleMinorityType = ParticleMinorityValueType::RandomBetweenTwoConstants,
        .Vector3One = {1, 1, 1},
        .Vector3Two = {2, 2, 2},
        .valueLable = "never"};
    const auto sized = RoundTrip(sizes, ParticleNoLableMinorityVector3Switch_Serialize,
                                 ParticleNoLableMinorityVector3Switch_DeSerialize_V4);
    EXPECT_EQ(sized.Vector3Two, Vector3(2, 2, 2));
    EXPECT_FALSE(sized.valueLable) << "the label is never stored";
}

TEST(EffectValueForms, TheCurrentFormIsCompact) {
    msgpack::Writer out;
    GradientSerialize({.colorKeys = std::vector<GradientColorItem>{{Color::Red(), 0}, {Color::Blue(), 1}},
                       .alphaKeys = std::vector<GradientAlphaItem>{{1, 0}, {0.5f, 1}}},
                      out);
    // Each float takes 5 bytes. A colour key is 1 + 4 * 5 for the colour plus 5 for the time, 26
    // in all, and an alpha key is 10. With one byte for each of the two counts the sum is 2 + 52 +
    // 20 = 74.
    EXPECT_EQ(out.Size(), 74);
    msgpack::Reader in(out.View());
    const ColorGradient gradient = GradientDeSerialize_V4(in);
    ASSERT_EQ(gradient.colorKeys->size(), 2);
    EXPECT_EQ((*gradient.colorKeys)[1].color, Color::Blue());
    EXPECT_EQ((*gradient.alphaKeys)[1].alpha, 0.5f);

    // The writer is reused, so it is emptied before each check of exact bytes.
    out.Clear();
    AnimationCurveSerialize(nullptr, out);
    EXPECT_EQ(Hex(out.View()), "00") << "an absent curve is a count of 0";
    out.Clear();
    FourValueSwitch_Serialize({.OneValue = 2}, out);
    // The case number 0 and the constant 2 are all that is stored; the curves and the multiplier
    // do not apply to this case and are left out.
    EXPECT_EQ(Hex(out.View()), "00 ca 40 00 00 00");
    out.Clear();
    FourVector3Switch_Serialize({}, out);
    // Case 0, an array of three floats, and the label, which takes a byte even when absent.
    EXPECT_EQ(Hex(out.View()), "00 93 ca 00 00 00 00 ca 00 00 00 00 ca 00 00 00 00 c0") << "with a nil label";
}

TEST(EffectValueForms, VersionTwoLeavesOutTheConstantsOfTheCurveCases) {
    const Bytes curve = Raw().Int(1).Float(2.5f).Int(1).Float(0).Float(4).Done();  // Multiplier, then one key.
    const ParticleFourValueSwitch lean = FourValueSwitch_DeSerialize_V2(curve);
    EXPECT_EQ(lean.PaticleFullType, ParticleValueFullType::Curve);
    // The bytes hold no constant for this case, so the field keeps its zero.
    EXPECT_EQ(lean.OneValue, 0);
    EXPECT_EQ(lean.CurveMultiplier, 2.5f);
    EXPECT_THAT(KeysOf(lean.OneCurve), ElementsAre(std::pair{0.0f, 4.0f}));

    // The same case in version 3 has the constant 9 between the case number and the multiplier.
    // Read as version 2, that 9 would be taken for the multiplier.
    const Bytes full = Raw().Int(1).Float(9).Float(2.5f).Int(0).Done();
    const ParticleFourValueSwitch kept = FourValueSwitch_DeSerialize(full);
    EXPECT_EQ(kept.OneValue, 9) << "version 3 keeps the constant";
    // A key count of 0 gives a curve without keys, not a null pointer.
    EXPECT_TRUE(kept.OneCurve && kept.OneCurve->Empty());

    const TrailWidth constant = TrailWidthDeSerialize_V2(Raw().Int(0).Float(3).Done());
    EXPECT_EQ(constant.Constant, 3);
    EXPECT_FALSE(constant.Curve) << "without a curve in version 2";
    const TrailWidth always = TrailWidthDeSerialize(Raw().Int(0).Float(3).Int(0).Done());
    EXPECT_TRUE(always.Curve) << "always with one in version 3";

    // Case 2 is followed by two vectors of three floats and then the label.
    const Bytes labelled = Raw().Int(2).Float(1).Float(2).Float(3).Float(4).Float(5).Float(6).Text("").Done();
    const ParticleFourVector3Switch between = FourVector3Switch_DeSerialize(labelled);
    EXPECT_EQ(between.Vector3Two, Vector3(4, 5, 6));
    EXPECT_EQ(between.valueLable, "") << "a byte count of 0 is an empty label";

    // An unknown case number is kept as it is. No values are read for it, so the label is expected
    // right after the number.
    const ParticleFourVector3Switch unknown = FourVector3Switch_DeSerialize_V2(Raw().Int(9).Text("x").Done());
    EXPECT_EQ(static_cast<int32_t>(unknown.PaticleSimpleType), 9);
    EXPECT_EQ(unknown.Vector3One, Vector3::Zero());
    EXPECT_EQ(unknown.valueLable, "x");

    const ColorGradient gradient =
        GradientDeSerialize_V2(Raw().Int(1).Float(1).Float(0).Float(0).Float(1).Float(0.5f).Int(0).Done());
    ASSERT_EQ(gradient.colorKeys->size(), 1);
    EXPECT_EQ((*gradient.colorKeys)[0].time, 0.5f);
    EXPECT_TRUE(gradient.alphaKeys && gradient.alphaKeys->empty());
}

TEST(EffectValueForms, AShortOrOverCountedValueFailsInsteadOfReadingOtherBytes) {
    const Bytes whole = Raw().Int(2).Float(1).Float(2).Done();
    EXPECT_NO_THROW(FourValueSwitch_DeSerialize(whole));
    // One byte is missing from the last float, so the value must be refused although its case and
    // first constant are complete.
    const Bytes cut(whole.begin(), whole.end() - 1);
    EXPECT_THAT(DecodeErrorOf([&] { FourValueSwitch_DeSerialize(cut); }), HasSubstr("ends before"));
    // The count is compared with what the input can hold; only four bytes follow it, less than the
    // two floats of a single key.
    EXPECT_THAT(DecodeErrorOf([&] { AnimationCurveDeSerialize(Raw().Int(1000000).Float(0).Done()); }),
                HasSubstr("counts 1000000"));
    // The count is signed, and a negative one must not turn into a huge unsigned size.
    EXPECT_THAT(DecodeErrorOf([&] { AnimationCurveDeSerialize(Raw().Int(-1).Done()); }), HasSubstr("counts -1"));

    msgpack::Writer out;
    // The largest positive 32-bit number as a count, with no keys behind it.
    out.WriteSigned(0x7fffffff);
    msgpack::Reader in(out.View());
    EXPECT_THAT(DecodeErrorOf([&] { AnimationCurveDeSerialize_V4(in); }), HasSubstr("counts"));
    // Case 0 with an array of two floats where a vector needs three, followed by a nil label.
    // Without the length check the reader would take the label for the third number.
    const Bytes pair = FromHex("00 92 ca 00 00 00 00 ca 00 00 00 00 c0");
    msgpack::Reader vector(pair);
    EXPECT_THAT(DecodeErrorOf([&] { FourVector3Switch_DeSerialize_V4(vector); }), HasSubstr("3 numbers"));
}

}  // namespace
}  // namespace qv::ScriptApiHelper
