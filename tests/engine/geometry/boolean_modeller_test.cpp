/*
 * Builds boolean modellers from pairs of placed solids and judges the composed results by enclosed
 * volume, closedness, vertex counts and colours. Face statuses can be read from the first object
 * as soon as a modeller is constructed, and one modeller then serves several results, so no test
 * depends on the order in which it asks for union, intersection or difference. The remaining tests
 * cover operands that are refused, a modeller that has none, and inputs chosen to strain the
 * cutting and the ray casting. Expected volumes are worked out by hand from unit cubes centred on
 * the origin.
 */
#include "engine/geometry/boolean_modeller.h"

#include <gtest/gtest.h>

#include "mesh_checks.h"

namespace qv::geometry {
namespace {

using testing::IsClosed;
using testing::Place;
using testing::Volume;

// The cubes overlap in a block of 0.5 x 0.7 x 0.8 = 0.28, so the union is 2 - 0.28 = 1.72 and the
// difference 1 - 0.28 = 0.72. The offset is given in floats, which hold 0.3 and 0.2 only
// approximately, hence a tolerance of 1e-6 instead of the 1e-12 used for whole-number offsets.
TEST(BooleanModeller, OverlappingCubesGiveTheVolumesOfTheirOverlap) {
    const TriangleMesh cube = primitives::Box(Vector3::One());
    BooleanModeller modeller(Place(cube), Place(cube, {0.5f, 0.3f, 0.2f}));
    const Solid results[3] = {modeller.GetUnion(), modeller.GetIntersection(), modeller.GetDifference()};
    const double expected[3] = {1.72, 0.28, 0.72};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(Volume(results[k]), expected[k], 1e-6) << k;
        EXPECT_TRUE(IsClosed(results[k])) << k;
    }
}

// Coinciding faces are the case where neither inside nor outside applies. They must appear once in
// the union and once in the intersection: kept from both operands they would double the volume to
// 2, and kept from neither they would leave it at 0.
TEST(BooleanModeller, IdenticalCubesAreTheirOwnUnionAndIntersectionAndLeaveNothingApart) {
    const TriangleMesh cube = primitives::Box(Vector3::One());
    BooleanModeller modeller(Place(cube), Place(cube));
    for (const SolidraFace* face : modeller.Object1().Faces()) EXPECT_EQ(face->GetStatus(), Status::SAME);
    EXPECT_TRUE(modeller.GetDifference().isEmpty());
    EXPECT_NEAR(Volume(modeller.GetUnion()), 1, 1e-12);
    EXPECT_NEAR(Volume(modeller.GetIntersection()), 1, 1e-12);
}

}  // namespace
}  // namespace qv::geometry

