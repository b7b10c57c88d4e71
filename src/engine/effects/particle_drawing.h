#pragma once

#include "engine/effects/particle_simulation.h"
#include "engine/render/draw_list.h"

namespace qv::effects::detail {

/// What a camera's picture of a system depends on besides its particles.
struct ParticleView {
    const render::View* view;
    Matrix4x4 spaceToWorld;  ///< From the simulation space; without scale.
    Quaternion spaceRotation;
    Quaternion nodeRotation;
    Vector3 cameraVelocity;
};

/// Fills `instances` with one copy of a unit quad (or of the mesh, in the mesh mode) for each particle, and returns
/// the box around them in the world.
Bounds BuildInstances(const ParticleArrays& particles, const ParticleSettings& settings, const ParticleView& context,
                      std::vector<render::MeshInstance>& instances);

}  // namespace qv::effects::detail
