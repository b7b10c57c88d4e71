/*
 * These tests drive a particle simulation by hand: settings go in, playing starts it, fixed steps
 * advance it, and the assertions read the live count or the per-particle arrays. Expected values
 * are worked out from the settings, so most cases come down to rate times time, or to one particle
 * followed for a known span. Random picks are held steady by a fixed seed, with tolerances or
 * ranges where a pick or a frame boundary could shift a result. Cases that need a single traceable
 * particle set the emission rate to zero and emit it by hand after starting, which is why they can
 * read index 0.
 */
#include "engine/effects/particle_simulation.h"

#include <gmock/gmock.h>

namespace qv::effects {
namespace {

using testing::AllOf;
using testing::Each;
using testing::Ge;
using testing::Le;

constexpr float kFrame = 1.0f / 30;

/// Runs the simulation for that many seconds of frames, with the emitter standing still at `pose`.
void RunFor(ParticleSimulation& simulation, float seconds, const EmitterPose& pose = {}) {
    // Adding 1/30 repeatedly in floats can land just short of the target and would then cost one
    // extra step. The 1e-4 margin absorbs that, so one second is 30 steps. A span that is not a
    // whole number of frames rounds up.
    for (float done = 0; done < seconds - 1e-4f; done += kFrame) simulation.Step(kFrame, pose);
}

// Takes the settings by value, so forcing the seed leaves the caller's copy as it was and a test
// can edit and reuse it for a second simulation. The system is already playing on return, and a
// prewarmed one is already filled.
ParticleSimulation Started(ParticleSettings settings, const EmitterPose& pose = {}) {
    settings.main.autoRandomSeed = false;
    settings.main.randomSeed = 7;
    ParticleSimulation simulation(std::move(settings));
    simulation.Play(pose);
    return simulation;
}

TEST(ParticleSimulation, ADefaultSystemSettlesAtFiftyParticlesInAConeAtSpeedFive) {
    ParticleSimulation simulation = Started({});
    RunFor(simulation, 2);
    EXPECT_NEAR(simulation.ParticleCount(), 20, 1) << "ten a second";
    RunFor(simulation, 10);
    // Twelve seconds is well past the five-second lifetime, so births and deaths balance at 10 * 5
    // = 50. The margin of one covers a birth or death falling on either side of a frame boundary.
    EXPECT_NEAR(simulation.ParticleCount(), 50, 1) << "each lives five seconds";

    const ParticleArrays& p = simulation.Particles();
    for (size_t i = 0; i < p.Size(); ++i) {
        const Vector3 velocity = p.Velocity(i);
        EXPECT_NEAR(velocity.Magnitude(), 5, 1e-3f);
        EXPECT_LE(Vector3::Angle(velocity, Vector3::Forward()), 25.01f);
        // Each started on the cone's base of radius 1 and has flown straight on since.
        const Vector3 start = p.Position(i) - velocity * p.age[i];
        EXPECT_NEAR(start.z, 0, 1e-3f);
        EXPECT_LE(Vector3(start.x, start.y, 0).Magnitude(), 1.001f);
    }
}

TEST(ParticleSimulation, EmitsAtTheRateEvenInLongSteps) {
    ParticleSimulation simulation = Started({.emission = {.rateOverTime = MinMaxCurve::Constant(100)}});
    // One step of half a second at 100 a second owes 50 births at once; an emitter limited to one
    // birth per step would fail here.
    simulation.Step(0.5f, {});
    EXPECT_EQ(simulation.ParticleCount(), 50);
    // Born across the step, so they do not leave in one clump.
    const auto& ages = simulation.Particles().age;
    EXPECT_THAT(ages, Each(AllOf(Ge(0.0f), Le(0.5f))));
    EXPECT_GT(*std::ranges::max_element(ages) - *std::ranges::min_element(ages), 0.4f);
}

TEST(ParticleSimulation, BurstsFireOnTheirCyclesWithinEachLoop) {
    ParticleSettings settings;
    settings.main.duration = 2;
    settings.emission.rateOverTime = MinMaxCurve::Constant(0);
    settings.emission.bursts = {{.time = 0.5f, .count = MinMaxCurve::Constant(30), .cycles = 3, .interval = 0.25f}};
    // The long lifetime keeps the early bursts alive to the end, so the count is a running total
    // of what has fired.
    settings.main.startLifetime = MinMaxCurve::Constant(100);
    ParticleSimulation simulation = Started(settings);
    RunFor(simulation, 0.4f);
    EXPECT_EQ(simulation.ParticleCount(), 0);
    RunFor(simulation, 0.2f);
    EXPECT_EQ(simulation.ParticleCount(), 30);
    // The cycles fall at 0.5, 0.75 and 1.0 seconds. The clock stood at 0.6 after one of them and
    // reaches 1.1 here, so 3 * 30 = 90. Two seconds later it is at 3.1, past 2.5, 2.75 and 3.0 in
    // the second loop, which doubles the total.
    RunFor(simulation, 0.5f);
    EXPECT_EQ(simulation.ParticleCount(), 90);
    RunFor(simulation, 2);
    EXPECT_EQ(simulation.ParticleCount(), 180) << "the next loop fires them again";

    settings.emission.bursts[0].probability = 0;
    ParticleSimulation never = Started(settings);
    RunFor(never, 3);
    EXPECT_EQ(never.ParticleCount(), 0);

    // Cycles of 0 repeat for as long as the system emits; a count between two constants rounds each pick.
    settings.emission.bursts = {{.count = MinMaxCurve::Between(2, 4), .cycles = 0, .interval = 0.1f}};
    ParticleSimulation endless = Started(settings);
    RunFor(endless, 1.01f);
    // With no time given, firings come at 0, 0.1 and so on up to 1.0, which makes 11. The run ends
    // at about 1.03 seconds, before a twelfth, so picks of 2 to 4 total between 22 and 44.
    EXPECT_THAT(static_cast<int>(endless.ParticleCount()), AllOf(Ge(2 * 11), Le(4 * 11)));
}

TEST(ParticleSimulation, NeverHoldsMoreThanItsMaximum) {
    ParticleSettings settings;
    settings.emission.rateOverTime = MinMaxCurve::Constant(1000);
    settings.main.maxParticles = 20;
    ParticleSimulation simulation = Started(settings);
    RunFor(simulation, 1);
    EXPECT_EQ(simulation.ParticleCount(), 20);

    settings.main.maxParticles = INT32_MAX;
    // A single frame at this rate asks for about 3e28 births, more than a 64-bit integer can hold,
    // so the number has to be bounded before it becomes a count. The maximum is set out of the way
    // so that the fixed ceiling is what decides.
    settings.emission.rateOverTime = MinMaxCurve::Constant(1e30f);
    ParticleSimulation flood = Started(settings);
    flood.Step(kFrame, {});
    EXPECT_EQ(flood.ParticleCount(), ParticleSimulation::kParticleCeiling);
}

TEST(ParticleSimulation, PrewarmStartsAsIfACycleHadPassed) {
    ParticleSettings settings;
    settings.main.prewarm = true;
    settings.main.startDelay = MinMaxCurve::Constant(3);
    ParticleSimulation simulation = Started(settings);
    // Read before the first step, so starting the system must itself produce the 50 particles. The
    // three-second delay would otherwise leave it empty.
    EXPECT_NEAR(simulation.ParticleCount(), 50, 1);
    simulation.Step(kFrame, {});
    EXPECT_NEAR(simulation.ParticleCount(), 50, 1) << "and without the start delay";
}

TEST(ParticleSimulation, StartDelayHoldsTheFirstEmission) {
    ParticleSettings settings;
    settings.main.startDelay = MinMaxCurve::Constant(1);
    ParticleSimulation simulation = Started(settings);
    RunFor(simulation, 0.9f);
    EXPECT_EQ(simulation.ParticleCount(), 0);
    // This brings the clock to 2 seconds, of which the first was delay, leaving one second of
    // emission at ten a second.
    RunFor(simulation, 1.1f);
    EXPECT_NEAR(simulation.ParticleCount(), 10, 1);
}

TEST(ParticleSimulation, AOnceOffSystemStopsWhenItsLastParticleDies) {
    ParticleSettings settings;
    settings.main.looping = false;
    settings.main.duration = 1;
    settings.main.startLifetime = MinMaxCurve::Constant(0.5f);
    ParticleSimulation simulation = Started(settings);
    int ends = 0;
    // Summing the results of the steps counts how many report the end. Emission lasts 1 second and
    // the last particle 0.5 more, while 60 frames run for 2, so the steps after the end must not
    // report it again.
    for (int frame = 0; frame < 60; ++frame) ends += simulation.Step(kFrame, {});
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(simulation.IsPlaying());
    EXPECT_EQ(simulation.ParticleCount(), 0);

    ParticleSimulation stopped = Started({});
    RunFor(stopped, 1);
    stopped.Stop();
    EXPECT_TRUE(stopped.IsPlaying()) << "while its particles live";
    // Slightly longer than the five-second lifetime, so even a particle born just before the stop
    // has died.
    RunFor(stopped, 5.1f);
    EXPECT_FALSE(stopped.IsPlaying());
}

TEST(ParticleSimulation, TheSameSeedGivesTheSameParticles) {
    ParticleSettings settings;
    settings.main.startSpeed = MinMaxCurve::Between(1, 9);
    settings.shape.type = ShapeType::Sphere;
    ParticleSimulation one = Started(settings);
    ParticleSimulation two = Started(settings);
    RunFor(one, 1);
    RunFor(two, 1);
    // Compares the whole arrays exactly. The random speed and the sphere shape make both positions
    // and velocities depend on the seed.
    EXPECT_EQ(one.Particles().px, two.Particles().px);
    EXPECT_EQ(one.Particles().vy, two.Particles().vy);

    settings.main.autoRandomSeed = true;
    // Built directly, because the helper would turn the automatic seed off again.
    ParticleSimulation three(settings), four(settings);
    three.Play(), four.Play();
    EXPECT_NE(three.Seed(), four.Seed());
}

TEST(ParticleSimulation, StartValuesPickBetweenTwoConstantsInEitherOrder) {
    ParticleSettings settings;
    settings.emission.rateOverTime = MinMaxCurve::Constant(300);
    settings.main.startSpeed = MinMaxCurve::Between(6, 2);
    settings.main.startLifetime = MinMaxCurve::Between(3, 1);
    ParticleSimulation simulation = Started(settings);
    // Half a second gives about 150 particles and is shorter than the least lifetime of 1, so none
    // has died. With that many picks between 2 and 6, some should land within 0.2 of both ends.
    RunFor(simulation, 0.5f);
    const ParticleArrays& p = simulation.Particles();
    float slowest = 10, fastest = 0;
    for (size_t i = 0; i < p.Size(); ++i) {
        slowest = std::min(slowest, p.Velocity(i).Magnitude());
        fastest = std::max(fastest, p.Velocity(i).Magnitude());
        EXPECT_THAT(1 / p.inverseLifetime[i], AllOf(Ge(1.0f), Le(3.0f)));
    }
    EXPECT_LT(slowest, 2.2f);
    EXPECT_GT(fastest, 5.8f);
}

TEST(ParticleSimulation, ModulesOverLifetimeFollowTheirCurves) {
    ParticleSettings settings;
    settings.emission.rateOverTime = MinMaxCurve::Constant(0);
    settings.main.startSpeed = MinMaxCurve::Constant(0);
    settings.main.startLifetime = MinMaxCurve::Constant(2);
    settings.shape.enabled = false;
    settings.main.startSize[0] = MinMaxCurve::Constant(2);
    // The particle is read at 1 second of its 2, halfway through life. On x the curve gives 3 *
    // 0.5 = 1.5, times the start size 2, so 3. On z the two equal constants leave nothing to
    // chance and give 4.
    settings.sizeOverLifetime = {.enabled = true,
                                 .size = {MinMaxCurve::OfCurve(3, Curve::Linear(0, 0, 1, 1)), MinMaxCurve::Constant(1),
                                          MinMaxCurve::Between(4, 4)}};
    settings.velocityOverLifetime = {.enabled = true, .velocity = {{}, MinMaxCurve::Constant(1), {}}};
    settings.rotationOverLifetime = {.enabled = true, .angularVelocity = {{}, {}, MinMaxCurve::Constant(kPi)}};
    Gradient fade;
    fade.alphaKeys = {{1, 0}, {0, 1}};
    settings.colorOverLifetime = {.enabled = true, .color = MinMaxGradient::Of(fade)};
    ParticleSimulation simulation = Started(settings);
    simulation.Emit(1, {});
    RunFor(simulation, 1);
    const ParticleArrays& p = simulation.Particles();
    ASSERT_EQ(p.Size(), 1);
    EXPECT_NEAR(p.sizeX[0], 2 * 3 * 0.5f, 0.02f);
    EXPECT_NEAR(p.sizeZ[0], 4, 1e-5f);
    EXPECT_NEAR(p.py[0], 1, 1e-3f);
    EXPECT_NEAR(p.rotZ[0], kPi, 1e-3f);
    EXPECT_NEAR(p.alpha[0], 0.5f, 0.02f);
    EXPECT_EQ(p.red[0], 1);

    // The array reference taken above stays in use, so it shows the next step's values. Size and
    // alpha must be worked out afresh from the start values; scaling them in place would leave the
    // old factor behind.
    simulation.EditSettings().sizeOverLifetime.enabled = false;
    simulation.EditSettings().colorOverLifetime.enabled = false;
    simulation.Step(kFrame, {});
    EXPECT_EQ(p.sizeX[0], 2) << "back to the start size";
    EXPECT_EQ(p.alpha[0], 1);
}

TEST(ParticleSimulation, GravityPullsDownInTheWorldWhateverTheEmitterTurns) {
    ParticleSettings settings;
    settings.emission.rateOverTime = MinMaxCurve::Constant(0);
    settings.main.startSpeed = MinMaxCurve::Constant(0);
    settings.main.gravityModifier = MinMaxCurve::Constant(1);
    const EmitterPose tilted{.rotation = Quaternion::Euler(0, 0, 90)};
    ParticleSimulation simulation = Started(settings, tilted);
    simulation.Emit(1, tilted);
    RunFor(simulation, 1, tilted);
    // Velocities are held in the emitter's space here, so they are turned back before the check.
    // With the emitter rolled by 90 degrees, world down lies along its own x axis.
    const Vector3 world = tilted.rotation * simulation.Particles().Velocity(0);
    EXPECT_NEAR(world.y, -ParticleSimulation::kGravity, 1e-3f);
    EXPECT_NEAR(world.x, 0, 1e-3f);
}

TEST(ParticleSimulation, WorldSpaceParticlesStayWhereTheyWereBorn) {
    for (const SimulationSpace space : {SimulationSpace::Local, SimulationSpace::World}) {
        ParticleSettings settings;
        settings.main.simulationSpace = space;
        settings.main.startSpeed = MinMaxCurve::Constant(0);
        settings.shape.enabled = false;
        ParticleSimulation simulation = Started(settings);
        simulation.Emit(1, {});
        // Both spaces expect 0 for different reasons: a local particle is carried along and keeps
        // its place relative to the emitter, while a world particle keeps its world position.
        // Mixing the two up would show as an offset of 10.
        simulation.Step(kFrame, {.position = {10, 0, 0}});
        EXPECT_EQ(simulation.Particles().Position(0).x, 0) << "in the emitter's space or the world's";
    }
}

TEST(ParticleSimulation, LimitsAndDragSlowParticles) {
    ParticleSettings settings;
    settings.emission.rateOverTime = MinMaxCurve::Constant(0);
    settings.limitVelocityOverLifetime = {
        .enabled = true,
        .limit = {MinMaxCurve::Constant(9), MinMaxCurve::Constant(9), MinMaxCurve::Constant(2)},
        .dampen = 1};
    ParticleSimulation limited = Started(settings);
    limited.Emit(1, {});
    limited.Step(kFrame, {});
    // At speed 5 within 25 degrees of forward, z starts at 4.5 or more, above its limit of 2,
    // while x and y stay near 2.1 at most, below 9. Full dampening removes the excess in one step.
    EXPECT_NEAR(limited.Particles().vz[0], 2, 1e-4f);

    settings.limitVelocityOverLifetime.dampen = 0;
    settings.limitVelocityOverLifetime.drag = MinMaxCurve::Constant(0.5f);
    ParticleSimulation dragged = Started(settings);
    dragged.Emit(1, {});
    dragged.Step(0.5f, {});
    // Drag takes a linear share per step: 1 - 0.5 * 0.5 = 0.75, so 5 becomes 3.75. An exponential
    // decay would give about 3.89 and fail.
    EXPECT_NEAR(dragged.Particles().Velocity(0).Magnitude(), 5 * 0.75f, 1e-3f);
}

TEST(ParticleSimulation, ADriftInTheWorldIgnoresTheEmittersTurn) {
    ParticleSettings settings;
    settings.emission.rateOverTime = MinMaxCurve::Constant(0);
    settings.main.startSpeed = MinMaxCurve::Constant(0);
    settings.shape.enabled = false;
    settings.velocityOverLifetime = {.enabled = true, .velocity = {{}, MinMaxCurve::Constant(2), {}}};
    const EmitterPose tilted{.rotation = Quaternion::Euler(0, 0, 90)};
    for (const SimulationSpace drift : {SimulationSpace::Local, SimulationSpace::World}) {
        settings.velocityOverLifetime.space = drift;
        ParticleSimulation simulation = Started(settings, tilted);
        simulation.Emit(1, tilted);
        RunFor(simulation, 1, tilted);
        // Positions are held in the emitter's space, and the emitter sits at the origin, so
        // turning them is enough to reach world space.
        const Vector3 world = tilted.rotation * simulation.Particles().Position(0);
        const Vector3 expected =
            drift == SimulationSpace::World ? Vector3{0, 2, 0} : tilted.rotation * Vector3{0, 2, 0};
        EXPECT_TRUE(Approximately(world, expected)) << world.x << " " << world.y << " " << world.z;
    }
}

}  // namespace
}  // namespace qv::effects
