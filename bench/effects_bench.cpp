// The cost of simulating particles, and the draw calls of many particle systems.

#include "engine/effects/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/node.h"
#include "measure.h"

namespace qv::effects {
namespace {

/// 100,000 live particles with colour, size and velocity over lifetime, without noise, against one frame each.
void MeasureSimulation() {
    constexpr int kParticles = 100'000;
    constexpr int kFrames = 200;
    constexpr float kFrame = 1.0f / 60;
    ParticleSettings settings;
    settings.main.maxParticles = kParticles;
    // The run covers 201 steps of 1/60, about 3.35 seconds, so with a lifetime of 1000 no particle
    // expires and the count stays constant.
    settings.main.startLifetime = MinMaxCurve::Constant(1000);
    settings.main.autoRandomSeed = false;
    // With no emission over time, the single Emit call below is the only source of particles.
    settings.emission.rateOverTime = MinMaxCurve::Constant(0);
    settings.velocityOverLifetime = {
        .enabled = true,
        .velocity = {MinMaxCurve::OfCurve(1, Curve::Linear(0, 0, 1, 2)), MinMaxCurve::Constant(0.5f),
                     MinMaxCurve::OfCurve(2, Curve::EaseInOut(0, 1, 1, 0))}};
    settings.sizeOverLifetime = {
        .enabled = true,
        .size = {MinMaxCurve::OfCurve(1, Curve::Linear(0, 1, 1, 0)), MinMaxCurve::OfCurve(1, Curve::Linear(0, 1, 1, 0)),
                 MinMaxCurve::Constant(1)}};
    Gradient fade;
    fade.colorKeys = {{Color::Red(), 0}, {Color::Blue(), 1}};
    fade.alphaKeys = {{1, 0}, {0, 1}};
    settings.colorOverLifetime = {.enabled = true, .color = MinMaxGradient::Of(fade)};
    ParticleSimulation simulation(settings);
    simulation.Play();
    simulation.Emit(kParticles, {});
    // One step runs before the clock starts, so whatever the first step after the emission costs
    // extra stays out of the figure.
    simulation.Step(kFrame, {});
    const double seconds = bench::SecondsOf([&] {
        for (int frame = 0; frame < kFrames; ++frame) simulation.Step(kFrame, {});
    });
    // The figure divides by kParticles, so it holds only if none died or was refused.
    if (simulation.ParticleCount() != kParticles) {
        throw std::logic_error("the particles did not all live");
    }
    // Nanoseconds for one particle in one frame: 0.2 s in total would give 0.2e9 / 200 / 100,000 =
    // 10.
    bench::PrintFigure("particles_ns", seconds * 1e9 / kFrames / kParticles);
}

// Counts the draw calls of a single frame and times nothing.
void MeasureDrawCalls() {
    constexpr int kSystems = 50;
    render::Renderer renderer(render::OpenOffscreen({640, 360}));
    Node& eye = Node::Create();
    eye.SetPosition({0, 4, -30});
    eye.AddComponent<render::Camera>();
    for (int i = 0; i < kSystems; ++i) {
        Node& node = Node::Create();
        // Ten columns and five rows centred on x = 0: system 0 stands at (-18, 0) and system 49 at
        // (18, 12).
        node.SetPosition({static_cast<float>(i % 10) * 4 - 18, static_cast<float>(i / 10) * 3, 0});
        auto& system = node.AddComponent<ParticleSystem>(renderer);
        // Each system gets a material object of its own, and neighbours in a row alternate between
        // the two shaders.
        system.SetMaterial(
            std::make_shared<render::Material>(i % 2 ? "Mobile/Particles/Additive" : "Mobile/Particles/Alpha Blended"));
        // Advances the system before the only frame is drawn, since no loop here steps it.
        system.Simulate(3);
    }
    renderer.RenderFrame();
    bench::PrintFigure("particles_draw_calls", renderer.Stats().drawCalls);
}

}  // namespace
}  // namespace qv::effects

int main() {
    // Runs without nodes or a renderer; if its count check throws, nothing catches it and the draw
    // calls are never measured.
    qv::effects::MeasureSimulation();
    qv::effects::MeasureDrawCalls();
    qv::FrameLoop::Reset();
}
