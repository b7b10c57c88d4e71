#pragma once

#include <gtest/gtest.h>

#include <algorithm>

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

/// Closed and consistently wound: every edge is covered, all along its length, by edges that run the other way.
/// The modeller leaves vertices where its cuts meet the middle of a neighbour's edge, so an edge may be met by
/// several shorter ones; and the two operands' corners on their crossing are separate vertices.
inline ::testing::AssertionResult IsClosed(const Solid& solid, double tolerance = 1e-7) {
    const auto v = solid.Vertices();
    const auto i = solid.Indices();
    struct Edge {
        DVector3 from, to;
    };
    std::vector<Edge> edges;
    for (size_t k = 0; k + 2 < i.size(); k += 3)
        for (int e = 0; e < 3; ++e) edges.push_back({v[i[k + e]], v[i[k + (e + 1) % 3]]});
    for (const Edge& edge : edges) {
        const DVector3 span = edge.to - edge.from;
        const double length = span.Length();
        if (!(length > tolerance)) continue;
        const DVector3 along = span / length;
        // The stretches of [0, length] that reverse edges on the same line cover.
        std::vector<std::pair<double, double>> covered;
        for (const Edge& other : edges) {
            const auto offset = [&](const DVector3& p, double& t) {
                t = DVector3::Dot(p - edge.from, along);
                return (edge.from + along * t - p).Length() < tolerance;
            };
            double t0, t1;
            if (!offset(other.from, t0) || !offset(other.to, t1) || !(t1 < t0)) continue;
            covered.emplace_back(t1, t0);
        }
        std::sort(covered.begin(), covered.end());
        double reached = 0;
        for (const auto& [low, high] : covered)
            if (low <= reached + tolerance) reached = std::max(reached, high);
        if (reached < length - tolerance)
            return ::testing::AssertionFailure()
                   << "an open edge from " << edge.from.ToString() << " to " << edge.to.ToString() << ", covered to "
                   << reached << " of " << length;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace qv::geometry::testing
