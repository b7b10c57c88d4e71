/*
 * Map scripts write effect values through ScriptApiHelper, read them back and print what they
 * find. The first test writes and reads the current form through one ValueStream. The other two
 * mostly pass older forms as Lua strings built from the pieces in kRawBytes, and these are read
 * through a particle buffer that keeps its bytes and position between calls. In the expected text
 * a tab parts the values of one print and '|' parts the prints.
 */
#include <gmock/gmock.h>

#include "fixtures/scripting/script_test.h"

namespace qv {
namespace {

using testing::HasSubstr;
using StoredEffectValues = test::ScriptTest;

// Big-endian numbers of the older forms, as a map script would spell them out.
constexpr const char* kRawBytes = R"(
    local H = ScriptApiHelper
    local function int(n) return string.char(0, 0, 0, n) end
    local one, two, half, three = '\63\128\0\0', '\64\0\0\0', '\63\0\0\0', '\64\64\0\0'
)";

// Seven values lie one after another in one stream and are read in the order of the writes. A
// reader that took too many or too few bytes would spoil the values after it, and the last print
// would not find the position at the length.
TEST_F(StoredEffectValues, EveryContainerComesBackFromTheCurrentFormInTheOrderItWasWritten) {
    const std::string output = RunOnServer(R"(
        local H = ScriptApiHelper
        local function curve(a, b) local c = Curve.New() c:AddKey(0, a) c:AddKey(1, b) return c end
        local four = ParticleFourValueSwitch.New()
        four.PaticleFullType, four.OneValue, four.TwoValue = 3, 1.5, 2.5
        four.OneCurve, four.TwoCurve, four.CurveMultiplier = curve(0, 1), curve(2, 3), 4
        local axes = ParticleFourVector3Switch.New()
        axes.PaticleSimpleType, axes.Vector3One, axes.Vector3Two = 2, Vector3.New(1, 2, 3), Vector3.New(4, 5, 6)
        axes.valueLable = 'size'
        local minority = ParticleMinorityValueSwitch.New()
        minority.PaticleMinorityType, minority.OneCurve, minority.CurveMultiplier = 0, curve(5, 6), 0.5
        local noLabel = ParticleNoLableMinorityVector3Switch.New()
        noLabel.PaticleMinorityType, noLabel.OneCurve, noLabel.CurveMultiplier = 0, { curve(0, 1), curve(1, 2) }, { 7 }
        noLabel.valueLable = 'never stored'
        local width = TrailWidth.New()
        width.WidthType, width.Constant, width.Curve = 1, 0.25, curve(8, 9)
        local gradient = ColorGradient.New()
        gradient:AddColorKey(Color.New(1, 0, 0, 1), 0.5)
        gradient:AddAlphaKey(0.75, 1)

        local out = ValueStream.New()
        H.FourValueSwitch_Serialize(four, out)
        H.FourVector3Switch_Serialize(axes, out)
        H.ParticleMinorityValueSwitch_Serialize(minority, out)
        H.ParticleNoLableMinorityVector3Switch_Serialize(noLabel, out)
        H.TrailWidthSerialize(width, out)
        H.GradientSerialize(gradient, out)
        H.AnimationCurveSerialize(nil, out)

        local back = ValueStream.New(out:ToBytes())
        local f = H.FourValueSwitch_DeSerialize_V4(back, ParticleFourValueSwitch.New())
        print(f.PaticleFullType, f.OneValue, f.TwoValue, f.CurveMultiplier, f.OneCurve:Evaluate(1), f.TwoCurve:Evaluate(0))
        local a = H.FourVector3Switch_DeSerialize_V4(back, nil)
        print(a.PaticleSimpleType, a.Vector3One.z, a.Vector3Two.x, a.valueLable)
        local m = ParticleMinorityValueSwitch.New()
        H.ParticleMinorityValueSwitch_DeSerialize_V4(back, m)
        print(m.PaticleMinorityType, m.CurveMultiplier, m.OneCurve:Evaluate(1))
        local n = H.ParticleNoLableMinorityVector3Switch_DeSerialize_V4(back, nil)
        print(n.OneCurve.length, n.OneCurve:Get(1):Evaluate(1), n.CurveMultiplier[0], n.valueLable)
        local w = H.TrailWidthDeSerialize_V4(back, nil)
        print(w.WidthType, w.Constant, w.Curve:Evaluate(0))
        local g = ColorGradient.New()
        g:AddAlphaKey(0, 0) g:AddAlphaKey(1, 1)
        H.GradientDeSerialize_V4(back, g)
        print(g.colorKeyCount, g.alphaKeyCount)
        local c = curve(0, 0)
        H.AnimationCurveDeSerialize_V4(back, c)
        print(c.length, back.position == back.length)
    )");
    // The label set on noLabel comes back as nil, as its form holds none. The gradient goes in
    // with two alpha keys and ends with the one stored, so reading replaces keys instead of adding
    // to them. The last curve was written as nil, and its target still counts two keys.
    EXPECT_EQ(output, "3\t1.5\t2.5\t4\t1\t2|2\t3\t4\tsize|0\t0.5\t6|2\t2\t7\tnil|1\t0.25\t8|1\t1|2\ttrue");
}

// An older reader given a string reads from the start of that string; given none, it goes on from
// the buffer's current position.
TEST_F(StoredEffectValues, TheOlderFormsAreReadThroughTheSharedBuffer) {
    // kRawBytes is part of the same chunk, so its locals are in scope. Lua takes '\63\128\0\0' as
    // decimal bytes, which make 0x3F800000, the float 1.
    const std::string output = RunOnServer(std::string(kRawBytes) + R"(
        -- Version 2 leaves out a curve case's constants: a curve times 2 with the keys (0, 1) and (1, 2).
        local lean = int(1) .. two .. int(2) .. '\0\0\0\0' .. one .. one .. two
        local f = H.FourValueSwitch_DeSerialize_V2(lean, nil)
        print(f.PaticleFullType, f.OneValue, f.CurveMultiplier, f.OneCurve:Evaluate(1))
        -- Version 3 holds them: the same curve after the constant 3.
        local full = int(1) .. three .. two .. int(2) .. '\0\0\0\0' .. one .. one .. two
        f = H.FourValueSwitch_DeSerialize(full, ParticleFourValueSwitch.New())
        print(f.OneValue, f.CurveMultiplier, f.OneCurve:Evaluate(0))
        print(H.GetParticleBuffer().length, H.GetParticleBuffer():ToBytes() == full)

        -- Two curves in one value: the first, then the next from where the first ended, then the first again from
        -- the rewound buffer, then nothing past the end.
        local keys = int(1) .. half .. two .. int(1) .. one .. three
        local first, second, again = Curve.New(), Curve.New(), Curve.New()
        H.AnimationCurveDeSerialize(keys, first)
        print(H.GetParticleBuffer().position)
        H.AnimationCurveDeSerialize(second)
        H.ResetParticleBuffer()
        H.AnimationCurveDeSerialize(again)
        print(first:Evaluate(0.5), second:Evaluate(1), again:Evaluate(0.5), H.GetParticleBuffer().position)
        H.AnimationCurveDeSerialize(second)
        print(pcall(H.AnimationCurveDeSerialize, second))
        H.AnimationCurveDeSerialize_V2(keys, nil)
        print(H.CreateParticleBuffer().position)
    )");
    // The lean value has 28 bytes and leaves OneValue at 0; the full one adds four for its
    // constant, hence 32. A curve in `keys` is a count, a time and a value of four bytes each, so
    // the position is 12 after the first read, 24 after the second, and 12 again after the rewind.
    EXPECT_THAT(output, testing::StartsWith("1\t0\t2\t2|3\t2\t1|32\ttrue|12|2\t3\t2\t12|false\t"));
    EXPECT_THAT(output, HasSubstr("ends before its layout does"));
    EXPECT_THAT(output, testing::EndsWith("|0"));
}

// The short value comes once with the buffer at its end and once with it rewound. If the earlier
// bytes still counted, the missing constant would be read as the 2 left at offset 8.
TEST_F(StoredEffectValues, AShortValueFailsRatherThanReadTheBytesOfALongerOneBeforeIt) {
    const std::string output = RunOnServer(std::string(kRawBytes) + R"(
        -- Two constants, 1 and 2, then the same with the second cut off, with and without rewinding the buffer.
        local long = H.FourValueSwitch_DeSerialize(int(2) .. one .. two, nil)
        print(long.OneValue, long.TwoValue)
        print(pcall(H.FourValueSwitch_DeSerialize, int(2) .. one, nil))
        H.FourValueSwitch_DeSerialize(int(2) .. one .. two, nil)
        H.ResetParticleBuffer()
        print(pcall(H.FourValueSwitch_DeSerialize, int(2) .. one, nil))
        print(pcall(H.FourValueSwitch_DeSerialize_V4, ValueStream.New('\1'), nil))
        print(pcall(H.TrailWidthDeSerialize_V2, int(0) .. one, 42))
    )");
    EXPECT_THAT(output, testing::StartsWith("1\t2|false\t"));
    EXPECT_THAT(output, HasSubstr("ends before its layout does"));
    // Four of the five prints are pcall results, so without a 'true' in the text each of them
    // failed. The four separators counted next show that the script ran to its end.
    EXPECT_THAT(output, testing::Not(testing::HasSubstr("true")));
    EXPECT_EQ(std::ranges::count(output, '|'), 4) << output;
}

}  // namespace
}  // namespace qv
