#include "engine/geometry/seams.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/geometry/boolean_modeller.h"
#include "mesh_checks.h"

namespace qv::geometry {
namespace {

using testing::IsClosed;
using testing::Place;
using testing::Volume;

double Area(const std::vector<DVector3>& positions, const std::vector<int32_t>& indices) {
    double area = 0;
    for (size_t k = 0; k + 2 < indices.size(); k += 3) {
        const DVector3 a = positions[indices[k]], b = positions[indices[k + 1]], c = positions[indices[k + 2]];
        area += DVector3::Cross(b - a, c - a).Length() / 2;
    }
    return area;
}

// A tetrahedron whose base is cut in two at the middle of its front edge, as a cut through the neighbouring side
// leaves it: the front side's edge runs past the cut's corner. Corner 5 is 4 moved by less than the tolerance.
struct CutTetrahedron {
    std::vector<DVector3> positions = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}, {1, 0, 0}, {1, 0, 1e-6}};
    std::vector<int32_t> indices = {
        0, 2, 4, 4, 2, 1,  // the base, cut at 4
        0, 1, 3,           // the front side, uncut
        1, 2, 3, 2, 0, 3,  // the other two sides
    };
    std::vector<Color> colors = std::vector<Color>(6, Color::Red());
};

TEST(CloseSeams, SplitsAnEdgeThatRunsPastANeighboursCornerAndKeepsTheSurface) {
    CutTetrahedron mesh;
    const double area = Area(mesh.positions, mesh.indices);
    EXPECT_EQ(CountOpenEdges(mesh.positions, mesh.indices), 3u);
    CloseSeams(mesh.positions, mesh.indices, mesh.colors);
    EXPECT_EQ(CountOpenEdges(mesh.positions, mesh.indices), 0u);
    EXPECT_EQ(mesh.indices.size(), 3u * 6);
    EXPECT_NEAR(Area(mesh.positions, mesh.indices), area, 1e-12);
    // The front side shares the base's corner rather than getting one of its own.
    EXPECT_EQ(mesh.positions.size(), 6u);
}

TEST(CloseSeams, GivesCoincidentCornersOnePositionAndDropsTrianglesThatLoseTheirArea) {
    CutTetrahedron mesh;
    // The cut's corner is given twice, once within the tolerance, and a sliver of no area hangs on it; a corner that
    // no triangle uses is not a number.
    mesh.indices[3] = 5;
    mesh.indices.insert(mesh.indices.end(), {4, 5, 0});
    mesh.positions.push_back({std::nan(""), 0, 0});
    mesh.colors.push_back(Color::Red());
    CloseSeams(mesh.positions, mesh.indices, mesh.colors);
    EXPECT_EQ(CountOpenEdges(mesh.positions, mesh.indices), 0u);
    EXPECT_EQ(mesh.indices.size(), 3u * 6);
    ASSERT_EQ(mesh.positions.size(), mesh.colors.size());
    for (const DVector3& p : mesh.positions) EXPECT_NE(p, DVector3(1, 0, 1e-6));
}

TEST(CloseSeams, JoinsAnApexThatTheSidesPlaceALittleApart) {
    // A tetrahedron whose apex the side 0-1-3 has at 3 and the two others at 4, a little apart from it; slivers
    // between the two may hang on the edge 3-1, in each rotation of their corners. The apex lies at the origin, so that
    // a corner just below it lies below it in every coordinate.
    struct Apart {
        const char* name;
        DVector3 first, second;
        std::vector<int32_t> slivers;
    };
    const DVector3 apex(0, 0, 0), below(-6e-6, -6e-6, -6e-6);
    const Apart cases[] = {
        {"within the tolerance, below", apex, below, {}},
        {"within the tolerance, above", below, apex, {}},
        {"within the tolerance, with slivers", apex, below, {3, 1, 4, 1, 4, 3, 4, 3, 1}},
        {"joined by an open edge a little longer", apex, {0, 0, 3e-5}, {3, 1, 4}},
    };
    for (const Apart& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DVector3> positions = {{0, 0, -2}, {2, 0, -2}, {0, 2, -2}, c.first, c.second};
        std::vector<int32_t> indices = {0, 2, 1, 0, 1, 3, 1, 2, 4, 2, 0, 4};
        indices.insert(indices.end(), c.slivers.begin(), c.slivers.end());
        std::vector<Color> colors(positions.size(), Color::Red());
        CloseSeams(positions, indices, colors);
        EXPECT_EQ(CountOpenEdges(positions, indices), 0u);
        // The slivers go rather than closing the gap themselves.
        EXPECT_EQ(indices.size(), 3u * 4);
        EXPECT_NEAR(Volume(Solid(positions, indices, {}, colors)), 8.0 / 6, 1e-4);
    }
}

