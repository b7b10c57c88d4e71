/*
 * Exercises the mesh helpers on small hand-made meshes whose answers can be worked out on paper.
 * One group covers splitting a mesh into pieces, filtering them and sorting triangles by piece,
 * where triangles belong together through shared positions, and the search for flat regions, where
 * shared indices count. The other covers the geometric predicates for points, rays, triangles,
 * boxes and meshes. Several of these report through an output parameter as well as a return value,
 * so the tests check both, for hits and for misses.
 */
#include "engine/geometry/mesh_utils.h"

#include <gtest/gtest.h>

#include "engine/geometry/primitives.h"

namespace qv::geometry {
namespace {

// Takes the mesh by value and shifts the copy, so the caller's mesh can be used again unshifted.
TriangleMesh Moved(TriangleMesh mesh, Vector3 offset) {
    for (Vector3& p : mesh.positions) p += offset;
    return mesh;
}

// Two meshes as one, the second's indices after the first's.
TriangleMesh Joined(const TriangleMesh& a, const TriangleMesh& b) {
    TriangleMesh both = a;
    const auto base = static_cast<int32_t>(a.positions.size());
    both.positions.insert(both.positions.end(), b.positions.begin(), b.positions.end());
    // The second mesh counts its corners from 0, so its indices are raised by the number of
    // positions already present. For two boxes that is 24, which makes the second box's corners 24
    // to 47.
    for (const int32_t index : b.triangles) both.triangles.push_back(index + base);
    return both;
}

TEST(MeshPieces, SplitMeshFindsPiecesByPositionAndDropsSingleTriangles) {
    EXPECT_TRUE(MeshUtils::SplitMesh(nullptr).empty());
    const TriangleMesh cube = primitives::Box(Vector3::One());
    // Two cubes that meet at one corner position only, and a lone triangle far off.
    TriangleMesh scene = Joined(cube, Moved(cube, {1, 1, 1}));
    scene = Joined(scene, TriangleMesh{.positions = {{9, 0, 0}, {10, 0, 0}, {9, 1, 0}}, .triangles = {0, 1, 2}});
    const std::vector<TriangleMesh> pieces = MeshUtils::SplitMesh(&scene);
    // The first cube ends and the second begins at (0.5, 0.5, 0.5). They share no index, so only a
    // comparison of positions can join them into 24 + 24 = 48 positions and 36 + 36 = 72 indices.
    // The lone triangle forms a piece of its own and is dropped.
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].name, "SplitMesh");
    EXPECT_EQ(pieces[0].positions.size(), 48u);
    EXPECT_EQ(pieces[0].triangles.size(), 72u);
}

TEST(MeshPieces, OnePassTakesOnlyTrianglesThatTouchThePieceSoFar) {
    // A touches B, B touches C, A does not touch C; listed A, C, B.
    const TriangleMesh chain{.positions = {{0, 0, 0},
                                           {1, 0, 0},
                                           {0, 1, 0},
                                           {5, 0, 0},
                                           {6, 0, 0},
                                           {5, 1, 0},
                                           {2, 0, 0},
                                           {1, 0, 0},
                                           {5, 0, 0},
                                           {1, 1, 0},
                                           {5, 1, 0},
                                           {1, 2, 0}},
                             .triangles = {0, 1, 2, 3, 4, 5, 7, 8, 9, 8, 10, 6}};
    // The pass starts at A and goes down the list once. C lies at x = 5 to 6 and is passed over, B
    // joins through (1, 0, 0), and the last triangle joins B through (5, 0, 0), which makes three
    // triangles or 9 indices. By then C touches the piece as well, but the pass does not go back
    // for it.
    const auto pieces = MeshUtils::SplitMesh(&chain);
    ASSERT_EQ(pieces.size(), 1u);  // {A, B} has four positions; {C} alone is dropped
    EXPECT_EQ(pieces[0].triangles.size(), 9u);
}

TEST(MeshPieces, CheckSplitMeshKeepsSolidPiecesOnly) {
    const TriangleMesh cube = primitives::Box(Vector3::One());
    const TriangleMesh tiny = primitives::Box({0.05f, 0.05f, 0.05f});
    const TriangleMesh line{.positions = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, .triangles = {0, 1, 2, 1, 2, 3}};
    const TriangleMesh few{.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, .triangles = {0, 1, 2}};
    const auto kept = MeshUtils::CheckSplitMesh({cube, tiny, line, few});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0], cube);
}

