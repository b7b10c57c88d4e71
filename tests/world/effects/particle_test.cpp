/*
 * Checks a particle effect as stored data and as a running engine system. Property writes, by
 * setter or script index, are held to their ranges, marked in the module's tag and passed to the
 * engine's settings, which the tests read beside the stored values. Other tests load older
 * records, clone effects and follow when an effect wakes. The last ones cover bounds, a light hung
 * under an effect, and the spawn halo.
 */
#include "world/effects/particle.h"

#include <bit>

#include "core/object_model/placed/bounds_utils.h"
#include "core/object_model/placed/node_bounds.h"
#include "core/runtime/layer_define.h"
#include "core/scene_format/legacy/first_particle_records.h"
#include "core/scene_format/legacy/mesh_records.h"
#include "core/scene_format/legacy/particle_module_records.h"
#include "core/scene_format/records/effect_value_forms.h"
#include "engine/effects/particle_system.h"
#include "engine/math/scalar.h"
#include "engine/render/light.h"
#include "engine/scene/node.h"
#include "support/frames.h"
#include "world/effects/effects_test.h"
#include "world/effects/spawn_halo.h"
#include "world/rendering/environment/light.h"
#include "world/rendering/rendering_module.h"

namespace qv {
namespace {

using testing::ElementsAre;

using Particle = EffectsTest;

TEST_F(Particle, TheDefaultEffectSettlesAtFiftyParticlesInAConeAtSpeedFive) {
    QVPart& part = ClientPart({0, 1, 0});
    auto& particle = Spawn<QVParticle>(part);
    const effects::ParticleSystem* system = particle.ParticleS();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(particle.GetGameObject()->Layer(), LayerDefine::TransparentFXLayer);

    // Eight seconds let the count settle: at 10 particles a second, 50 alive at once means that
    // each lives 5 seconds, so old ones are already dying as fast as new ones appear.
    test::StepSeconds(8);
    EXPECT_NEAR(static_cast<double>(system->ParticleCount()), 50, 2);
    const effects::ParticleArrays& particles = system->Simulation().Particles();
    const Vector3 axis = Vector3::Forward();  // Local particles keep local velocities.
    for (size_t i = 0; i < particles.Size(); ++i) {
        const Vector3 velocity = particles.Velocity(i);
        EXPECT_NEAR(velocity.Magnitude(), 5, 1e-3);
        // The cone's half angle is 25 degrees; the extra 0.01 allows for rounding.
        EXPECT_LE(Vector3::Angle(velocity, axis), 25.01f);
    }
}

TEST_F(Particle, WakesOnlyUnderAPartOrAnotherEffectOfTheShownClient) {
    auto& loose = Spawn<QVParticle>(Workspace(CLIENT_OWNER));
    EXPECT_FALSE(loose.IsActive);
    auto& parent = Spawn<QVParticle>(ClientPart());
    auto& child = Spawn<QVParticle>(parent);
    EXPECT_TRUE(child.IsActive);
    EXPECT_NE(child.ParticleS(), nullptr);

    // Waking is decided again at each move: under another effect it gets a system, and straight
    // under the workspace it loses it.
    loose.SetParent(&parent);
    EXPECT_TRUE(loose.IsActive);
    loose.SetParent(&Workspace(CLIENT_OWNER));
    EXPECT_FALSE(loose.IsActive);
    EXPECT_EQ(loose.ParticleS(), nullptr) << "its node went with it";

    auto& server = Spawn<QVParticle>(AddPart());
    EXPECT_FALSE(server.IsActive) << "the server's world keeps effects as data";
}

TEST_F(Particle, TheEditorShowsOnlyTheEffectsOfTheWorldThatItShows) {
    RunAs(ApplicationType::Studio);
    auto& server = Spawn<QVParticle>(AddPart());
    auto& client = Spawn<QVParticle>(ClientPart());
    ASSERT_NE(server.ParticleS(), nullptr) << "the editor wakes both worlds";
    // Both effects have a node, but only that of the shown world is active. The fixture shows the
    // client's world until ChangeScene swaps the two.
    EXPECT_FALSE(server.GetGameObject()->IsActiveSelf());
    EXPECT_TRUE(client.GetGameObject()->IsActiveSelf());

    QVEntityManager::ChangeScene(SERVER_OWNER);
    EXPECT_TRUE(server.GetGameObject()->IsActiveSelf());
    EXPECT_FALSE(client.GetGameObject()->IsActiveSelf());
    // Being in the shown world is not enough: the main module's Enable has to be on as well.
    server.ParticleMainModule->Enable.Set(false);
    EXPECT_FALSE(server.GetGameObject()->IsActiveSelf()) << "nor one that is switched off";
}

TEST_F(Particle, TheRoomServerMakesNoSystemButMarksWhatScriptsWrite) {
    RunAs(ApplicationType::Server);
    test::HookLog log;
    auto& particle = Spawn<QVParticle>(AddPart());
    // Empties the log of what spawning wrote, so the next Take holds only the script's write.
    log.Take();
    particle.SetValueForLua(ParticleMainModuleComponentIndex, 5001, 2.5f);
    // The script wrote a single field, yet the mark names property 4, the whole start lifetime, as
    // that is the unit that is sent.
    EXPECT_THAT(log.Take("property"), ElementsAre("property Particle 211.4"));
    // One that is awake, under a part of the client's world, still makes no system on a room server.
    auto& awake = Spawn<QVParticle>(ClientPart());
    ASSERT_TRUE(awake.IsActive);
    EXPECT_EQ(awake.ParticleS(), nullptr);

    auto& twin = Replicated(particle);
    EXPECT_EQ(twin.ParticleMainModule->StartLifetime().OneValue, 2.5f);
    EXPECT_EQ(twin.ParticleMainModule->StartLifetime().PaticleFullType, ParticleValueFullType::Constant);
}

TEST_F(Particle, SubFieldEntriesChangeOneFieldAndApplyTheWhole) {
    auto& particle = Spawn<QVParticle>(ClientPart());
    // Get makes the module if need be and gives a reference, so later script writes can be checked
    // against the same object.
    QVParticleMainModuleComponent& main = particle.ParticleMainModule.Get();
    const auto curve = std::make_shared<Curve>(Curve::Linear(0, 1, 1, 2));
    main.StartLifetime.Set({.PaticleFullType = ParticleValueFullType::Constant, .OneValue = 5, .OneCurve = curve});

    // An index from 1000 up names a field inside a property: 5001 is (4 + 1) * 1000 + 1, so field
    // 1 of property 4, which is OneValue here. 5002 is the curve beside it.
    particle.SetValueForLua(ParticleMainModuleComponentIndex, 5001, 1.5f);
    EXPECT_EQ(main.StartLifetime().OneCurve, curve) << "the other fields stay";
    EXPECT_EQ(particle.ParticleS()->Settings().main.startLifetime, effects::MinMaxCurve::Constant(1.5f));
    EXPECT_EQ(particle.GetValueForLua(ParticleMainModuleComponentIndex, 5001), PropertyValue(1.5f));
    // A property made of several fields has no value under its plain index; reading it gives an
    // empty value and not an error.
    EXPECT_EQ(particle.GetValueForLua(ParticleMainModuleComponentIndex, 4), PropertyValue()) << "no whole entry";
    EXPECT_EQ(particle.GetValueForLua(ParticleMainModuleComponentIndex, 5002), PropertyValue(curve)) << "not a copy";
    // A value of the wrong type throws before anything is stored, so the curve is still there
    // afterwards.
    EXPECT_THROW(particle.SetValueForLua(ParticleMainModuleComponentIndex, 5002, 1.5f), PropertyTypeError);
    EXPECT_EQ(main.StartLifetime().OneCurve, curve);
    const Matrix4x4 placed = Matrix4x4::Translate({1, 2, 3});
    particle.SetValueForLua(FileMeshComponentIndex, 2, placed);
    EXPECT_EQ(particle.GetValueForLua(FileMeshComponentIndex, 2), PropertyValue(placed)) << "the mesh's matrix";

    // Only Enable is written; Expand keeps its value, and the engine's module goes off with it.
    particle.SetValueForLua(ParticleEmissionModuleComponentIndex, 1000, false);
    EXPECT_FALSE(particle.ParticleEmissionModule->EmissionModule().Enable);
    EXPECT_TRUE(particle.ParticleEmissionModule->EmissionModule().Expand);
    EXPECT_FALSE(particle.ParticleS()->Settings().emission.enabled);

    // Bounds of the plain entries.
    const struct {
        int component, index;
        PropertyValue written, stored;
    } bounded[] = {
        {ParticleMainModuleComponentIndex, 0, 0.0f, 0.05f},
        {ParticleMainModuleComponentIndex, 15, 5000, 1000},
        {ParticleMainModuleComponentIndex, 15, -3, 0},
        {ParticleShapeModuleComponentIndex, 4, 400, 360},
        {ParticleRendererModuleComponentIndex, 5, -40000, -32767},
        {ParticleEmissionModuleComponentIndex, 7, 0.0f, 0.01f},
        {ParticleShapeModuleComponentIndex, 2, 0.0f, 0.0001f},
    };
    // Each value is written and read back by the same index, so the stored column is what a script
    // would see: an arc of 400 comes back as 360, and a duration of 0 as 0.05.
    for (const auto& [component, index, written, stored] : bounded) {
        particle.SetValueForLua(component, index, written);
        EXPECT_EQ(particle.GetValueForLua(component, index), stored) << component << "." << index;
    }
    // Writing a read-only entry is ignored without an exception, unlike a write of the wrong type.
    particle.SetValueForLua(ParticleTextureSheetAnimationModuleComponentIndex, 1, EnumValue{1});
    EXPECT_EQ(particle.ParticleTextureSheetAnimationModule->TextureMode(), ParticleSheetMode::Grid) << "read only";
}

/// Raw big-endian words, as versions 2 and 3 keep them inside one binary value.
Bytes Raw(std::initializer_list<uint32_t> words) {
    Bytes bytes;
    for (const uint32_t word : words) {
        // The highest byte goes first, so the word 1 becomes 0, 0, 0, 1.
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(word >> shift));
    }
    return bytes;
}

// Gives the float's bit pattern, not its rounded value: 2.5 becomes 0x40200000.
uint32_t Bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

TEST_F(Particle, EveryStoredVersionLoadsAlikeAndSavesAsTheNewest) {
    // A start lifetime of a curve through (0, 4) times 2.5, in each form that a version wrote it.
    auto curve = std::make_shared<Curve>();
    // The multiplier is stored beside the curve and not worked into its keys, so evaluating the
    // loaded curve at 0 must give 4 and not 10.
    curve->AddKey(0, 4);
    const ParticleFourValueSwitch lifetime{
        .PaticleFullType = ParticleValueFullType::Curve, .OneCurve = curve, .CurveMultiplier = 2.5f};
    msgpack::Writer newest;
    ScriptApiHelper::FourValueSwitch_Serialize(lifetime, newest);
    // Entry version - 1 holds the form of that version. The third has one more word ahead of the
    // multiplier than the second: read by the second's layout, its multiplier would come out as 0.
    // The last entry is also the form that saving must produce.
    const Bytes forms[] = {
        msgpack::Encode(lifetime),
        msgpack::Encode(Raw({1, Bits(2.5f), 1, Bits(0), Bits(4)})),
        msgpack::Encode(Raw({1, Bits(0), Bits(2.5f), 1, Bits(0), Bits(4)})),
        newest.Take(),
    };
    for (int version = 1; version <= 4; ++version) {
        QVEntitySerializerTemplate record{.EntityIndex = QVParticleIndex,
                                          .EntityVersion = static_cast<int16_t>(version)};
        // Bit 4 says that the data holds the start lifetime and nothing else. The component list
        // is optional, so emplace has to create it before anything is pushed.
        record.Components.emplace().push_back({ParticleMainModuleComponentIndex, int64_t{1} << 4, forms[version - 1]});
        auto& particle = MakeEntity<QVParticle>(SERVER_OWNER);
        particle.Deserialize(record);

        const ParticleFourValueSwitch& loaded = particle.ParticleMainModule->StartLifetime();
        EXPECT_EQ(loaded.PaticleFullType, ParticleValueFullType::Curve) << version;
        EXPECT_EQ(loaded.CurveMultiplier, 2.5f) << version;
        ASSERT_TRUE(loaded.OneCurve) << version;
        EXPECT_EQ(loaded.OneCurve->Keys().size(), 1u) << version;
        EXPECT_EQ(loaded.OneCurve->Evaluate(0), 4) << version;

        const QVEntitySerializerTemplate saved = particle.SerializerTemplate();
        // Saving writes version 4 whatever was loaded, and the check below compares the module's
        // data byte for byte with the newest form.
        EXPECT_EQ(saved.EntityVersion, 4);
        const auto main = std::ranges::find(*saved.Components, ParticleMainModuleComponentIndex,
                                            &QVComponentSerializerTemplate::ComponentIndex);
        ASSERT_NE(main, saved.Components->end());
        EXPECT_EQ(main->Data, forms[3]) << version;
    }
}

TEST_F(Particle, OldModuleRecordsChangeOnlyWhatDiffersAndTheFirstWholeEffectRecordNothing) {
    auto& particle = MakeEntity<QVParticle>(SERVER_OWNER);
    const QVParticleMainModuleComponent& main = particle.ParticleMainModule.Get();
    legacy::ParticleMainModuleComponent old;
    // The record starts out equal to the module. The fields not copied here already agree at their
    // defaults, or the tag below would not stay 0.
    old.Duration = main.Duration();
    old.StartLifetime = main.StartLifetime();
    old.StartSpeed = main.StartSpeed();
    old.StartColor = main.StartColor();
    old.EmitterVelocity = main.EmitterVelocity();
    old.VecStartSize = main.VecStartSize();
    EXPECT_TRUE(particle.IComponentToQVComponent(old));
    EXPECT_EQ(main.Tag(), 0) << "nothing differs";

    old.Duration = 7;
    old.MaxParticles = 20;
    EXPECT_TRUE(particle.IComponentToQVComponent(old));
    // Bit 0 is the duration and bit 15 the particle limit; the equal fields of the record leave no
    // mark.
    EXPECT_EQ(main.Tag(), (int64_t{1} << 0) | (int64_t{1} << 15));
    EXPECT_EQ(main.Duration(), 7);

    // The first record of a whole effect is declined with false, while each module's own record is
    // taken.
    EXPECT_FALSE(particle.IComponentToQVComponent(legacy::ParticleComponent{}));
    legacy::FileMeshComponent mesh;
    mesh.MeshId = "qvid://spark";
    EXPECT_TRUE(particle.IComponentToQVComponent(mesh));
    EXPECT_EQ(particle.FileMesh->MeshId(), "qvid://spark") << "the mesh that mesh particles are drawn with";

    // Containers compare by their own rule: a vector within the engine's tolerance is the same, while a curve with the
    // same keys is another curve.
    particle.ClearPropertyTag();
    // Near 1 a float moves in steps of about 1.2e-7, so this does change z, but by less than the
    // vectors' tolerance. The size is therefore neither stored nor marked.
    old.VecStartSize.Vector3One.z += 1e-7f;
    old.StartSpeed.OneCurve = std::make_shared<Curve>();
    EXPECT_TRUE(particle.IComponentToQVComponent(old));
    // Only bit 5, the start speed, is marked: its curve is a new object. The duration and limit
    // were stored by the call before, so they no longer differ.
    EXPECT_EQ(main.Tag(), int64_t{1} << 5);
    EXPECT_EQ(main.VecStartSize().Vector3One, Vector3::One());
}

TEST_F(Particle, ModulesSwitchedOnLateTakeWhatWasSetMeanwhile) {
    auto& particle = Spawn<QVParticle>(ClientPart());
    QVParticleEmissionModuleComponent& emission = particle.ParticleEmissionModule.Get();
    // While the module is off, writes are stored but not passed on: the engine still has its rate
    // of 10 after 40 was set. Switching the module on has to hand over what was missed.
    emission.EmissionModule.Set({false, false});
    emission.RateOverTime.Set({.OneValue = 40});
    emission.BurstMaxCount.Set(70000);
    emission.Bursts.Set({true, false});
    EXPECT_EQ(particle.ParticleS()->Settings().emission.rateOverTime, effects::MinMaxCurve::Constant(10));

    emission.EmissionModule.Set({true, false});
    const effects::EmissionModule& engine = particle.ParticleS()->Settings().emission;
    EXPECT_EQ(engine.rateOverTime, effects::MinMaxCurve::Constant(40));
    ASSERT_EQ(engine.bursts.size(), 1u);
    EXPECT_EQ(engine.bursts[0].count, effects::MinMaxCurve::Constant(0)) << "the count is applied last";
    // Only the low 16 bits reach the engine: 70001 - 65536 is 4465.
    emission.BurstMaxCount.Set(70001);
    EXPECT_EQ(engine.bursts[0].count.maximum, 4465) << "narrowed to 16 bits";
}

TEST_F(Particle, ABurstCountChangedWhileItPlaysIsWhatAConstantBurstEmits) {
    auto& particle = Spawn<QVParticle>(ClientPart());
    QVParticleEmissionModuleComponent& emission = particle.ParticleEmissionModule.Get();
    emission.Bursts.Set({true, false});
    const effects::EmissionModule& engine = particle.ParticleS()->Settings().emission;
    ASSERT_EQ(engine.bursts.size(), 1u);
    ASSERT_EQ(engine.bursts[0].count.mode, effects::CurveMode::Constant);
    // The second count is lower than the first, so a burst that kept the larger value would fail.
    // The mode is Constant, so the time and the random number passed to Evaluate do not affect the
    // result.
    for (const int32_t count : {25, 3}) {
        emission.BurstMaxCount.Set(count);
        EXPECT_EQ(engine.bursts[0].count.Evaluate(0, 0.5f), float(count));
    }
}

TEST_F(Particle, StartValuesPrewarmAndGravity) {
    auto& particle = Spawn<QVParticle>(ClientPart());
    QVParticleMainModuleComponent& main = particle.ParticleMainModule.Get();
    const effects::MainModule& engine = particle.ParticleS()->Settings().main;
    EXPECT_EQ(engine.startColor.color, Color(255, 255, 255, 1)) << "unscaled";

    // Prewarm is set first because it is what makes the delay refused: the 3 is dropped and 0
    // stays stored.
    main.Prewarm.Set(true);
    main.StartDelay.Set({.PaticleSimpleType = ParticleValueSimpleType::Constant, .OneValue = 3});
    EXPECT_EQ(main.StartDelay().OneValue, 0) << "refused while prewarming";
    // Looping is switched off before the attempt on Prewarm, since that is the state in which the
    // write is dropped.
    main.Looping.Set(false);
    main.Prewarm.Set(false);
    EXPECT_TRUE(main.Prewarm()) << "only a looping effect changes its prewarm";

    // Stored rotations are in degrees and the engine's in radians, so 180 about z arrives as pi in
    // the third axis.
    main.VecStartRotation.Set({.Vector3One = {0, 0, 180}});
    EXPECT_NEAR(engine.startRotation[2].constant, kPi, 1e-6);
    // The mode asks for curves and none are given, so the engine keeps its size of 1 and does not
    // fall back to the constant 2.
    main.VecStartSize.Set({.PaticleSimpleType = ParticleValueFullType::Curve, .Vector3One = {2, 2, 2}});
    EXPECT_EQ(engine.startSize[0], effects::MinMaxCurve::Constant(1)) << "a curve mode without curves is ignored";

    main.GravityModifier.Set({.OneValue = 1});
    // Going back to 0 does not undo the layer: once gravity was set, the effect stays on the
    // gravity layer and not on the one that a new effect gets.
    main.GravityModifier.Set({.OneValue = 0});
    EXPECT_EQ(particle.GetGameObject()->Layer(), LayerDefine::GravityParticleLayer);
}

TEST_F(Particle, TheSheetCountsFramesOfAtLeastOneTile) {
    auto& particle = Spawn<QVParticle>(ClientPart());
    QVParticleTextureSheetAnimationModuleComponent& sheet = particle.ParticleTextureSheetAnimationModule.Get();
    sheet.TextureSheetAnimationModule.Set({true, false});
    // The engine takes the frame count as a share of the tiles. With no grid set the divisor is 1,
    // so 8 frames arrive as 8.
    sheet.FrameoverTime.Set({.OneValue = 8});
    const effects::TextureSheetAnimationModule& engine = particle.ParticleS()->Settings().textureSheetAnimation;
    EXPECT_EQ(engine.frameOverTime.constant, 8) << "no tiles count as one";

    sheet.Tiles.Set({2, 2});
    // The stored count is now 4, the tiles of the 2 by 2 grid set before, and the engine plays the
    // full share of 1.
    sheet.Tiles.Set({4, 4});
    EXPECT_EQ(sheet.FrameoverTime().OneValue, 4);
    EXPECT_EQ(engine.frameOverTime.constant, 1);
    EXPECT_EQ(std::pair(engine.tilesX, engine.tilesY), std::pair(4, 4));

    // A side below 1 counts as 1, so this grid gives 2.5 * 1 = 2.5 frames and not 1.25.
    sheet.Tiles.Set({2.5f, 0.5f});
    sheet.Tiles.Set({1, 1});
    EXPECT_EQ(sheet.FrameoverTime().OneValue, 2.5f) << "stored counts keep their fractions";

    // A script may ask for more frames than 32 bits count.
    sheet.Tiles.Set({100000, 100000});
    sheet.FrameoverTime.Set({.OneValue = 1e10f});
    EXPECT_EQ(engine.frameOverTime.constant, 1);
}

TEST_F(Particle, ACloneCopiesTheModulesAndItsOwnCurves) {
    auto& particle = Spawn<QVParticle>(ClientPart());
    // The three entries share one curve object, and the vector itself is shared too. If the clone
    // kept the same pointer, both effects would hold one set of curves.
    auto curves = std::make_shared<std::vector<SharedCurve>>(3, std::make_shared<Curve>(Curve::Linear(0, 0, 1, 1)));
    particle.ParticleMainModule->VecStartSize.Set({.PaticleSimpleType = ParticleValueFullType::Curve,
                                                   .OneCurve = curves,
                                                   .CurveMultipliers = std::vector<float>{1, 2, 3}});
    particle.ParticleMainModule->StartSpeed.Set({.OneValue = 9});
    particle.ParticleShapeModule->Angle.Set(10);

    auto& copy = static_cast<QVParticle&>(particle.Clone());
    EXPECT_EQ(copy.ParticleMainModule->StartSpeed().OneValue, 9);
    EXPECT_EQ(copy.ParticleShapeModule->Angle(), 10);
    ASSERT_TRUE(copy.ParticleMainModule->VecStartSize().OneCurve);
    EXPECT_NE(copy.ParticleMainModule->VecStartSize().OneCurve, curves) << "a copy of its own";
    // The multipliers are kept apart from the curves, so the second curve still gives 1 at time 1
    // in spite of its multiplier of 2.
    EXPECT_EQ((*copy.ParticleMainModule->VecStartSize().OneCurve)[1]->Evaluate(1), 1);
}

TEST_F(Particle, AnEffectThatShowsNothingYetRestartsSpreadOverItsArcToGiveBounds) {
    QVPart& part = ClientPart({0, 0, 0}, {0.1f, 0.1f, 0.1f});
    auto& particle = Spawn<QVParticle>(part);
    particle.ParticleShapeModule->Mode.Set(ParticleSpawnMode::Loop);
    // Leaves the system stopped and without particles, the state in which there is nothing to
    // measure.
    particle.ParticleS()->StopAndClear();
    // Asking for bounds changes the effect here: the empty system is started again and the
    // engine's arc mode goes from Loop to Random, so that particles spread over the whole arc at
    // once.
    GameObjectExtensions::CalculateBounds(*part.GetGameObject(), EAssetType::Particle);
    EXPECT_EQ(particle.ParticleS()->Settings().shape.arcMode, effects::SpawnMode::Random);
    EXPECT_TRUE(particle.ParticleS()->IsPlaying());
}

TEST_F(Particle, AddsNothingToTheBoundsOfItsPartNorDoesWhatHangsUnderIt) {
    QVPart& part = ClientPart();
    auto& particle = Spawn<QVParticle>(part);
    // This part is under the effect and not directly under the measured part; at x = 40 it would
    // show plainly if the walk went past the effect.
    AddPart({40, 0, 0}, Vector3::One(), true, &particle);
    // The bounds are cached, so the cache has to be marked before each measurement, or the update
    // could answer with older ones. A unit part at the origin reaches 0.5.
    BoundsUtils::SetGameEntityBoundCacheDirty(&part);
    EXPECT_FLOAT_EQ(BoundsUtils::UpdateGameEntityGoTreeBounds(&part).Max().x, 0.5f);

    // A part in its place is counted, so the bounds above are the part's alone because the effect is left out.
    AddPart({40, 0, 0}, Vector3::One(), true, &part);
    BoundsUtils::SetGameEntityBoundCacheDirty(&part);
    // The second part is centred at 40 and half a unit wide to each side, so the bounds now reach
    // 40.5.
    EXPECT_FLOAT_EQ(BoundsUtils::UpdateGameEntityGoTreeBounds(&part).Max().x, 40.5f);
}

TEST_F(Particle, ALightHangsUnderAnEffectAndMovesWithIt) {
    // The fixture registers only the effects' classes, so the light's class has to be registered
    // before one is spawned.
    RegisterRenderingClasses();
    QVPart& part = ClientPart({1, 2, 3});
    auto& light = Spawn<QVLight>(Spawn<QVParticle>(part));
    ASSERT_NE(light.Light.EngineLight(), nullptr);
    // Only the part is moved, by 10 upwards; the light is two levels below and has to follow
    // through the effect's node.
    part.Transform.SetPosition({1, 12, 3});
    EXPECT_THAT(light.Light.EngineLight()->Placed().position, test::IsAt(1, 12, 3));
}

TEST_F(Particle, TheSpawnHaloGlowsOnARingAboutTheBodyAndRises) {
    Node& ring = Node::Create("Ring");
    ring.SetPosition({0, 1, 0});
    AddSpawnHalo(ring);
    const auto* halo = ring.GetComponentInChildren<effects::ParticleSystem>();
    ASSERT_NE(halo, nullptr);
    // A second gives the halo time to emit; the count is then asserted, as the loop below would
    // pass with no particles at all.
    test::StepSeconds(1);
    const effects::ParticleArrays& particles = halo->Simulation().Particles();
    ASSERT_GT(particles.Size(), 20u);
    const Node& node = halo->GetNode();
    for (size_t i = 0; i < particles.Size(); ++i) {
        // They live in the halo's own space, and so go with the character.
        const Vector3 place = node.Rotation() * particles.Position(i) + node.Position() - ring.Position();
        EXPECT_NEAR(Vector2(place.x, place.z).Magnitude(), 0.42f, 0.1f);
        EXPECT_GE(place.y, -0.001f) << "they rise from the ring";
    }
    // The node was created by the test directly and not spawned as an entity, so the test removes
    // it, and the halo with it.
    ring.DestroyImmediate();
}

}  // namespace
}  // namespace qv
