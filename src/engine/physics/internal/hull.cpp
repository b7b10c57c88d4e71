/*
 * Builds convex hulls from loose points, with their face planes and mass properties.
 * `Hull::Around` wraps the points and, if the result is too thin, wraps them again with each
 * vertex grown into a small cube. `Wrap` does the work in a fixed order: vertices, a reduction if
 * there are too many, faces, and the solid last, as `Measure` reads the other two.
 */
#include "engine/physics/internal/hull.h"

#include <LinearMath/btConvexHullComputer.h>

#include <set>

namespace qv::physics::internal {
namespace {

constexpr int kMaxVertices = 256;

/// Half the thickness that flat input gets, as a share of its size.
constexpr float kThickening = 2.5e-4f;

using Points = std::vector<btVector3>;

/// Fills in the plane of a face. False if it has no area.
bool FitPlane(Hull::Face& face, const Points& vertices) {
    const btVector3& first = vertices[face.corners[0]];
    btVector3 area = Splat(0);
    // A fan of triangles from the first corner. The cross products add up to twice the face's area
    // along its normal, so one sliver in the fan hardly tilts the result.
    for (size_t i = 2; i < face.corners.size(); ++i) {
        area += (vertices[face.corners[i - 1]] - first).cross(vertices[face.corners[i]] - first);
    }
    face.normal = NormalizedOr(area, Splat(0));
    // Bullet builds the hull on a grid, so a sliver may lean a little; no plane may cut off a vertex.
    face.offset = -BT_LARGE_FLOAT;
    for (const btVector3& vertex : vertices) face.offset = std::max(face.offset, face.normal.dot(vertex));
    return !face.normal.isZero();
}

/// Sums the tetrahedra between each face and one vertex.
Solid Measure(const Hull& hull) {
    const btVector3 apex = hull.vertices[0];
    float volume = 0;
    btVector3 moment = Splat(0);
    btMatrix3x3 secondMoment = Outer(moment, moment);
    for (const Hull::Face& face : hull.faces) {
        const btVector3 a = hull.vertices[face.corners[0]] - apex;
        for (size_t i = 2; i < face.corners.size(); ++i) {
            const btVector3 b = hull.vertices[face.corners[i - 1]] - apex;
            const btVector3 c = hull.vertices[face.corners[i]] - apex;
            const btVector3 sum = a + b + c;
            // The absolute value makes the winding of the corners irrelevant. That holds because
            // the apex is a vertex of a convex solid, so no tetrahedron has to be subtracted.
            const float part = std::abs(a.triple(b, c)) / 6;
            volume += part;
            // A tetrahedron's centroid is the mean of its four corners, and the apex counts as
            // zero here. With a, b and c as the unit axes, the volume is 1/6 and the centroid
            // (1/4, 1/4, 1/4).
            moment += sum * (part / 4);
            secondMoment += (Outer(a, a) + Outer(b, b) + Outer(c, c) + Outer(sum, sum)) * (part / 20);
        }
    }
    // Written so that a NaN volume is turned away as well.
    if (!(volume > FLT_MIN)) {
        return {};
    }
    const btVector3 centroid = moment / volume;
    return {volume, apex + centroid, secondMoment * (1 / volume) - Outer(centroid, centroid)};
}

btConvexHullComputer Compute(const Points& points) {
    btConvexHullComputer computer;
    computer.compute(points[0].m_floats, sizeof(btVector3), static_cast<int>(points.size()), 0, 0);
    return computer;
}

/// The outermost points in evenly spread directions.
Points Extremes(const Points& points) {
    constexpr float kGoldenAngle = 2.39996323f;
    std::set<long> chosen;
    for (int i = 0; i < kMaxVertices; ++i) {
        // Runs from 255/256 down to -255/256 in equal steps, which gives each direction an equal
        // share of the sphere.
        const float y = 1 - (2.0f * i + 1) / kMaxVertices;
        const float ring = std::sqrt(1 - y * y);
        const btVector3 direction(ring * std::cos(kGoldenAngle * i), y, ring * std::sin(kGoldenAngle * i));
        float reach = 0;
        chosen.insert(direction.maxDot(points.data(), static_cast<long>(points.size()), reach));
    }
    Points extremes;
    for (const long index : chosen) extremes.push_back(points[index]);
    return extremes;
}

Hull Wrap(const Points& points) {
    const btConvexHullComputer computer = Compute(points);
    Hull hull;
    for (int i = 0; i < computer.vertices.size(); ++i) {
        // The vertices must keep the computer's order, because the corners of the faces below are
        // indices into it.
        hull.vertices.push_back(points[computer.original_vertex_index[i]]);
    }
    if (hull.vertices.size() > kMaxVertices) {
        // Goes one level deep: `Extremes` picks at most `kMaxVertices` points, and a hull has no
        // more vertices than its input.
        return Wrap(Extremes(hull.vertices));
    }
    for (int i = 0; i < computer.faces.size(); ++i) {
        Hull::Face face{Splat(0), 0, {}};
        const btConvexHullComputer::Edge* first = &computer.edges[computer.faces[i]];
        const btConvexHullComputer::Edge* edge = first;
        do {
            face.corners.push_back(edge->getTargetVertex());
            edge = edge->getNextEdgeOfFace();
        } while (edge != first);
        if (FitPlane(face, hull.vertices)) {
            hull.faces.push_back(std::move(face));
        }
    }
    hull.solid = Measure(hull);
    return hull;
}

Points Thickened(const Points& points, float by) {
    Points thick;
    for (const btVector3& point : points) {
        for (int corner = 0; corner < 8; ++corner) {
            thick.push_back(point + btVector3(corner & 1 ? by : -by, corner & 2 ? by : -by, corner & 4 ? by : -by));
        }
    }
    return thick;
}

}  // namespace

Hull Hull::Around(std::span<const Vector3> points) {
    Points converted;
    float size = 0;
    for (const Vector3 point : points) {
        converted.push_back(ToBullet(point));
        size = std::max(size, Vector3::Distance(point, points[0]));
    }
    Hull hull = Wrap(converted);
    // Points that reach 2 from the first one give 0.0005, so a face plane nearer to the centroid
    // than 0.00025 makes the hull flat.
    const float thickness = size * kThickening;
    const bool flat = std::ranges::any_of(hull.faces, [&](const Face& face) {
        return face.offset - face.normal.dot(hull.solid.centroid) < thickness / 2;
    });
    // Zero volume is tested by itself, since `Measure` then leaves the centroid at the origin and
    // the distances above mean nothing.
    return flat || hull.solid.volume == 0 ? Wrap(Thickened(hull.vertices, thickness)) : hull;
}

}  // namespace qv::physics::internal
