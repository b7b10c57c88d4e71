// The modeller against an independent implementation: exact corefinement of the same world-space meshes.

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Surface_mesh.h>
#include <gtest/gtest.h>

#include <map>
#include <numbers>

#include "engine/geometry/boolean_modeller.h"
#include "mesh_checks.h"

namespace qv::geometry {
namespace {

using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<Kernel::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

using testing::IsClosed;
using testing::Place;
using testing::Volume;

// The reference wants one vertex per position: sides with vertices of their own are merged.
Mesh ToReference(const Solid& solid) {
    Mesh mesh;
    // The key is the exact coordinates, so positions merge when all three compare equal. Corners
    // that differ in the last bit stay two vertices.
    std::map<std::array<double, 3>, Mesh::Vertex_index> merged;
    std::vector<Mesh::Vertex_index> vertex;
    for (const DVector3& p : solid.Vertices()) {
        // The first sight of a position inserts a placeholder index, which is filled in at once.
        // Later sights reuse it, so if three sides each list the same corner, vertex gets three
        // entries naming one mesh vertex and the solid's own indices can still be looked up in it.
        const auto [found, added] = merged.try_emplace(p.ToArray());
        if (added) found->second = mesh.add_vertex({p.x, p.y, p.z});
        vertex.push_back(found->second);
    }
    const auto indices = solid.Indices();
    // Writing k + 2 on the left avoids subtracting from an unsigned size, which would wrap round
    // for an empty solid.
    for (size_t k = 0; k + 2 < indices.size(); k += 3)
        mesh.add_face(vertex[indices[k]], vertex[indices[k + 1]], vertex[indices[k + 2]]);
    return mesh;
}

struct Volumes {
    double unionVolume, intersectionVolume, differenceVolume;
};

// Both meshes are built anew for each operation because corefinement cuts its inputs in place; a
// second operation on the same meshes would start from already refined ones.
Volumes ReferenceVolumes(const Solid& a, const Solid& b) {
    const auto run = [&](auto operation) {
        Mesh first = ToReference(a), second = ToReference(b), result;
        EXPECT_TRUE(operation(first, second, result));
        // Operands that do not overlap give an empty intersection, which counts as volume 0
        // without being measured.
        return result.is_empty() ? 0.0 : CGAL::to_double(PMP::volume(result));
    };
    // The order follows the fields of Volumes. Each overloaded CGAL template is wrapped in a
    // lambda because its bare name cannot be passed as an argument.
    return {run([](Mesh& p, Mesh& q, Mesh& out) { return PMP::corefine_and_compute_union(p, q, out); }),
            run([](Mesh& p, Mesh& q, Mesh& out) { return PMP::corefine_and_compute_intersection(p, q, out); }),
            run([](Mesh& p, Mesh& q, Mesh& out) { return PMP::corefine_and_compute_difference(p, q, out); })};
}

Matrix4x4 Placed(Vector3 position, Vector3 eulerDegrees = {}, Vector3 scale = Vector3::One()) {
    return Matrix4x4::TRS(position, Quaternion::Euler(eulerDegrees), scale);
}

struct Pair {
    const char* name;
    TriangleMesh first;
    Matrix4x4 firstPlace;
    TriangleMesh second;
    Matrix4x4 secondPlace;
};

TEST(BooleanModellerAgainstReference, VolumesAgreeAndResultsAreClosed) {
    const TriangleMesh cube = primitives::Box(Vector3::One());
    const TriangleMesh slab = primitives::Box({4, 1, 2});
    const TriangleMesh ball = primitives::Sphere(0.6f, 24, 12);
    const TriangleMesh rod = primitives::Cylinder(0.4f, 3, 20);
    const TriangleMesh wedge = primitives::Wedge({2, 1, 2});
    const Pair pairs[] = {
        {"offset cubes", cube, {}, cube, Placed({0.5f, 0.3f, 0.2f})},
        {"turned cubes", cube, {}, cube, Placed({0.3f, 0.2f, 0.1f}, {20, 35, 10})},
        {"cube and ball", cube, {}, ball, Placed({0.4f, 0.3f, 0.25f})},
        {"two balls", ball, {}, ball, Placed({0.5f, 0.2f, 0.1f}, {0, 17, 0})},
        {"slab and a rod through it", slab, {}, rod, Placed({0.1f, 0, 0.05f}, {90, 0, 0})},
        {"wedge and cube", wedge, {}, cube, Placed({0.6f, 0.35f, -0.3f}, {0, 30, 0})},
        {"cube inside a slab", slab, {}, cube, Placed({0.2f, 0.1f, 0.3f}, {0, 0, 0}, {0.5f, 0.5f, 0.5f})},
        {"scaled ball and rod", ball, Placed({0, 0, 0}, {0, 0, 0}, {2, 1, 1}), rod, Placed({0.3f, 0, 0}, {0, 0, 70})},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        const Solid a = Place(pair.first, pair.firstPlace), b = Place(pair.second, pair.secondPlace);
        const Volumes reference = ReferenceVolumes(a, b);
        BooleanModeller modeller(a, b);
        // One modeller answers all three operations, and the order has to match that of expected
        // below. The index in the trace therefore reads 0 for union, 1 for intersection and 2 for
        // difference.
        const Solid results[3] = {modeller.GetUnion(), modeller.GetIntersection(), modeller.GetDifference()};
        const double expected[3] = {reference.unionVolume, reference.intersectionVolume, reference.differenceVolume};
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            // The tolerance scales with the expected volume: 2.0 allows an error of 2e-6. An
            // expected volume of 0 would allow none, so a pair added here should overlap and leave
            // something of the first solid.
            EXPECT_NEAR(Volume(results[k]), expected[k], 1e-6 * expected[k]);
            EXPECT_TRUE(IsClosed(results[k]));
        }
    }
}

}  // namespace
}  // namespace qv::geometry