TEST(MeshPieces, SortMeshGroupsEachPieceIntoOneRun) {
    const TriangleMesh cube = primitives::Box(Vector3::One());
    const TriangleMesh both = Joined(cube, Moved(cube, {3, 0, 0}));
    // Interleave the two cubes' triangles.
    std::vector<int32_t> mixed;
    // Triangle t of the first cube is followed by triangle t of the second, which sits 12
    // triangles further on. No two neighbours in the mixed list then belong to the same cube.
    for (size_t t = 0; t < 12; ++t)
        for (const size_t from : {t, t + 12})
            mixed.insert(mixed.end(), both.triangles.begin() + 3 * from, both.triangles.begin() + 3 * from + 3);
    std::vector<int32_t> sorted = mixed;
    MeshUtils::SortMesh(both.positions, sorted);
    ASSERT_EQ(sorted.size(), mixed.size());
    std::vector<int32_t> a = mixed, b = sorted;
    // The same triangles, each with its indices in their order, and the first 36 from one cube.
    std::vector<std::array<int32_t, 3>> before, after;
    // Triangles are compared as ordered triples, so a sort that rotated or reversed the corners of
    // one would fail even though it covered the same area. Sorting both lists removes only the
    // order of the triangles.
    for (size_t k = 0; k < mixed.size(); k += 3) {
        before.push_back({mixed[k], mixed[k + 1], mixed[k + 2]});
        after.push_back({sorted[k], sorted[k + 1], sorted[k + 2]});
    }
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before, after);
    // The first cube owns positions 0 to 23 and 12 x 3 = 36 indices, so its run must fill the
    // front of the list before the second cube begins.
    for (size_t k = 0; k < 36; ++k) EXPECT_LT(sorted[k], 24) << k;
    // A mesh that is one piece in touching order keeps its order.
    std::vector<int32_t> single = cube.triangles;
    MeshUtils::SortMesh(cube.positions, single);
    EXPECT_EQ(single, cube.triangles);
    std::vector<int32_t> none;
    MeshUtils::SortMesh(cube.positions, none);
    EXPECT_TRUE(none.empty());
}

TEST(MeshPieces, CuttingSurfacesAreTrianglesAmongNeighboursThatFaceTheSameWay) {
    const std::vector<DVector3> triangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<int32_t> one = {0, 1, 2};
    // A triangle without neighbours has none that face another way, so it counts as a flat region
    // by itself.
    EXPECT_EQ(MeshUtils::GetCuttingSurface(triangle, one), (std::unordered_set<int32_t>{0}));
    const TriangleMesh cube = primitives::Box(Vector3::One());
    const auto own = DVector3::FromVectors(cube.positions);
    // With 24 corners, a triangle shares indices only with the other half of its own side, so all
    // 12 qualify. Corners of different sides coincide in place but have different indices, which
    // shows that neighbours are found by index here.
    EXPECT_EQ(MeshUtils::GetCuttingSurface(own, cube.triangles).size(), 12u);
    // Over eight shared corners every triangle has neighbours on other sides.
    std::vector<DVector3> corners;
    std::vector<int32_t> shared;
    for (const int32_t index : cube.triangles) {
        const DVector3 p(cube.positions[index]);
        auto found = std::find(corners.begin(), corners.end(), p);
        if (found == corners.end()) found = corners.insert(corners.end(), p);
        shared.push_back(static_cast<int32_t>(found - corners.begin()));
    }
    EXPECT_TRUE(MeshUtils::GetCuttingSurface(corners, shared).empty());
}

