#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/math/matrix4x4.h"
#include "engine/math/vector3.h"

namespace qv::nav {

/// The walker that a mesh is baked for, in metres and degrees. A bake clamps every number to what it can work with.
struct BakeSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2;
    float maxSlope = 45;
    float stepHeight = 0.4f;
    float voxelSize = 0.15f;

    bool operator==(const BakeSettings&) const = default;
};

/// Triangles to walk on and around. Their front is the side from which they run clockwise.
struct Source {
    std::shared_ptr<const void> owner;  ///< Keeps the two spans alive. They must not change during a bake.
    std::span<const Vector3> vertices;
    std::span<const uint32_t> indices;
    Matrix4x4 localToWorld;
};

}  // namespace qv::nav
