#include "engine/geometry/primitives.h"

#include <cmath>
#include <numbers>

namespace qv::geometry::primitives {

namespace {

void AddVertex(TriangleMesh& mesh, Vector3 position) {
    mesh.positions.push_back(position);
}

void AddTriangle(TriangleMesh& mesh, int32_t a, int32_t b, int32_t c) {
    mesh.triangles.insert(mesh.triangles.end(), {a, b, c});
}

// A flat convex polygon of its own vertices, its corners in the order that makes (c1 - c0) × (c2 - c0) outward.
void AddPolygon(TriangleMesh& mesh, std::initializer_list<Vector3> corners) {
    const auto first = static_cast<int32_t>(mesh.positions.size());
    for (const Vector3 corner : corners) AddVertex(mesh, corner);
    for (int32_t k = 1; k + 1 < static_cast<int32_t>(corners.size()); ++k)
        AddTriangle(mesh, first, first + k, first + k + 1);
}

}  // namespace

TriangleMesh Box(Vector3 size) {
    TriangleMesh mesh{.name = "Box"};
    const Vector3 h = size * 0.5f;
    // Each side is spanned by u and v with u × v along its outward normal.
    const auto side = [&](Vector3 center, Vector3 u, Vector3 v) {
        AddPolygon(mesh, {center - u - v, center + u - v, center + u + v, center - u + v});
    };
    const Vector3 x{h.x, 0, 0}, y{0, h.y, 0}, z{0, 0, h.z};
    // Each side shares corners with one before it, so that a single pass over the triangles in order finds the
    // whole box connected.
    side(-x, z, y);
    side(-y, x, z);
    side(-z, y, x);
    side(x, y, z);
    side(y, z, x);
    side(z, x, y);
    return mesh;
}

TriangleMesh Sphere(float radius, int segments, int rings) {
    TriangleMesh mesh{.name = "Sphere"};
    const double pi = std::numbers::pi;
    AddVertex(mesh, {0, radius, 0});
    for (int r = 1; r < rings; ++r) {
        const double polar = pi * r / rings;
        for (int s = 0; s < segments; ++s) {
            const double azimuth = 2 * pi * s / segments;
            AddVertex(mesh, {static_cast<float>(radius * std::sin(polar) * std::cos(azimuth)),
                             static_cast<float>(radius * std::cos(polar)),
                             static_cast<float>(radius * std::sin(polar) * std::sin(azimuth))});
        }
    }
    const auto south = static_cast<int32_t>(mesh.positions.size());
    AddVertex(mesh, {0, -radius, 0});
    const auto at = [&](int ring, int segment) { return 1 + (ring - 1) * segments + segment % segments; };
    // Going round in azimuth, then down in polar angle, is outward.
    for (int s = 0; s < segments; ++s) AddTriangle(mesh, 0, at(1, s + 1), at(1, s));
    for (int r = 1; r + 1 < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            AddTriangle(mesh, at(r, s), at(r, s + 1), at(r + 1, s + 1));
            AddTriangle(mesh, at(r, s), at(r + 1, s + 1), at(r + 1, s));
        }
    }
    for (int s = 0; s < segments; ++s) AddTriangle(mesh, at(rings - 1, s), at(rings - 1, s + 1), south);
    return mesh;
}

TriangleMesh Cylinder(float radius, float height, int segments) {
    TriangleMesh mesh{.name = "Cylinder"};
    const float half = height * 0.5f;
    const auto rim = [&](int s, float y) {
        const double azimuth = 2 * std::numbers::pi * (s % segments) / segments;
        return Vector3(static_cast<float>(radius * std::cos(azimuth)), y,
                       static_cast<float>(radius * std::sin(azimuth)));
    };
    // The side shares its vertices round the rim; each cap has its own.
    for (int s = 0; s < segments; ++s) {
        AddVertex(mesh, rim(s, -half));
        AddVertex(mesh, rim(s, half));
    }
    for (int s = 0; s < segments; ++s) {
        const int32_t b0 = 2 * s, t0 = 2 * s + 1, b1 = 2 * ((s + 1) % segments), t1 = b1 + 1;
        AddTriangle(mesh, b0, t0, t1);
        AddTriangle(mesh, b0, t1, b1);
    }
    for (const float y : {half, -half}) {
        const auto center = static_cast<int32_t>(mesh.positions.size());
        AddVertex(mesh, {0, y, 0});
        for (int s = 0; s < segments; ++s) AddVertex(mesh, rim(s, y));
        for (int s = 0; s < segments; ++s) {
            const int32_t here = center + 1 + s, next = center + 1 + (s + 1) % segments;
            if (y > 0)
                AddTriangle(mesh, center, next, here);
            else
                AddTriangle(mesh, center, here, next);
        }
    }
    return mesh;
}

TriangleMesh Wedge(Vector3 size) {
    TriangleMesh mesh{.name = "Wedge"};
    const Vector3 h = size * 0.5f;
    const Vector3 a{-h.x, -h.y, -h.z}, b{h.x, -h.y, -h.z}, c{h.x, -h.y, h.z}, d{-h.x, -h.y, h.z};
    const Vector3 e{-h.x, h.y, h.z}, f{h.x, h.y, h.z};
    AddPolygon(mesh, {a, b, c, d});  // bottom
    AddPolygon(mesh, {d, c, f, e});  // back
    AddPolygon(mesh, {a, e, f, b});  // slope
    AddPolygon(mesh, {a, d, e});     // left
    AddPolygon(mesh, {b, f, c});     // right
    return mesh;
}

}  // namespace qv::geometry::primitives
