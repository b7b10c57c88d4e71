/*
 * Draws one effect in each render mode and judges the picture by how many pixels are brighter than
 * the background. Every mode gets the same seed setting, speed and size, so the counts in the map
 * can be compared with each other after the loop.
 */
#include <map>

#include "engine/effects/particle_system.h"
#include "support/frames.h"
#include "world/effects/effects_test.h"
#include "world/effects/particle.h"

namespace qv {
namespace {

using ParticlePicture = EffectsTest;

/// The pixels of the picture that are clearly brighter than the background's corner.
int LitPixels(const render::Image& picture) {
    // The corner stands for the background, so it must stay free of particles. A pixel counts only
    // if it is more than 40 brighter, which leaves out slight shading.
    const int background = test::Brightness(picture.At(0, 0));
    int lit = 0;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) lit += test::Brightness(picture.At(x, y)) > background + 40;
    }
    return lit;
}

TEST_F(ParticlePicture, EachRenderModeDrawsItsParticles) {
    stage.Look({0, 3, 0}, {0, 0, 8});
    QVPart& part = ClientPart({0, -0.5f, 8}, {0.2f, 0.2f, 0.2f});
    // The part is made invisible so that it adds no lit pixels of its own.
    part.Material.Transparency.Set(0);
    const struct {
        ParticleRenderMode mode;
        int fewest;
    } modes[] = {
        {ParticleRenderMode::Billboard, 60},
        {ParticleRenderMode::Stretch, 60},
        {ParticleRenderMode::HorizontalBillboard, 30},
        {ParticleRenderMode::VerticalBillboard, 60},
        {ParticleRenderMode::Mesh, 60},
        {ParticleRenderMode::None, 0},
    };
    std::map<ParticleRenderMode, int> lit;
    for (const auto& [mode, fewest] : modes) {
        auto& particle = Spawn<QVParticle>(part);
        particle.ParticleMainModule->AutoRandomSeed.Set(false);
        particle.ParticleMainModule->StartSpeed.Set({.OneValue = 1});
        particle.ParticleMainModule->VecStartSize.Set({.Vector3One = {0.4f, 0.4f, 0.4f}});
        particle.ParticleRendererModule->RenderMode.Set(mode);
        particle.ParticleRendererModule->LengthScale.Set(4);
        test::StepSeconds(2);
        // Checked for None as well: its 0 lit pixels then mean that particles exist but are not
        // drawn.
        ASSERT_GT(particle.ParticleS()->ParticleCount(), 10u);
        lit[mode] = LitPixels(stage.Shoot());
        SCOPED_TRACE(static_cast<int>(mode));
        if (fewest == 0) {
            EXPECT_EQ(lit[mode], 0);
        } else {
            EXPECT_GT(lit[mode], fewest);
        }
        // The effect is removed and a frame stepped before the next mode, so each picture holds
        // one effect.
        particle.Destroy();
        test::StepFrames(1);
    }
    EXPECT_GT(lit[ParticleRenderMode::Stretch], lit[ParticleRenderMode::Billboard] * 3 / 2) << "drawn out";
    EXPECT_LT(lit[ParticleRenderMode::HorizontalBillboard], lit[ParticleRenderMode::Billboard]) << "seen aslant";
}

}  // namespace
}  // namespace qv
