/*
 * Runs whole CSG operations on meshes with their own transforms and checks what comes back: the
 * result's name and number, its solid, its mesh and its colours. An operation is constructed from
 * pointers to two objects, a kernel, an operator and two colours, and ApplyCSG yields either a
 * result or nothing. Result numbers come from one counter shared by the operations, so the tests
 * compare against its value at the start instead of fixed numbers. The last test checks the
 * primitive shapes on which the other expectations rest.
 */
#include "engine/geometry/csg_operation.h"

#include <gtest/gtest.h>

#include "mesh_checks.h"

namespace qv::geometry {
namespace {

using Type = CSGOperation::CSGType;
using Operator = CSGOperation::OperatorType;

// Leaves the mesh in local coordinates and puts the position into the matrix only, so a test
// passes only if the operation applies localToWorld itself. Without the colors argument the object
// carries no colours.
CsgMesh Object(const TriangleMesh& mesh, Vector3 position, std::vector<Color> colors = {}) {
    return {.positions = mesh.positions,
            .triangles = mesh.triangles,
            .colors = std::move(colors),
            .localToWorld = Matrix4x4::Translate(position)};
}

TEST(CSGOperation, ResultsAreNumberedInTurnAndAnAbsentKernelTakesANumber) {
    const TriangleMesh cube = primitives::Box(Vector3::One());
    const CsgMesh a = Object(cube, {}), b = Object(cube, {0.5f, 0.3f, 0.2f});
    // NextNumber reads the counter without advancing it: it is read again further down, and the
    // numbers still add up to first + 4 and then first + 6.
    const int32_t first = CSGOperation::NextNumber();
    const auto united =
        CSGOperation(&a, &b, Type::SolidraKernel, Operator::Union, Color::Red(), Color::Blue()).ApplyCSG();
    EXPECT_FALSE(CSGOperation(&a, &b, Type::Carve, Operator::Difference, {}, {}).ApplyCSG());
    const auto met = CSGOperation(&a, &b, Type::SolidraKernel, Operator::Intersection, {}, {}).ApplyCSG();
    const auto cut = CSGOperation(&a, &b, Type::SolidraKernel, Operator::Difference, {}, {}).ApplyCSG();
    ASSERT_TRUE(united && met && cut);
    EXPECT_EQ(united->name, fmt::format("合并对象{}", first));
    // The union took first and the Carve attempt used up first + 1 without a result, so the
    // intersection is first + 2. The wording depends on the operator, but the count runs on across
    // operators.
    EXPECT_EQ(met->name, fmt::format("相交零件{}", first + 2));
    EXPECT_EQ(cut->name, fmt::format("反向零件{}", first + 3));
    EXPECT_NEAR(testing::Volume(united->csgObject.GetSolid()), 1.72, 1e-6);
    // Without a mesh, or with one that a cut has emptied, nothing is made and no number is used.
    const CsgMesh emptied = Object({}, {});
    EXPECT_FALSE(CSGOperation(&a, nullptr, Type::SolidraKernel, Operator::Union, {}, {}).ApplyCSG());
    EXPECT_FALSE(CSGOperation(&emptied, &b, Type::SolidraKernel, Operator::Difference, {}, {}).ApplyCSG());
    EXPECT_FALSE(CSGOperation(&a, &emptied, Type::SolidraKernel, Operator::Union, {}, {}).ApplyCSG());
    EXPECT_EQ(CSGOperation::NextNumber(), first + 4);
    // A kernel that is not built in takes its number whatever its inputs are.
    EXPECT_FALSE(CSGOperation(&a, nullptr, Type::Carve, Operator::Difference, {}, {}).ApplyCSG());
    EXPECT_FALSE(CSGOperation(&a, &b, static_cast<Type>(7), Operator::Union, {}, {}).ApplyCSG());
    // Two more numbers have gone, to the Carve call with a null second object and to the kernel
    // value 7. The kernel is therefore decided before the inputs are looked at, the reverse of the
    // built-in kernel's case, where bad inputs cost no number.
    EXPECT_EQ(CSGOperation::NextNumber(), first + 6);
}

TEST(CSGObject, HoldsTheResultAndReadsAnObjectsMeshIntoTheWorld) {
    const TriangleMesh cube = primitives::Box(Vector3::One());
    const CsgMesh a = Object(cube, {2, 0, 0}), b = Object(cube, {2.5f, 0, 0});
    const auto united = CSGOperation(&a, &b, Type::SolidraKernel, Operator::Union, {}, {}).ApplyCSG();
    ASSERT_TRUE(united);
    // The mesh for display and the solid kept for further operations describe the same result, so
    // their vertex counts must agree.
    EXPECT_EQ(united->csgObject.GetSolid().Vertices().size(), united->mesh.positions.size());

    CSGObject object;
    object.GenerateSolid(&a);
    EXPECT_EQ(object.GetSolid().Vertices().size(), cube.positions.size());
    EXPECT_TRUE(object.GetSolid().Colors().empty());
    // The cube's lowest local x is -0.5, which the translation by 2 takes to 1.5. Positions read
    // without the matrix would fail here.
    for (const DVector3& p : object.GetSolid().Vertices()) EXPECT_GE(p.x, 1.5);
    // An object without a mesh leaves the solid as it was.
    object.GenerateSolid(nullptr);
    EXPECT_EQ(object.GetSolid().Indices().size(), cube.triangles.size());
    object.AssignSolid(Solid());
    EXPECT_TRUE(object.GetSolid().isEmpty());
}

// The second cube starts at x = 0 and would leave exactly 0.5. Growing it by a thousandth about
// its centre moves that side to 0.5 - 0.5005 = -0.0005, so 0.4995 remains. The growth also carries
// the cutter's other sides past those of the first cube, with which they would otherwise coincide.
TEST(CSGOperation, TheSubtractedObjectIsMadeALittleLarger) {
    const TriangleMesh cube = primitives::Box(Vector3::One());
    const CsgMesh a = Object(cube, {}), b = Object(cube, {0.5f, 0, 0});
    const auto cut = CSGOperation(&a, &b, Type::SolidraKernel, Operator::Difference, {}, {}).ApplyCSG();
    ASSERT_TRUE(cut);
    EXPECT_NEAR(testing::Volume(cut->csgObject.GetSolid()), 0.5 - 0.0005, 1e-6);
    EXPECT_TRUE(testing::IsClosed(cut->csgObject.GetSolid()));
}

TEST(CSGOperation, CutFacesTakeTheFirstObjectsColourAndComeOutOpaque) {
    const TriangleMesh cube = primitives::Box(Vector3::One());
    // The alpha of 0.3 is there to be overridden: the result must keep the red, green and blue
    // parts and come out with alpha 1.
    const Color fill(0.2f, 0.4f, 0.6f, 0.3f);
    const CsgMesh plain = Object(cube, {}), cutter = Object(cube, {0.5f, 0.3f, 0.2f});
    const auto cut =
        CSGOperation(&plain, &cutter, Type::SolidraKernel, Operator::Difference, fill, Color::Blue()).ApplyCSG();
    ASSERT_TRUE(cut);
    ASSERT_EQ(cut->colors.size(), cut->mesh.positions.size());
    for (const Color& color : cut->colors) EXPECT_EQ(color, fill.WithAlpha(1));

    // A first object that carries colours lends each cutter vertex the colour of its nearest vertex.
    std::vector<Color> painted(cube.positions.size(), Color::Green());
    painted[0] = Color::Red();
    const CsgMesh coloured = Object(cube, {}, painted);
    // The small box is centred on the corner that carries the red vertex and reaches about 0.2 to
    // each side, so that corner is the nearest for its vertices. The flat-sided cube has three
    // copies of the corner and only index 0 is red, so the tie must go to the earlier copy.
    const CsgMesh corner = Object(primitives::Box({0.4f, 0.4f, 0.4f}), cube.positions[0]);
    const auto notch =
        CSGOperation(&coloured, &corner, Type::SolidraKernel, Operator::Difference, fill, Color::Blue()).ApplyCSG();
    ASSERT_TRUE(notch);
    int red = 0;
    for (const Color& color : notch->colors) {
        // Blue is the second object's own colour and must not appear even on the walls of the
        // notch.
        EXPECT_NE(color, Color::Blue());
        red += color == Color::Red();
    }
    EXPECT_GT(red, 0);
}

TEST(CSGOperation, AUnionThatMayFallApartIsGroupedPieceByPiece) {
    const TriangleMesh cube = primitives::Box(Vector3::One());
    const CsgMesh a = Object(cube, {}), far = Object(cube, {3, 0, 0}), near = Object(cube, {0.5f, 0.3f, 0.2f});
    CSGOperation apart(&a, &far, Type::SolidraKernel, Operator::Union, {}, {});
    const auto both = apart.ApplyCSG();
    ASSERT_TRUE(both);
    // Read after ApplyCSG has run. The cubes are two units apart, so the union consists of two
    // pieces, and splitting the finished mesh finds both.
    EXPECT_TRUE(apart.SpliteMesh());
    EXPECT_EQ(both->mesh.name, "GenerateMesh");
    const auto pieces = MeshUtils::SplitMesh(&both->mesh);
    EXPECT_EQ(pieces.size(), 2u);
    CSGOperation overlapping(&a, &near, Type::SolidraKernel, Operator::Union, {}, {});
    const auto one = overlapping.ApplyCSG();
    ASSERT_TRUE(one);
    EXPECT_FALSE(overlapping.SpliteMesh());
    // A union in one piece needs no regrouping, so the mesh keeps the solid's triangle order index
    // for index.
    EXPECT_EQ(one->mesh.triangles, one->csgObject.GetSolid().getIndices());
}

// At x = 1.9 the distances are 1.9 and 0.1, so the second colour wins. At x = 1 the first two
// vertices are both 1 away, and the later one must not displace the earlier. Without positions to
// compare, the first colour is the answer.
TEST(CSGOperation, SetDiffColorPicksTheNearestVertexAndTheEarlierOnATie) {
    const std::vector<Color> colors = {Color::Red(), Color::Green(), Color::Blue()};
    const std::vector<Vector3> positions = {{0, 0, 0}, {2, 0, 0}, {1, 5, 0}};
    EXPECT_EQ(CSGOperation::SetDiffColor(colors, positions, {1.9f, 0, 0}), Color::Green());
    EXPECT_EQ(CSGOperation::SetDiffColor(colors, positions, {1, 0, 0}), Color::Red());
    EXPECT_EQ(CSGOperation::SetDiffColor(colors, {}, {1, 0, 0}), Color::Red());
}

TEST(Primitives, AreClosedAndWoundOutward) {
    // The box holds 1 x 2 x 3 = 6 and the wedge half of its 2 x 1 x 2 box. Sphere and cylinder are
    // compared with the round shapes' 4/3 pi and 2 pi, so their tolerances allow for the volume
    // that flat facets lose: a 64-sided cylinder falls about 0.01 short.
    const struct {
        TriangleMesh mesh;
        double volume, tolerance;
    } shapes[] = {
        {primitives::Box({1, 2, 3}), 6, 1e-6},
        {primitives::Wedge({2, 1, 2}), 2, 1e-6},
        {primitives::Sphere(1, 64, 32), 4.18879, 0.03},
        {primitives::Cylinder(1, 2, 64), 6.28319, 0.02},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.mesh.name);
        const Solid solid = testing::Place(shape.mesh);
        EXPECT_NEAR(testing::Volume(solid), shape.volume, shape.tolerance);
        EXPECT_TRUE(testing::IsClosed(solid));
    }
    EXPECT_EQ(primitives::Box(Vector3::One()).positions.size(), 24u);
    // A sphere of 50 by 51 has 50 triangles at each pole and 49 bands of 100 between them, 5000 in
    // all with three indices each.
    EXPECT_EQ(primitives::Sphere(1, 50, 51).triangles.size(), 3u * 5000);
}

}  // namespace
}  // namespace qv::geometry
