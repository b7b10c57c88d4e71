/*
 * Hangs a child node with a particle system on a given ring node, from settings that HaloSettings
 * builds in code and an additive material with the default particle texture.
 */
#include "world/effects/spawn_halo.h"

#include "engine/effects/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"
#include "resources/store/game_resource_manager.h"
#include "world/materials/material_service.h"

namespace qv {
namespace {

/// About the shins of a figure of the standard size.
constexpr float kRingRadius = 0.42f;
constexpr Color kGlow{0.45f, 0.85f, 1.0f, 1.0f};

effects::ParticleSettings HaloSettings() {
    effects::ParticleSettings settings;
    effects::MainModule& main = settings.main;
    main.duration = 1;
    main.startLifetime = effects::MinMaxCurve::Between(0.6f, 1.0f);
    main.startSpeed = effects::MinMaxCurve::Constant(0.05f);
    for (effects::MinMaxCurve& size : main.startSize) size = effects::MinMaxCurve::Between(0.05f, 0.09f);
    main.startColor = effects::MinMaxGradient::Constant(kGlow);
    // They drift upwards, against the world's gravity.
    main.gravityModifier = effects::MinMaxCurve::Constant(-0.06f);
    main.maxParticles = 200;
    // With lives of at most 1, a rate of 60 keeps about 60 sparks alive at once, well below the
    // maximum of 200.
    settings.emission.rateOverTime = effects::MinMaxCurve::Constant(60);
    // A thickness of 0 confines births to the rim, which leaves the middle of the circle empty.
    settings.shape = {.type = effects::ShapeType::Circle, .radius = kRingRadius, .radiusThickness = 0};
    Gradient fade;
    fade.colorKeys = {{Color::White(), 0}, {Color::White(), 1}};
    // Only the alpha changes, from 1 at birth to 0 at the end; the white colour keys leave the
    // tint to kGlow.
    fade.alphaKeys = {{1, 0}, {0, 1}};
    settings.colorOverLifetime = {.enabled = true, .color = effects::MinMaxGradient::Of(fade)};
    return settings;
}

}  // namespace

void AddSpawnHalo(Node& ring) {
    // Tested before the node is created, so that no empty child is left on the ring.
    const render::Renderer* renderer = render::Renderer::Current();
    if (!renderer) return;
    // A circle lies across its node's z: turned so, it lies across the ring's y.
    Node& node = Node::Create("Halo", &ring);
    node.SetLocalRotation(Quaternion::Euler(-90, 0, 0));
    auto& halo = node.AddComponent<effects::ParticleSystem>(*renderer, HaloSettings());
    halo.castsShadows = false;
    halo.SetMaterial(MaterialService::GetParticleMaterial(ParticleShader::Additive,
                                                          GameResourceManager::Instance().DefaultParticleTexture()));
}

}  // namespace qv
