/*
 * Checks where particles start and which way they head, first by sampling shapes directly and then
 * through whole simulations. The direct tests feed repeatable picks to the sampler and test each
 * point against the shape's bounds. The spawn mode test keeps particles at rest, so that the
 * positions it reads after stepping are still the places where they were born.
 */
#include "engine/effects/emitter_shapes.h"

#include <gmock/gmock.h>

#include "engine/effects/particle_simulation.h"

namespace qv::effects {
namespace {

using detail::SampleShape;

/// Places and directions of many draws from a shape.
std::vector<detail::ShapePoint> Draws(const ShapeModule& shape) {
    // The places are repeatable, since the picks depend on the draw's number and a salt alone.
    // Draws lie 7919 apart and salts reach only 4, so no two picks share a seed.
    std::vector<detail::ShapePoint> points;
    for (int i = 0; i < 200; ++i) {
        const auto pick = [&](uint32_t salt) { return PickOf(i * 7919 + salt, Pick::Shape); };
        points.push_back(SampleShape(shape, pick(1), pick(2), pick(3), pick(4)));
    }
    return points;
}

TEST(EmitterShapes, EachShapeEmitsFromItsPlacesInItsDirections) {
    // The last value matches none of the cases below, and is expected to emit from the origin
    // straight ahead.
    for (const ShapeType type : {ShapeType::Sphere, ShapeType::Hemisphere, ShapeType::Box, ShapeType::Circle,
                                 ShapeType::Edge, ShapeType::Cone, static_cast<ShapeType>(6)}) {
        // A radius of 2 with a thickness of 0.5 fills the distances from 1 to 2.
        const ShapeModule shape{.type = type, .radius = 2, .radiusThickness = 0.5f};
        for (const auto& [position, direction] : Draws(shape)) {
            EXPECT_NEAR(direction.Magnitude(), 1, 1e-4f);
            const float distance = position.Magnitude();
            switch (type) {
                case ShapeType::Sphere:
                case ShapeType::Hemisphere:
                    EXPECT_GE(distance, 1 - 1e-4f) << "only the outer half of the radius emits";
                    EXPECT_LE(distance, 2 + 1e-4f);
                    // Particles leave straight away from the centre. The distance is at least
                    // about 1 here, so the division is well defined.
                    EXPECT_TRUE(Approximately(direction, position / distance));
                    if (type == ShapeType::Hemisphere) EXPECT_GE(position.z, 0);
                    break;
                case ShapeType::Box:
                    // The box is a unit cube that takes its size from the scale, so the radius of
                    // 2 has no effect on it.
                    EXPECT_LE(std::max({std::abs(position.x), std::abs(position.y), std::abs(position.z)}), 0.5f);
                    EXPECT_EQ(direction, Vector3::Forward());
                    break;
                case ShapeType::Circle:
                    EXPECT_EQ(position.z, 0);
                    EXPECT_TRUE(distance >= 1 - 1e-4f && distance <= 2 + 1e-4f);
                    EXPECT_TRUE(Approximately(direction, position / distance));
                    break;
                case ShapeType::Edge:
                    EXPECT_EQ(position.y, 0);
                    // The edge reaches one radius to either side, making it 4 long here.
                    EXPECT_LE(std::abs(position.x), 2);
                    EXPECT_EQ(direction, Vector3::Up());
                    break;
                case ShapeType::Cone:
                    EXPECT_EQ(position.z, 0);
                    // No angle is set above, so this holds the cone to its default of 25 degrees,
                    // with a little room for rounding.
                    EXPECT_LE(Vector3::Angle(direction, Vector3::Forward()), 25.01f);
                    break;
                default:
                    EXPECT_EQ(position, Vector3::Zero());
                    EXPECT_EQ(direction, Vector3::Forward());
                    break;
            }
        }
    }
}

TEST(EmitterShapes, TheArcAndScaleShapeWhereParticlesStart) {
    // Without thickness all points lie on the rim. The half circle runs through +y, and its far
    // end may dip just below zero by rounding.
    const ShapeModule half{.type = ShapeType::Circle, .radiusThickness = 0, .arc = 180};
    for (const auto& [position, direction] : Draws(half)) EXPECT_GE(position.y, -1e-6f) << "half a circle";

    const ShapeModule stretched{.type = ShapeType::Box, .scale = {4, 1, 1}};
    // Scaled by 4, the box reaches x = 2; unscaled it would stop at 0.5, so passing 1.5 proves the
    // scale applies.
    const auto wide = std::ranges::max(Draws(stretched), {}, [](const auto& point) { return point.position.x; });
    EXPECT_GT(wide.position.x, 1.5f);
}

TEST(EmitterShapes, SpawnModesChooseThePlaceByTimeOrByOrder) {
    ParticleSettings settings;
    settings.main.autoRandomSeed = false;
    settings.main.startSpeed = MinMaxCurve::Constant(0);
    // With no steady rate, the burst is the only source, which makes exactly four particles.
    settings.emission.rateOverTime = MinMaxCurve::Constant(0);
    settings.emission.bursts = {{.count = MinMaxCurve::Constant(4)}};
    settings.shape = {.type = ShapeType::Edge, .radiusMode = SpawnMode::BurstSpread};
    ParticleSimulation spread(settings);
    spread.Play();
    spread.Step(0.01f, {});
    // A copy, so it can be sorted: the test cares about the places, not about which particle took
    // which.
    std::vector<float> places = spread.Particles().px;
    std::ranges::sort(places);
    // Particle i of 4 sits i / 4 of the way along an edge from -1 to 1, so the last is at 0.5 and
    // the far end stays free.
    EXPECT_THAT(places, testing::Pointwise(testing::FloatNear(1e-5f), std::vector<float>{-1, -0.5f, 0, 0.5f}));

    // Looping sweeps along the edge once a cycle.
    settings.emission = {.rateOverTime = MinMaxCurve::Constant(10)};
    settings.shape.radiusMode = SpawnMode::Loop;
    ParticleSimulation sweep(settings);
    sweep.Play();
    std::vector<float> firsts;
    for (int second = 0; second < 4; ++second) {
        sweep.Step(1, {});
        // At rest, particles stay where the sweep left them, so the furthest one marks how far it
        // has come.
        firsts.push_back(*std::ranges::max_element(sweep.Particles().px));
    }
    EXPECT_TRUE(std::ranges::is_sorted(firsts)) << "further along each second";
    // The first second covers less than a quarter of the edge, and four seconds cover more than 70
    // percent, still short of a wrap.
    EXPECT_LT(firsts.front(), -0.5f);
    EXPECT_GT(firsts.back(), 0.4f);

    // A spread of a quarter snaps random places to four points of the circle.
    settings.shape = {.type = ShapeType::Circle, .radiusThickness = 0, .arcSpread = 0.25f};
    ParticleSimulation snapped(settings);
    snapped.Play();
    snapped.Step(3, {});
    const ParticleArrays& p = snapped.Particles();
    // Without this, an empty simulation would pass the loop below.
    ASSERT_GT(p.Size(), 10);
    for (size_t i = 0; i < p.Size(); ++i) {
        // On a circle of radius 1 this sum is 1 only on the axes; at 45 degrees it would be about
        // 1.41.
        EXPECT_NEAR(std::abs(p.px[i]) + std::abs(p.py[i]), 1, 1e-4f) << p.px[i] << " " << p.py[i];
    }
}

}  // namespace
}  // namespace qv::effects
