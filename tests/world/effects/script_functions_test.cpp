/*
 * Drives particle, line and trail effects through the Lua functions of ScriptApiHelper and checks
 * the results from two sides. The scripts run on the server against freshly spawned entities and
 * address them by GUID; what they print comes back as one string, with "|" between prints and a
 * tab between the values of one print. The C++ side then reads the same properties directly.
 * Several tests turn on sharing: effects start out with one default value in common, and an edit
 * must give the edited effect its own copy.
 */
#include <fmt/format.h>

#include "fixtures/scripting/script_test.h"
#include "world/effects/line.h"
#include "world/effects/particle.h"
#include "world/effects/trail.h"

namespace qv {
namespace {

class EffectScripts : public test::ScriptTest {
protected:
    /// Runs `code` on the server with `guid` standing for the entity's GUID.
    std::string Run(const QVEntity& entity, std::string_view code) {
        // The script is an argument here, not the format string, so its own braces need no
        // doubling.
        return RunOnServer(fmt::format("local guid = {}\n{}", entity.GetGuid(), code));
    }
};

TEST_F(EffectScripts, CurvesAreSetEditedAndReadAsText) {
    auto& particle = Spawn<QVParticle>(Workspace());
    // The new key at 0.5 sorts between those at 0 and 1 and so gets index 1, and it holds the
    // single value 3 where its neighbours hold the pair 2 and 5. Adding a key to a constant logs
    // an error but does not stop the script, and the curve of that constant reads as empty text.
    // An unknown property gives nil, while a missing key index raises, hence the pcall. The
    // separate-curve edit with "Y" leaves X and Z at two keys.
    EXPECT_EQ(Run(particle, R"(
        local H = ScriptApiHelper
        H.SetParticleEffectCurve(guid, 1, 0, 1, 2, 5, 1)
        print(H.GetParticleEffectCurve(guid, 1, 1))
        H.AddParticleEffectCurveKey(guid, 1, 0.5, 3, 1)
        print(H.GetParticleEffectCurveKey(guid, 1, 1, 1))
        print(H.GetParticleEffectCurve(guid, 19, 1), H.GetParticleEffectCurve(guid, 99, 1))
        H.SetParticleEffectConstant(guid, 2, 4, 1)
        H.AddParticleEffectCurveKey(guid, 2, 0.5, 3, 1)
        print(H.GetParticleEffectCurve(guid, 2, 1) == "")
        H.SetParticleEffectSeparateCurve(guid, 16, Vector3(0, 0, 0), Vector3(1, 1, 1), Vector3(1, 2, 3), 1)
        H.AddParticleEffectSeparateCurveKey(guid, 16, "Y", 0.5, 7, 1)
        print(H.GetParticleEffectSeparateCurve(guid, 16, 1))
        H.SetModuleEnable(guid, 9, false, 1)
        print(pcall(H.GetParticleEffectCurveKey, guid, 1, 9, 1)))"),
              "{time: 0,value: [2,5]}{time: 1,value: [2,5]}|{time: 0.5,value: [3]}|nil\tnil|"
              "error 0: Key can not be added while variable is constant|true|"
              "X:{time: 0,value: [1]}{time: 1,value: [1]}\nY:{time: 0,value: [2]}{time: 0.5,value: [7]}"
              "{time: 1,value: [2]}\nZ:{time: 0,value: [3]}{time: 1,value: [3]}|false\tthe curve has no key 9");
    EXPECT_EQ(particle.ParticleMainModule->StartSpeed().PaticleFullType,
              ParticleValueFullType::RandomBetweenTwoConstants);
    EXPECT_EQ(particle.ParticleEmissionModule->EmissionModule().Expand, false);
}

TEST_F(EffectScripts, AKeyEditAssignsTheWholeValueAgainSoThatItIsSent) {
    auto& particle = Spawn<QVParticle>(Workspace());
    Run(particle, "ScriptApiHelper.SetParticleEffectCurve(guid, 1, 0, 1, 2, 5, 1)");
    // Copied by value, so that the last check compares with the curve from before the edit and not
    // with a reference that follows it.
    const auto before = particle.ParticleMainModule->StartLifetime().OneCurve;
    // Cleared so that the bit tested below can come from the key edit alone, not from the call
    // that set the curve.
    particle.ParticleMainModule->ClearPropertyTag();
    Run(particle, "ScriptApiHelper.AddParticleEffectCurveKey(guid, 1, 0.5, 3, 1)");
    EXPECT_TRUE(particle.ParticleMainModule->Tag() & (int64_t{1} << 4));
    const auto after = particle.ParticleMainModule->StartLifetime().OneCurve;
    ASSERT_TRUE(after);
    // Two keys from setting the curve, at 0 and 1, plus the added one at 0.5.
    EXPECT_EQ(after->Keys().size(), 3u);
    EXPECT_NE(after, before) << "the edit made a new curve, which copies of the old value do not share";
}

TEST_F(EffectScripts, ColoursAndKeysGoWhereTheModeSays) {
    auto& particle = Spawn<QVParticle>(Workspace());
    // Colour channels are given as 0 to 255 and stored as 0 to 1, but the fourth part of a Vector4
    // is already an alpha: (0, 255, 0, 0.5) becomes (0, 1, 0, 0.5), and a Vector3 gets alpha 1.
    // The trailing 2 of AddColorKey picks colorTwo; AddAlphaKey leaves that argument out and
    // reaches colorOne.
    Run(particle, R"(
        local H = ScriptApiHelper
        H.SetColor(guid, 7, Vector3(255, 0, 0), 1)
        H.SetColorType(guid, 22, 1, 1)
        H.AddColorKey(1, guid, 22, Vector4(0, 255, 0, 0.5), 0.2, 2)
        H.AddAlphaKey(1, guid, 22, 0.5, 0.3))");
    EXPECT_EQ(particle.ParticleMainModule->StartColor().ColorMin, Color(1, 0, 0, 1));
    const ParticleTwoGradientSwitch& color = particle.ParticleColorOverLifetimeModule->Color();
    EXPECT_EQ(color.GradientType, ParticleGradientType::RandomBetweenTwoGradients);
    ASSERT_TRUE(color.colorTwo->colorKeys);
    EXPECT_EQ(color.colorTwo->colorKeys->back().color, Color(0, 1, 0, 0.5f));
    ASSERT_TRUE(color.colorOne->alphaKeys);
    EXPECT_EQ(color.colorOne->alphaKeys->back().alpha, 0.5f);
}

TEST_F(EffectScripts, AnEditOfADefaultGradientOrCurveReachesThatEffectAlone) {
    auto& edited = Spawn<QVParticle>(Workspace());
    auto& other = Spawn<QVParticle>(Workspace());
    // Compares addresses: before the first edit both effects refer to the very same object, which
    // is what makes the later checks meaningful.
    EXPECT_EQ(&edited.ParticleMainModule->StartColor(), &other.ParticleMainModule->StartColor()) << "one default";
    Run(edited, "ScriptApiHelper.AddColorKey(1, guid, 22, Vector3(255, 0, 0), 0.5)");
    // A gradient that a script reads is the effect's own, and what it does to it shows in that effect.
    const auto read = edited.GetValueForLua(ParticleMainModuleComponentIndex, 8002);
    ASSERT_TRUE(std::holds_alternative<GradientObject>(read));
    const GradientObject& gradient = std::get<GradientObject>(read);
    ASSERT_TRUE(gradient);
    // Writes through the handle that was read, with no setter called, so the read itself must
    // already have separated this effect from the default.
    gradient->alphaKeys.emplace().push_back({0.25f, 1});
    EXPECT_EQ(edited.ParticleMainModule->StartColor().colorOne, gradient);
    EXPECT_FALSE(edited.ParticleMainModule->StartColor().colorTwo->alphaKeys);
    const ParticleTwoGradientSwitch& overLife = edited.ParticleColorOverLifetimeModule->Color();
    ASSERT_TRUE(overLife.colorOne->colorKeys);
    EXPECT_EQ(overLife.colorOne->colorKeys->back().color, Color(1, 0, 0, 1));
    EXPECT_FALSE(overLife.colorTwo->colorKeys);

    // The first effect shared the default before the edits; the second is spawned after them and
    // would show a default that had been changed in place.
    for (QVParticle* particle : {&other, &Spawn<QVParticle>(Workspace())}) {
        EXPECT_FALSE(particle->ParticleColorOverLifetimeModule->Color().colorOne->colorKeys);
        EXPECT_FALSE(particle->ParticleMainModule->StartColor().colorOne->alphaKeys);
    }
}

TEST_F(EffectScripts, AnEditOfADefaultWidthCurveReachesThatRibbonAlone) {
    auto& edited = Spawn<QVTrailRenderer>(Workspace());
    auto& other = Spawn<QVLineRenderer>(Workspace());
    const auto read = edited.GetValueForLua(TrailRendererComponentIndex, 7002);
    ASSERT_TRUE(std::holds_alternative<CurveObject>(read));
    const CurveObject& curve = std::get<CurveObject>(read);
    ASSERT_TRUE(curve);
    // The default curve has one key, so this makes two. Evaluated at 1, a curve that still shared
    // it would give 3 instead of 1.
    curve->AddKey(1, 3);
    EXPECT_EQ(edited.TrailRenderer.Width().Curve, curve);
    EXPECT_EQ(curve->Keys().size(), 2u);
    for (const TrailWidth& width :
         {other.LineRenderer.Width(), Spawn<QVTrailRenderer>(Workspace()).TrailRenderer.Width()}) {
        ASSERT_TRUE(width.Curve);
        EXPECT_EQ(width.Curve->Keys().size(), 1u);
        EXPECT_EQ(width.Curve->Evaluate(1), 1);
    }
}

TEST_F(EffectScripts, LinesAndTrailsTakeColoursAndWidths) {
    QVEntity& part = Spawn<QVEntity>(Workspace());
    auto& line = Spawn<QVLineRenderer>(part);
    auto& trail = Spawn<QVTrailRenderer>(part);
    // This script is itself the format string, so its Lua braces are doubled, and the two plain
    // pairs take the GUIDs. Tables go in counted from 1, but the returned lists count from 0.
    // Given a trail's GUID, QVLine_SetAnimationConstant changes nothing and lets the script go on,
    // whereas QVLine_GetColor raises.
    EXPECT_EQ(RunOnServer(fmt::format(R"(
        local H, line, trail = ScriptApiHelper, {}, {}
        H.QVLine_SetColor(line, {{0, 1}}, {{Color(255, 0, 0, 255), Color(0, 0, 255, 255)}}, {{0, 1}}, {{255, 0}}, 1)
        local times, colors, alphaTimes, alphas = H.QVLine_GetColor(line, nil, nil, nil, nil, 1)
        print(times[0], colors[1].b, alphas[0], alphas[1])
        H.QVTrail_SetAnimationConstant(trail, 2, 1)
        H.QVTrail_SetAnimationCurve(trail, {{0, 1}}, {{1, 0.5}}, 1)
        H.QVLine_SetAnimationConstant(trail, 9, 1)
        print(pcall(H.QVLine_GetColor, trail, nil, nil, nil, nil, 1)))",
                                      line.GetGuid(), trail.GetGuid())),
              fmt::format("0\t255\t255\t0|false\t{} is no such effect of world 1", trail.GetGuid()));
    // Setting the curve after the constant switches the type and keeps the 2; the 9 sent through
    // the line function has not replaced it.
    EXPECT_EQ(trail.TrailRenderer.Width().WidthType, TrailWidthType::Curve);
    EXPECT_EQ(trail.TrailRenderer.Width().Constant, 2) << "the multiplier stays";
}

}  // namespace
}  // namespace qv
