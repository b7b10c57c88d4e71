#pragma once

#include <gtest/gtest.h>

#include <map>

#include "engine/geometry/primitives.h"
#include "engine/geometry/solid.h"

namespace qv::geometry::testing {

/// A primitive placed in the world.
inline Solid Place(const TriangleMesh& mesh, const Matrix4x4& localToWorld = {}) {
    return Solid(mesh.positions, mesh.triangles, {}, {}, localToWorld);
}

inline Solid Place(const TriangleMesh& mesh, Vector3 offset) {
    return Place(mesh, Matrix4x4::Translate(offset));
}

/// By the divergence theorem: positive for a closed mesh wound outward.
inline double Volume(const Solid& solid) {
    const auto v = solid.Vertices();
    const auto i = solid.Indices();
    double sum = 0;
    for (size_t k = 0; k + 2 < i.size(); k += 3)
        sum += DVector3::Dot(v[i[k]], DVector3::Cross(v[i[k + 1]], v[i[k + 2]]));
    return sum / 6;
}

/// Closed and consistently wound: once coincident positions are merged, every edge is met once in each direction.
/// The two operands' corners on the crossing are separate vertices, so positions are merged within `tolerance`.
inline ::testing::AssertionResult IsClosed(const Solid& solid, double tolerance = 1e-7) {
    const auto v = solid.Vertices();
    const auto i = solid.Indices();
    std::vector<int32_t> id(v.size());
    for (size_t a = 0; a < v.size(); ++a) {
        id[a] = static_cast<int32_t>(a);
        for (size_t b = 0; b < a; ++b)
            if (v[a].Equals(v[b], tolerance)) {
                id[a] = id[b];
                break;
            }
    }
    std::map<std::pair<int32_t, int32_t>, int> edges;
    for (size_t k = 0; k + 2 < i.size(); k += 3) {
        const int32_t c[3] = {id[i[k]], id[i[k + 1]], id[i[k + 2]]};
        if (c[0] == c[1] || c[1] == c[2] || c[2] == c[0]) return ::testing::AssertionFailure() << "a flat triangle";
        for (int e = 0; e < 3; ++e) ++edges[{c[e], c[(e + 1) % 3]}];
    }
    for (const auto& [edge, count] : edges) {
        const auto back = edges.find({edge.second, edge.first});
        if (back == edges.end() || back->second != count)
            return ::testing::AssertionFailure()
                   << "an open edge at " << v[edge.first].ToString() << " - " << v[edge.second].ToString();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace qv::geometry::testing