TEST(CloseSeams, FillsAHoleOfThreeEdgesAndDropsAFlapThatLiesOverTheSurface) {
    CutTetrahedron mesh;
    // The slanted side is left out, and a pair of triangles that meet only each other hangs over the base.
    mesh.indices.erase(mesh.indices.begin() + 9, mesh.indices.begin() + 12);
    mesh.positions.insert(mesh.positions.end(), {{0.2, 0.2, 0}, {0.6, 0.2, 0}, {0.2, 0.6, 0}, {0.6, 0.6, 0}});
    mesh.colors.resize(mesh.positions.size(), Color::Red());
    mesh.indices.insert(mesh.indices.end(), {6, 8, 7, 7, 8, 9});
    CloseSeams(mesh.positions, mesh.indices, mesh.colors);
    EXPECT_EQ(CountOpenEdges(mesh.positions, mesh.indices), 0u);
    const Solid solid(mesh.positions, mesh.indices, {}, mesh.colors);
    EXPECT_NEAR(Volume(solid), 8.0 / 6, 1e-12);
    // The flap's corners go with it, and so does the unused one.
    EXPECT_EQ(mesh.positions.size(), 5u);
}

TEST(CloseSeams, LeavesAClosedMeshAsItIs) {
    const TriangleMesh ball = primitives::Sphere(1, 12, 7);
    const Solid solid = Place(ball);
    std::vector<DVector3> positions = solid.getVertices();
    std::vector<int32_t> indices = solid.getIndices();
    std::vector<Color> colors(positions.size(), Color::Blue());
    CloseSeams(positions, indices, colors);
    EXPECT_EQ(positions, solid.getVertices());
    EXPECT_EQ(indices, solid.getIndices());
}

struct Case {
    const char* name;
    Solid first, second;
    double unionVolume, intersectionVolume, differenceVolume;
};

/// Closed in the strict sense: every edge meets one that runs back between the same two positions.
void ExpectClosedWithVolume(const Solid& result, double volume) {
    EXPECT_EQ(CountOpenEdges(result.Vertices(), result.Indices()), 0u);
    EXPECT_TRUE(IsClosed(result));
    EXPECT_NEAR(Volume(result), volume, 1e-4);
}

TEST(BooleanModellerSeams, ResultsAreClosedAndHoldTheExactVolume) {
    const TriangleMesh cube = primitives::Box(Vector3::One());
    const TriangleMesh block = primitives::Box({2, 2, 2});
    const TriangleMesh ball = primitives::Sphere(0.6f, 24, 13);
    const float sliver = 1e-3f;
    const double overlap = std::pow(1 - sliver, 3);
    const Case cases[] = {
        {"touching faces", Place(cube), Place(cube, {1, 0.3f, 0.2f}), 2, 0, 1},
        {"coplanar faces", Place(cube), Place(cube, {0.5f, 0.3f, 0}), 1.65, 0.35, 0.65},
        {"a part inside another", Place(block), Place(cube, {0.2f, 0.1f, 0.3f}), 8, 1, 7},
        {"thin slivers", Place(cube), Place(cube, {sliver, sliver, sliver}), 2 - overlap, overlap, 1 - overlap},
        {"finely rounded", Place(ball),
         Place(ball, Matrix4x4::TRS({0.4f, 0.15f, 0.1f}, Quaternion::Euler({13, 29, 7}), Vector3::One())), -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BooleanModeller modeller(c.first, c.second);
        const Solid results[3] = {modeller.GetUnion(), modeller.GetIntersection(), modeller.GetDifference()};
        const double volumes[3] = {c.unionVolume, c.intersectionVolume, c.differenceVolume};
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            if (volumes[k] == 0) {
                EXPECT_TRUE(results[k].isEmpty());
            } else if (volumes[k] < 0) {
                // The balls' volumes come from the other results: union + intersection = both.
                EXPECT_EQ(CountOpenEdges(results[k].Vertices(), results[k].Indices()), 0u);
                EXPECT_TRUE(IsClosed(results[k]));
            } else {
                ExpectClosedWithVolume(results[k], volumes[k]);
            }
        }
        if (c.unionVolume < 0) {
            EXPECT_NEAR(Volume(results[0]) + Volume(results[1]), Volume(c.first) + Volume(c.second), 1e-4);
            EXPECT_NEAR(Volume(results[2]) + Volume(results[1]), Volume(c.first), 1e-4);
        }
    }
}

TEST(BooleanModellerSeams, ANegateThroughAUnionLeavesAClosedTunnel) {
    // Two cubes overlapping by 0.2, then a bar of 0.4 by 0.4 through both, longer than they are together.
    const TriangleMesh cube = primitives::Box(Vector3::One());
    BooleanModeller unite(Place(cube), Place(cube, {0.8f, 0, 0}));
    const Solid both = unite.GetUnion();
    ExpectClosedWithVolume(both, 1.8);
    BooleanModeller negate(both, Place(primitives::Box({3, 0.4f, 0.4f}), {0.4f, 0.05f, -0.1f}));
    ExpectClosedWithVolume(negate.GetDifference(), 1.8 - 1.8 * 0.16);
}

}  // namespace
}  // namespace qv::geometry
