// What a union of two finely tessellated balls costs in the solid modeller, against exact-predicate corefinement of
// the same meshes in the same run. Both are timed from their own input meshes to a closed result; an open result gets
// no figure, since closing it is part of the work.

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Surface_mesh.h>

#include <algorithm>
#include <optional>

#include "engine/geometry/boolean_modeller.h"
#include "engine/geometry/primitives.h"
#include "engine/geometry/seams.h"
#include "measure.h"

namespace qv::bench {
namespace {

using geometry::BooleanModeller;
using geometry::Solid;
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using ReferenceMesh = CGAL::Surface_mesh<Kernel::Point_3>;

// 50 segments and 51 rings: 5,000 triangles each.
constexpr int kSegments = 50;
constexpr int kRings = 51;
constexpr int kRuns = 5;

ReferenceMesh ToReference(const Solid& solid) {
    ReferenceMesh mesh;
    for (const geometry::DVector3& p : solid.Vertices()) mesh.add_vertex({p.x, p.y, p.z});
    const auto indices = solid.Indices();
    for (size_t k = 0; k + 2 < indices.size(); k += 3)
        mesh.add_face(ReferenceMesh::Vertex_index(indices[k]), ReferenceMesh::Vertex_index(indices[k + 1]),
                      ReferenceMesh::Vertex_index(indices[k + 2]));
    return mesh;
}

void MeasureUnion() {
    const geometry::TriangleMesh ball = geometry::primitives::Sphere(1, kSegments, kRings);
    const Solid first(ball.positions, ball.triangles, {}, {}, Matrix4x4::Identity());
    const Solid second(ball.positions, ball.triangles, {}, {},
                       Matrix4x4::TRS({0.6f, 0.25f, 0.15f}, Quaternion::Euler({13, 29, 7}), Vector3::One()));
    double ours = 1e30, reference = 1e30;
    Solid result;
    for (int run = 0; run < kRuns; ++run) {
        // Each side's teardown falls outside its time, as its input's preparation does.
        std::optional<BooleanModeller> modeller;
        ours = std::min(ours, SecondsOf([&] {
                            modeller.emplace(first, second);
                            result = modeller->GetUnion();
                        }));
        modeller.reset();
        // Corefinement changes its inputs, so each run converts them afresh, outside the time.
        ReferenceMesh a = ToReference(first), b = ToReference(second), out;
        reference = std::min(reference,
                             SecondsOf([&] { CGAL::Polygon_mesh_processing::corefine_and_compute_union(a, b, out); }));
    }
    const size_t open = geometry::CountOpenEdges(result.Vertices(), result.Indices());
    PrintFigure("csg_open_edges", static_cast<double>(open));
    if (result.isEmpty() || open != 0) {
        fmt::print(stderr, "the union came out {}\n", result.isEmpty() ? "empty" : "open");
        return;
    }
    PrintFigure("csg_union_ms", ours * 1e3);
    PrintFigure("csg_over_cgal", ours / reference);
}

}  // namespace
}  // namespace qv::bench

int main() {
    qv::bench::MeasureUnion();
}
