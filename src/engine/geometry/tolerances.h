#pragma once

namespace qv::geometry {

// The modeller's tolerances are single-precision constants widened to double, so that every peer and every stored
// mesh agree on exactly which comparisons pass. Every comparison with them is strict.

/// Planes, lines, segments and face areas: 1e-10 as a float, 1.000000013351432e-10.
inline constexpr double kEqualityTolerance = static_cast<double>(1e-10f);
/// Vertex positions and normals: 1e-5 as a float, 9.999999747378752e-06.
inline constexpr double kVertexTolerance = static_cast<double>(1e-5f);

}  // namespace qv::geometry