TEST(MeshPredicates, PointsTrianglesAndTolerances) {
    // The tolerance itself still counts as zero; beyond it only the sign is returned.
    EXPECT_EQ(MeshUtils::dcmp(1e-5f), 0);
    EXPECT_EQ(MeshUtils::dcmp(2e-5f), 1);
    EXPECT_EQ(MeshUtils::dcmp(-2e-5f), -1);
    const TriangleMesh floor{.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, .triangles = {0, 1, 2}};
    // Starts at a value that is no valid answer, so the check for 0 proves that it was written. A
    // miss resets it to -1 and does not leave the last hit standing.
    int triangle = 7;
    EXPECT_TRUE(MeshUtils::pointInMesh(floor, {}, {0.2f, 0.2f, 0.05f}, triangle));
    EXPECT_EQ(triangle, 0);
    // The floor lies at z = 0. A point 0.05 above it was accepted and one at 0.2 is not, so the
    // test allows some distance from the surface, but a limited one.
    EXPECT_FALSE(MeshUtils::pointInMesh(floor, {}, {0.2f, 0.2f, 0.2f}, triangle));
    EXPECT_EQ(triangle, -1);
    EXPECT_TRUE(MeshUtils::pointInMesh(floor, {}, {0.5f, 0, 0}, triangle));
    EXPECT_TRUE(MeshUtils::pointInTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.3f, 0.3f, 0}));
    EXPECT_FALSE(MeshUtils::pointInTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.6f, 0.6f, 0}));
    // Corners on one line have no direction to normalise, and the answer must be the zero vector
    // instead of a division by zero.
    EXPECT_EQ(MeshUtils::getTriangleNormal({0, 0, 0}, {1, 0, 0}, {2, 0, 0}), Vector3::Zero());
    EXPECT_EQ(MeshUtils::getTriangleNormal({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), Vector3(0, 0, 1));
    // The three points and the origin span a tetrahedron of 1/6, and 2 x 2 x 2 times that is 8/6.
    // The last argument thus acts as a scale along the axes; as a fourth corner it would give 5/6.
    EXPECT_NEAR(MeshUtils::CalculateVolume({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {2, 2, 2}), 8.0f / 6, 1e-6f);
}

TEST(MeshPredicates, RaysCountHitsBehindTheirOriginAndMissParallelTriangles) {
    float t, u, v;
    EXPECT_TRUE(
        MeshUtils::IsRayIntersectTriangle(Ray({0.2f, 0.2f, 1}, {0, 0, 1}), {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, t, u, v));
    // The ray starts at z = 1 and points away from the triangle at z = 0, yet it counts as a hit
    // with t = -1. Callers that want only what lies ahead must check the sign of t themselves.
    EXPECT_FLOAT_EQ(t, -1);
    EXPECT_FALSE(
        MeshUtils::IsRayIntersectTriangle(Ray({0, 0, 1}, {1, 0, 0}), {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, t, u, v));
    // t reads -1 after this miss just as it did after the hit above, so the return value alone
    // tells the two apart.
    EXPECT_EQ(t, -1);
    const TriangleMesh cube = primitives::Box(Vector3::One());
    std::vector<Vector3> hits;
    EXPECT_TRUE(
        MeshUtils::IsRayIntersectMesh(Ray({-5, 0.1f, 0.2f}, {1, 0, 0}), cube, Matrix4x4::Translate({1, 0, 0}), hits));
    // The moved cube spans x = 0.5 to 1.5, and the ray enters and leaves it once. At y = 0.1 and z
    // = 0.2 it stays off the diagonals of the sides, where both triangles could report the same
    // crossing. The smaller x is taken because the order of the hits is not promised.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_NEAR(std::min(hits[0].x, hits[1].x), 0.5f, 1e-5f);
}

TEST(MeshPredicates, MeshAndBoxIntersections) {
    const TriangleMesh cube = primitives::Box(Vector3::One());
    EXPECT_TRUE(MeshUtils::isIntersection(cube, {}, cube, Matrix4x4::Translate({0.5f, 0.3f, 0.2f})));
    EXPECT_FALSE(MeshUtils::isIntersection(cube, {}, cube, Matrix4x4::Translate({3, 0, 0})));
    EXPECT_FALSE(MeshUtils::isIntersection(cube, {}, TriangleMesh{}, {}));
    int triangle = 5;
    // The point box sits at the cube's centre and touches no triangle. Being enclosed by the mesh
    // is not an intersection; only meeting its surface is.
    EXPECT_FALSE(MeshUtils::isMeshIntersectBound(cube, {}, Bounds({0, 0, 0}, {0, 0, 0}), triangle));
    EXPECT_EQ(triangle, -1);
    EXPECT_TRUE(MeshUtils::isMeshIntersectBound(cube, {}, Bounds({0.5f, 0, 0}, {0.2f, 0.2f, 0.2f}), triangle));
    // The output is the position of a triangle's first index in the index list, so it is a
    // multiple of three. A leftover -1 would fail, since -1 % 3 is -1.
    EXPECT_EQ(triangle % 3, 0);
    EXPECT_FALSE(MeshUtils::isMeshIntersectBound(cube, {}, Bounds({3, 0, 0}, {1, 1, 1}), triangle));
}

}  // namespace
}  // namespace qv::geometry
