/*
 * Ties a particle simulation to a node of the scene. In every late update an active system reads
 * its pose from the node and steps the simulation, and when that reports the end of a play, the
 * stop action runs. Play, Stop and StopAndClear reach the systems among the node's children too,
 * unless called for this one alone. For drawing, Collect turns the live particles into mesh
 * instances and adds them to the draw list as a single item.
 */
#include "engine/effects/particle_system.h"

#include "engine/effects/particle_drawing.h"
#include "engine/physics/body.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/shapes.h"
#include "engine/scene/frame_loop.h"
#include "engine/scene/node.h"
#include "engine/tasks/clock.h"

namespace qv::effects {
namespace {

// Built on first use and then kept for the rest of the run, as is the cube below. Draw items point
// at these meshes without owning them, so they must not go away between frames.
const render::MeshPtr& SharedQuad() {
    static const auto quad = std::make_shared<render::Mesh>(render::MakeQuad(), "ParticleQuad");
    return quad;
}

const render::MeshPtr& SharedCube() {
    static const auto cube = std::make_shared<render::Mesh>(render::MakeCube(), "ParticleCube");
    return cube;
}

}  // namespace

ParticleSystem::ParticleSystem(const render::Renderer& /*renderer*/, ParticleSettings settings)
    : simulation_(std::move(settings)) {
    castsShadows = false;
    receivesShadows = false;
}

void ParticleSystem::OnCreate() {
    // The callback holds `this`, so the connection must not outlive the component. While the
    // component is inactive no time passes for its particles; they freeze and later go on from
    // there.
    eachFrame_ = FrameLoop::On(Phase::LateUpdate).Connect([this] {
        if (IsActiveAndEnabled()) {
            Simulate(Clock::DeltaTime());
        }
    });
    if (Settings().main.playOnAwake) {
        simulation_.Play(Pose());
    }
}

// The copy gets the settings and the drawable state, but not the live particles or the time in the
// cycle. Without a current renderer no component is added at all.
void ParticleSystem::CloneOnto(Node& copy) const {
    if (const render::Renderer* renderer = render::Renderer::Current()) {
        auto& clone = copy.AddComponent<ParticleSystem>(*renderer, Settings());
        clone.CopyDrawable(*this);
    }
}

EmitterPose ParticleSystem::Pose() const {
    const Node& node = GetNode();
    // Emitting by body velocity reads the rigid body that carries the system: on its node or the nearest above it.
    Vector3 bodyVelocity;
    if (Settings().main.emitterVelocity == EmitterVelocity::Body) {
        if (const auto* body = node.GetComponentInParent<physics::Body>()) bodyVelocity = body->Velocity();
    }
    return {node.Position(), node.Rotation(), node.WorldScale(), bodyVelocity};
}

Matrix4x4 ParticleSystem::SpaceToWorld() const {
    if (Settings().main.simulationSpace == SimulationSpace::World) {
        return Matrix4x4::Identity();
    }
    // Leaves out the node's scale on purpose: it went into the positions when the particles were
    // spawned, and would count twice here.
    return Matrix4x4::TRS(GetNode().Position(), GetNode().Rotation(), Vector3::One());
}

template <class Each>
void ParticleSystem::ForEachInTree(bool alone, Each each) {
    if (alone) {
        each(*this);
        return;
    }
    for (ParticleSystem* system : GetNode().GetComponentsInChildren<ParticleSystem>(Inactive::Include)) each(*system);
}

void ParticleSystem::Play(bool alone) {
    // Each system starts from its own pose, not from that of the node on which the call was made.
    ForEachInTree(alone, [](ParticleSystem& system) { system.simulation_.Play(system.Pose()); });
}

void ParticleSystem::Stop(bool alone) {
    ForEachInTree(alone, [](ParticleSystem& system) { system.simulation_.Stop(); });
}

void ParticleSystem::StopAndClear(bool alone) {
    ForEachInTree(alone, [](ParticleSystem& system) { system.simulation_.StopAndClear(); });
}

void ParticleSystem::Simulate(float seconds) {
    // True only for the step that ends a play, so the action below runs once for each play and not
    // in every idle frame after it.
    if (!simulation_.Step(seconds, Pose())) {
        return;
    }
    switch (Settings().main.stopAction) {
        // Disable and Destroy act on the whole node, and so on whatever else it carries.
        case StopAction::Disable: GetNode().SetActive(false); break;
        case StopAction::Destroy: GetNode().Destroy(); break;
        case StopAction::Callback: stopped.EmitGuarded(); break;
        default: break;
    }
}

Bounds ParticleSystem::WorldBounds() const {
    const ParticleArrays& particles = simulation_.Particles();
    if (particles.Size() == 0) {
        return {GetNode().Position(), {}};
    }
    const Matrix4x4 toWorld = SpaceToWorld();
    // Starts from the first particle, since an empty box at the origin would stretch the bounds to
    // there.
    Bounds bounds{toWorld.MultiplyPoint(particles.Position(0)), {}};
    float widest = 0;
    for (size_t i = 0; i < particles.Size(); ++i) {
        bounds.Encapsulate(toWorld.MultiplyPoint(particles.Position(i)));
        // Sizes can be negative, so their absolute values count. The largest one found widens the
        // box for all particles, which is looser than a margin for each but needs a single
        // expansion.
        widest = std::max(
            {widest, std::abs(particles.sizeX[i]), std::abs(particles.sizeY[i]), std::abs(particles.sizeZ[i])});
    }
    bounds.Expand(widest * 1.8f);
    return bounds;
}

void ParticleSystem::Collect(const render::View& view, render::DrawList& list) {
    const RendererModule& look = Settings().renderer;
    const render::MaterialPtr material = GetMaterial();
    if (!look.enabled || look.mode == RenderMode::None || !material || simulation_.ParticleCount() == 0) {
        return;
    }
    Vector3 cameraVelocity;
    if (look.cameraVelocityScale != 0) {
        const int64_t frame = Clock::FrameCount();
        // The speed is measured only against the frame just before. After a gap the movement would
        // span several frames but be divided by the time of one, so the velocity stays zero.
        if (frame == lastViewFrame_ + 1 && Clock::DeltaTime() > 0) {
            cameraVelocity = (view.position - lastViewPosition_) / Clock::DeltaTime();
        }
        // Only the first view of a frame is remembered, so a second camera does not overwrite the
        // position that the next frame compares with.
        if (frame != lastViewFrame_) {
            lastViewPosition_ = view.position;
            lastViewFrame_ = frame;
        }
    }
    // The list that an earlier picture still holds is left to it.
    if (!instances_ || instances_.use_count() > 1) {
        instances_ = std::make_shared<std::vector<render::MeshInstance>>();
    }
    const bool local = Settings().main.simulationSpace == SimulationSpace::Local;
    // The first rotation is that of the simulation space, so it is the identity for world
    // particles; the second is the node's own in either case.
    const detail::ParticleView context{&view, SpaceToWorld(), local ? GetNode().Rotation() : Quaternion::Identity(),
                                       GetNode().Rotation(), cameraVelocity};
    const Bounds bounds = detail::BuildInstances(simulation_.Particles(), Settings(), context, *instances_);
    const render::Mesh& mesh = look.mode == RenderMode::Mesh ? (look.mesh ? *look.mesh : *SharedCube()) : *SharedQuad();
    // A single particle with a broken position can make the bounds infinite or NaN, and then the
    // whole system is left out of this picture.
    if (mesh.SubMeshCount() == 0 || !bounds.center.IsFinite() || !bounds.extents.IsFinite()) {
        return;
    }
    // The mesh and the material go in as plain pointers, so their owners have to keep them alive
    // while the list is in use. The instances are shared, which is what the use count above
    // detects.
    list.items.push_back({.mesh = &mesh,
                          .material = material.get(),
                          .bounds = bounds,
                          .layer = GetNode().Layer(),
                          .options = *this,
                          .instances = instances_});
}

}  // namespace qv::effects