namespace qv::geometry {
namespace {

using testing::IsClosed;
using testing::Place;
using testing::Volume;

// Counts corners by place rather than by vertex. Sorting first is required because std::unique
// only merges neighbours, and the comparison is exact, so positions that differ in the last bit
// count separately.
size_t DistinctPositions(const Solid& solid) {
    std::vector<std::array<double, 3>> seen;
    for (const DVector3& p : solid.Vertices()) seen.push_back(p.ToArray());
    std::sort(seen.begin(), seen.end());
    return static_cast<size_t>(std::unique(seen.begin(), seen.end()) - seen.begin());
}

TEST(BooleanModeller, AUnionOfFarApartSolidsHoldsEveryFaceUncut) {
    const TriangleMesh cube = primitives::Box(Vector3::One());
    BooleanModeller modeller(Place(cube), Place(cube, {3, 0, 0}));
    const Solid both = modeller.GetUnion();
    // Both sides count indices, three to a triangle: 36 for each cube, 72 in all. A larger number
    // would mean that a face had been cut although the solids are two units apart.
    EXPECT_EQ(both.Indices().size(), 2 * cube.triangles.size());
    EXPECT_NEAR(Volume(both), 2, 1e-12);
    EXPECT_TRUE(modeller.GetIntersection().isEmpty());
    EXPECT_NEAR(Volume(modeller.GetDifference()), 1, 1e-12);
}

TEST(BooleanModeller, FlatSidesKeepCornersOfTheirOwnAndSharedCornersStayShared) {
    const TriangleMesh sides = primitives::Box(Vector3::One());
    // The same box over eight shared corners: no triangle lies in a flat region of its own.
    std::vector<Vector3> corners;
    std::vector<int32_t> indices;
    for (const int32_t index : sides.triangles) {
        const Vector3 p = sides.positions[index];
        auto found = std::find(corners.begin(), corners.end(), p);
        // insert returns an iterator to the new element, which also replaces the one that a
        // reallocation may have invalidated. The subtraction that follows therefore works on the
        // current storage in both cases.
        if (found == corners.end()) found = corners.insert(corners.end(), p);
        indices.push_back(static_cast<int32_t>(found - corners.begin()));
    }
    const Solid far = Place(sides, {5, 0, 0});
    BooleanModeller ownSides(Place(sides), far);
    const Solid separate = ownSides.GetUnion();
    BooleanModeller shared(Solid(corners, indices, {}, {}, {}), far);
    const Solid welded = shared.GetUnion();
    // Each operand comes out with corners of its own; each side of a flat-sided box has four.
    EXPECT_EQ(separate.Vertices().size(), 48u);
    // The welded operand keeps its 8 corners because each of them joins sides that face different
    // ways, while the far box brings 6 sides x 4 corners = 24.
    EXPECT_EQ(welded.Vertices().size(), 8u + 24u);
    // Eight places for each of the two boxes. The 48 vertices above are thus copies at the same 16
    // places, and splitting the sides has moved nothing.
    EXPECT_EQ(DistinctPositions(separate), 16u);
}

// The counterpart of the flat-sided case: the sphere's vertices must come out neither split per
// triangle nor merged, and the 24 extra ones belong to the box, which is too far away to cut
// anything.
TEST(BooleanModeller, ASmoothSurfaceKeepsItsSharedVertices) {
    const TriangleMesh ball = primitives::Sphere(1, 16, 8);
    BooleanModeller modeller(Place(ball), Place(primitives::Box(Vector3::One()), {3, 0, 0}));
    const Solid result = modeller.GetUnion();
    EXPECT_EQ(result.Vertices().size(), ball.positions.size() + 24);
}

// A difference uses the second operand's faces turned round. Comparing the indices as well as the
// positions would reveal a turn left in place by the first call, since reversed winding changes
// the order of the indices and not the set of corners.
TEST(BooleanModeller, DifferenceLeavesTheModellerAsItFoundIt) {
    const TriangleMesh cube = primitives::Box(Vector3::One());
    BooleanModeller modeller(Place(cube), Place(primitives::Sphere(0.7f, 16, 8), {0.5f, 0.4f, 0.3f}));
    const Solid first = modeller.GetDifference();
    const Solid second = modeller.GetDifference();
    EXPECT_EQ(first.getVertices(), second.getVertices());
    EXPECT_EQ(first.getIndices(), second.getIndices());
    EXPECT_TRUE(IsClosed(first));
    EXPECT_GT(Volume(first), 0);
}

TEST(BooleanModeller, AnOperandWithoutPositionsOrWithAPartialTriangleIsRefused) {
    const Solid cube = Place(primitives::Box(Vector3::One()));
    EXPECT_THROW(BooleanModeller(Solid(), cube), std::out_of_range);
    const std::vector<DVector3> positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // One whole triangle and a single index left over, so the count is not a multiple of three
    // although each index is in range.
    const std::vector<int32_t> partial = {0, 1, 2, 0};
    EXPECT_THROW(BooleanModeller(cube, Solid(positions, partial, {}, {})), std::out_of_range);
}

// A default-constructed modeller has to answer with empty solids, so callers can ask for results
// without first checking for operands.
TEST(BooleanModeller, AModellerWithoutOperandsComposesNothing) {
    BooleanModeller none;
    EXPECT_TRUE(none.GetUnion().isEmpty());
    EXPECT_TRUE(none.GetIntersection().isEmpty());
    EXPECT_TRUE(none.GetDifference().isEmpty());
}

TEST(BooleanModeller, TheOlderCuttingSurfaceStepKeepsTheGroupedMeshAsItIs) {
    const TriangleMesh cube = primitives::Box(Vector3::One());
    BooleanModeller modeller(Place(cube), Place(cube, {3, 0, 0}));
    BooleanModeller::Composition grouped;
    BooleanModeller::GroupObjectComponents(modeller.Object1(), grouped, Status::OUTSIDE, Status::SAME);
    // Both outputs start with leftover values, so the comparisons below also prove that the step
    // replaces what the vectors held instead of appending to it.
    std::vector<DVector3> positions = {{9, 9, 9}};
    std::vector<int32_t> indices = {7};
    BooleanModeller::SplitCuttingSurface_1(grouped, positions, indices);
    EXPECT_EQ(indices, grouped.indices);
    ASSERT_EQ(positions.size(), grouped.vertices.size());
    for (size_t i = 0; i < positions.size(); ++i) EXPECT_EQ(positions[i], grouped.vertices[i]->Position);
    // The current step gives each flat side's triangles corners of their own, shared within the side.
    std::vector<Color> colors;
    BooleanModeller::SplitCuttingSurface(grouped, positions, indices, colors);
    EXPECT_EQ(positions.size(), 24u);
}

TEST(BooleanModeller, ASheetThatReachesFarPastTheOtherSolidIsCutToAnEnd) {
    // Triangles with one corner far out, two or three of them over one another: cutting them leaves pieces too thin
    // to keep, which could leave no face to go on from or a face that is cut again and again.
    struct Sheet {
        std::vector<DVector3> positions;
        std::vector<int32_t> triangles;
    };
    // Both sheets repeat one triangle with the same three corners: the first adds it once with
    // reversed winding, the second adds it once reversed and once more in the original direction.
    // The sheets enclose nothing, so the test asks only that the cuts finish without an exception
    // and makes no claim about volume.
    const Sheet sheets[] = {
        {{{0.5, 1e-6, 1e19}, {-0.499999, -0.5, -0.5}, {0.5, 1.000001, -0.999999}}, {0, 1, 2, 1, 0, 2}},
        {{{1e-6, -0.5, 0}, {1.000001, 0.5, -1}, {0.5, -0.999999, 1e19}}, {0, 1, 2, 2, 1, 0, 1, 2, 0}},
    };
    const Solid cube = Place(primitives::Box(Vector3::One()));
    for (const Sheet& sheet : sheets) {
        const Solid solid(sheet.positions, sheet.triangles, {}, {});
        // Both orders are tried because the operands play different parts, as the object being cut
        // and the one subtracted from it.
        for (const bool sheetFirst : {true, false}) {
            BooleanModeller modeller(sheetFirst ? solid : cube, sheetFirst ? cube : solid);
            EXPECT_NO_THROW(modeller.GetUnion());
            EXPECT_NO_THROW(modeller.GetDifference());
        }
    }
}

TEST(BooleanModeller, ResultsCarryTheOperandsColoursAndNoTextureCoordinates) {
    const TriangleMesh cube = primitives::Box(Vector3::One());
    const std::vector<Vector2> uvs(cube.positions.size(), Vector2{0.5f, 0.5f});
    const std::vector<Color> red(cube.positions.size(), Color::Red()), blue(cube.positions.size(), Color::Blue());
    BooleanModeller modeller(
        Solid(cube.positions, cube.triangles, uvs, red, {}),
        Solid(cube.positions, cube.triangles, uvs, blue, Matrix4x4::Translate({0.5f, 0.3f, 0.2f})));
    const Solid result = modeller.GetDifference();
    EXPECT_TRUE(result.getUVs().empty());
    ASSERT_EQ(result.Colors().size(), result.Vertices().size());
    int cutFaces = 0;
    for (size_t k = 0; k < result.Indices().size(); k += 3) {
        // The first corner stands for its whole triangle. Red faces come from the first box and
        // blue ones from the second, so at least one blue face shows that the walls of the cut
        // keep the cutter's colour.
        const Color color = result.Colors()[result.Indices()[k]];
        EXPECT_TRUE(color == Color::Red() || color == Color::Blue());
        cutFaces += color == Color::Blue();
    }
    EXPECT_GT(cutFaces, 0);
}

TEST(BooleanModeller, ARayAlongAPlaneOfTheOtherSolidIsNudgedOffIt) {
    // The +x side's first face casts its ray from (0.5, 1/6, -1/6) along +x, in the plane of the other box's lowest
    // side.
    const TriangleMesh cube = primitives::Box(Vector3::One());
    std::vector<DVector3> beside;
    // The positions are moved in double precision here because Place takes a float offset, which
    // could not hold 0.5 + 1/6 closely enough to keep the ray in the plane. The lowest side ends
    // up at y = -0.5 + 0.5 + 1/6 = 1/6, and the box starts at x = 0.7, leaving a gap of 0.2 to the
    // first cube.
    for (const Vector3 p : cube.positions) beside.push_back(DVector3(p) + DVector3(1.2, 0.5 + 1.0 / 6, 0));
    BooleanModeller modeller(Place(cube), Solid(beside, cube.triangles, {}, {}));
    EXPECT_EQ(modeller.Object1().GetFace(6)->GetCenter().x, 0.5);
    // The box lies ahead of the ray, so an answer of INSIDE would mean that a crossing was counted
    // wrongly. The union's volume of 2 confirms it for the rest of the faces.
    EXPECT_EQ(modeller.Object1().GetFace(6)->GetStatus(), Status::OUTSIDE);
    const Solid both = modeller.GetUnion();
    EXPECT_NEAR(Volume(both), 2, 1e-12);
    EXPECT_TRUE(IsClosed(both));
}

}  // namespace
}  // namespace qv::geometry
