#pragma once

#include "engine/geometry/mesh_utils.h"

namespace qv::geometry {

/// Closed meshes around the origin, wound outward: (v2 - v1) × (v3 - v1) points away from the inside. Flat sides
/// have vertices of their own, so that the modeller keeps their edges sharp; curved surfaces share theirs.
namespace primitives {

/// Six sides of four vertices each.
TriangleMesh Box(Vector3 size);
/// Latitude rings from pole to pole: 2 · segments · (rings - 1) triangles.
TriangleMesh Sphere(float radius, int segments, int rings);
/// Along y, with flat caps.
TriangleMesh Cylinder(float radius, float height, int segments);
/// A box whose top slopes down from the back (+z) edge to the front bottom edge.
TriangleMesh Wedge(Vector3 size);

}  // namespace primitives

}  // namespace qv::geometry
