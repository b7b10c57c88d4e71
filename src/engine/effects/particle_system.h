#pragma once

#include "engine/effects/particle_simulation.h"
#include "engine/render/drawable.h"
#include "engine/scene/signal.h"

namespace qv::render {
class Renderer;
}

namespace qv::effects {

/// A particle system on a node: it simulates every frame while it is active and enabled, seen or not, and draws its
/// particles in one instanced call with its material. It exists only where something is drawn, which is why it is
/// made with the renderer; a process without one keeps ParticleSettings alone.
class ParticleSystem final : public render::Drawable {
public:
    /// For StopAction::Callback: the system stopped and its last particle died.
    Signal<> stopped;

    explicit ParticleSystem(const render::Renderer& renderer, ParticleSettings settings = {});

    const ParticleSettings& Settings() const { return simulation_.Settings(); }
    ParticleSettings& EditSettings() { return simulation_.EditSettings(); }
    const ParticleSimulation& Simulation() const { return simulation_; }

    /// These also act on the systems of the nodes below, unless `alone`.
    void Play(bool alone = false);
    void Stop(bool alone = false);
    void StopAndClear(bool alone = false);
    void Emit(int count) { simulation_.Emit(count, Pose()); }

    bool IsPlaying() const { return simulation_.IsPlaying(); }
    bool IsEmitting() const { return simulation_.IsEmitting(); }
    size_t ParticleCount() const { return simulation_.ParticleCount(); }
    /// Advances by game seconds now, as a frame does.
    void Simulate(float seconds);

    Bounds WorldBounds() const override;
    void Collect(const render::View& view, render::DrawList& list) override;

private:
    void OnCreate() override;
    void CloneOnto(Node& copy) const override;

    EmitterPose Pose() const;
    /// From the simulation space to the world.
    Matrix4x4 SpaceToWorld() const;
    template <class Each>
    void ForEachInTree(bool alone, Each each);

    ParticleSimulation simulation_;
    Subscription eachFrame_;
    std::shared_ptr<std::vector<render::MeshInstance>> instances_;
    render::MeshPtr quad_;
    render::MeshPtr cube_;
    Vector3 lastViewPosition_;
    int64_t lastViewFrame_ = -2;
};

}  // namespace qv::effects
