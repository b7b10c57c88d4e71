/*
 * Pins down the edge-case behaviour of the geometry value types: what they return or throw on
 * ties, zero lengths, parallel lines, flat boxes and bad indices. Most expectations are exact,
 * with inputs chosen so that the arithmetic comes out without rounding; tolerances appear where
 * the input itself is nearly degenerate. The tests build on one another's types, since rays are
 * tried against boxes and planes, and lines against planes and other lines. Each test makes its
 * own values, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/geometry/axis_aligned_bounding_box.h"
#include "engine/geometry/dmatrix4x4.h"
#include "engine/geometry/line.h"
#include "engine/geometry/plane.h"
#include "engine/geometry/ray.h"
#include "engine/geometry/solid.h"
#include "engine/geometry/tolerances.h"

namespace qv::geometry {
namespace {

TEST(DVector3, TolerantEqualityIsStrictAndTiesPickTheDocumentedArgument) {
    const DVector3 v(1, 2, 3);
    // The first pair differs by 0.4, under the tolerance. The next differs by exactly 0.5, which
    // doubles hold without error, and a difference equal to the tolerance does not count as equal.
    EXPECT_TRUE(v.Equals({1.4, 2, 3}, 0.5));
    EXPECT_FALSE(DVector3(1.5, 2, 3).Equals({1, 2, 3}, 0.5));
    const DVector3 a(1, 0, 0), b(0, 1, 0);
    // Both vectors have length 1, so this is a tie: Min gives its second argument and Max its
    // first.
    EXPECT_EQ(DVector3::Min(a, b), b);
    EXPECT_EQ(DVector3::Max(a, b), a);
    // Normalising a zero vector neither throws nor returns zero, so a caller has to rule out zero
    // length itself.
    EXPECT_TRUE(std::isnan(DVector3::Zero().GetNormal().x));
    // Reading past the last axis yields 0, while writing there throws.
    EXPECT_EQ(v[3], 0);
    DVector3 w = v;
    EXPECT_THROW(w.Set(3, 1), std::logic_error);
}

TEST(DVector3, APerpendicularExistsEvenForPointsInLineWithTheOrigin) {
    // The cross product of two points in line with the origin is zero, so the perpendicular has to
    // be found another way. The second case lies along z, where a helper direction along z would
    // fail again.
    const DVector3 p = DVector3::GetPerpendicular({1, 0, 0}, {2, 0, 0});
    EXPECT_GT(p.Length(), 0);
    EXPECT_EQ(DVector3::Dot(p, {0, 0, 1}), 0);
    const DVector3 q = DVector3::GetPerpendicular({0, 0, 1}, {0, 0, 2});
    EXPECT_GT(q.Length(), 0);
}

TEST(DVector3, TolerancesAreFloatsWidened) {
    // These are 1e-10f and 1e-5f converted to double, not the double literals 1e-10 and 1e-5; the
    // comparison is exact, so replacing one by the other fails here.
    EXPECT_EQ(kEqualityTolerance, 1.000000013351432e-10);
    EXPECT_EQ(kVertexTolerance, 9.999999747378752e-06);
}

TEST(DMatrix4x4, APlacementIsWidenedBeforeItIsAppliedAndItsBottomRowIsIgnored) {
    // 2^24 + 1 has no float: a product formed in floats would land on 2^24.
    Matrix4x4 place = Matrix4x4::Translate({16777216.0f, 0, 0});
    place(0, 1) = 2;
    place(3, 0) = 5;
    const DMatrix4x4 widened(place);
    EXPECT_EQ(widened.m[0][1], 2);
    EXPECT_EQ(widened.m[3][0], 5);
    // x is 1 + 2 * 0.5 + 16777216 = 16777218. The 5 in the bottom row would make the divisor 6 if
    // it were applied.
    EXPECT_EQ(widened.MultiplyPoint3x4({1, 0.5, 3}), DVector3(16777218, 0.5, 3));

    const std::vector<Vector3> corner{{1, 0, 0}, {0, 0, 0}, {0, 0, 1}};
    const std::vector<int32_t> triangle{0, 1, 2};
    const Solid solid(corner, triangle, {}, {}, place);
    ASSERT_EQ(solid.Vertices().size(), 3u);
    // The corner (1, 0, 0) moves to 2^24 + 1, which shows that Solid also widens the placement
    // before multiplying.
    EXPECT_EQ(solid.Vertices()[0], DVector3(16777217, 0, 0));
}

TEST(AxisAlignedBoundingBox, RefusesAnInvertedBoxAndMakesDisjointIntersectionsFlat) {
    // Only y is inverted here, and one axis is enough to be refused. Equal bounds, as in the flat
    // box below, are accepted.
    EXPECT_THROW(AxisAlignedBoundingBox({0, 1, 0}, {1, 0, 1}), std::invalid_argument);
    const AxisAlignedBoundingBox flat({0, 0, 0}, {1, 1, 0});
    EXPECT_EQ(flat.GetVolume(), 0);
    const AxisAlignedBoundingBox a({0, 0, 0}, {1, 1, 1}), b({2, 0, 0}, {3, 1, 1});
    // Along x, a ends at 1 and b starts at 2, so the plain overlap would run from 2 back to 1. The
    // size becomes 0 instead, and the constructor's check is not tripped.
    const AxisAlignedBoundingBox meet = AxisAlignedBoundingBox::Intersection(a, b);
    EXPECT_EQ(meet.XSize(), 0);
    EXPECT_EQ(meet.GetVolume(), 0);
    // The sum is the box around both, from x = 0 to 3, so the gap between them counts too.
    EXPECT_EQ((a + b).GetVolume(), 3);
    EXPECT_EQ(a.GetSurfaceArea(), 6);
    EXPECT_THROW(a[2], std::out_of_range);
}

TEST(SolidraRay, SlabTestHonoursTheDistanceRange) {
    const AxisAlignedBoundingBox box({1, -1, -1}, {2, 1, 1});
    // The box is entered at distance 1. The second ray's range stops at 0.5, the third points
    // away, and the fourth runs parallel to the box at y = 2, above its top at 1.
    EXPECT_TRUE(SolidraRay({0, 0, 0}, {1, 0, 0}, 0, 10, IntersectionType::Both).Intersection(box));
    EXPECT_FALSE(SolidraRay({0, 0, 0}, {1, 0, 0}, 0, 0.5, IntersectionType::Both).Intersection(box));
    EXPECT_FALSE(SolidraRay({0, 0, 0}, {-1, 0, 0}, 0, 10, IntersectionType::Both).Intersection(box));
    EXPECT_FALSE(SolidraRay({0, 2, 0}, {1, 0, 0}, 0, 10, IntersectionType::Both).Intersection(box));
}

TEST(SolidraPlane, DistancesAndRayHits) {
    const SolidraPlane plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    EXPECT_EQ(plane.Normal(), DVector3(0, 0, 1));
    EXPECT_EQ(plane.GetDistanceFromPlane({5, 5, 2}), 2);
    const SolidraRay down({0, 0, 3}, {0, 0, -1}, 0, 10, IntersectionType::Both);
    double distance;
    bool front;
    EXPECT_TRUE(plane.RayHitPlane(down, distance, front));
    EXPECT_EQ(distance, 3);
    EXPECT_TRUE(front);
    const SolidraRay along({0, 0, 3}, {1, 0, 0}, 0, 10, IntersectionType::Both);
    EXPECT_FALSE(plane.RayHitPlane(along, distance, front));
    // For a ray parallel to the plane, the distance is infinite where RayHitPlane reports false.
    EXPECT_TRUE(std::isinf(plane.GetDistanceToIntersection(along, front)));
    DVector3 crossing;
    // The points are the ends of a segment: z runs from -1 to 3 and crosses 0 a quarter of the
    // way. In the last call both ends lie above the plane, so there is no hit.
    EXPECT_TRUE(plane.LineHitPlane({0, 0, -1}, {0, 0, 3}, crossing));
    EXPECT_EQ(crossing, DVector3(0, 0, 0));
    EXPECT_FALSE(plane.LineHitPlane({0, 0, 1}, {0, 0, 3}, crossing));
}

TEST(SolidraLine, PlaneAndLineIntersections) {
    const SolidraPlane floor(DVector3(0, 1, 0), 0.0);
    // A line along the floor lies in it or beside it.
    EXPECT_EQ(SolidraLine({1, 0, 0}, {3, 0, 2}).ComputePlaneIntersection(floor), DVector3(3, 0, 2));
    // The constructor takes the direction first and a point second. This line runs at y = 1,
    // parallel to the floor, and infinity stands for no crossing.
    EXPECT_EQ(SolidraLine({1, 0, 0}, {3, 1, 2}).ComputePlaneIntersection(floor), DVector3::PositiveInfinity());
    // From (1, 4, 1), two steps of -2 in y reach the floor.
    EXPECT_EQ(SolidraLine({0, -2, 0}, {1, 4, 1}).ComputePlaneIntersection(floor), DVector3(1, 0, 1));
    const SolidraLine x({1, 0, 0}, {0, 0, 0});
    EXPECT_EQ(x.ComputeLineIntersection(SolidraLine({0, 1, 0}, {2, 5, 0})), DVector3(2, 0, 0));
    // Parallel lines give the zero vector here, unlike the infinity given for a plane.
    EXPECT_EQ(x.ComputeLineIntersection(SolidraLine({2, 0, 0}, {0, 1, 0})), DVector3::Zero());
    // The size is the full distance from the line's point, 5 for (-3, 4, 0), not the projection of
    // 3; the sign tells which way along the direction the point lies.
    EXPECT_EQ(x.ComputePointToPointDistance({-3, 4, 0}), -5);
    EXPECT_EQ(x.ComputePointToPointDistance({0, 0, 0}), 0);
}

TEST(SolidraLine, CrossingOfLinesNearlyParallelInTheFirstProjectionIsAccurate) {
    // Seen from above the two lines almost coincide; from the side they cross clearly, at z = 1.
    const SolidraLine rim({0.156, 0.988, 0}, {0, 0, 1});
    const DVector3 direction(-0.0156, -0.0988 + 1e-8, -2);
    // Stepping back by one direction makes the edge pass z = 1 within 1e-7 of the rim's point
    // (0.0156, 0.0988, 1). Solved in x and y alone, the determinant is about 1.56e-9, and that
    // small offset would move the crossing about ten steps along the edge, or 20 in z.
    const SolidraLine edge(direction, DVector3(0.0156, 0.0988 + 1e-7, 1) - direction);
    const DVector3 crossing = rim.ComputeLineIntersection(edge);
    EXPECT_NEAR(crossing.z, 1, 1e-9);
    EXPECT_NEAR(crossing.x, 0.0156, 1e-6);
    EXPECT_NEAR(crossing.y, 0.0988, 1e-6);
}

TEST(SolidraLine, PerturbationIsSmallPositiveAndTheSameForEveryOperation) {
    // Two fresh generators must yield the same sequence, so that equal lines are nudged equally.
    PerturbationRandom first, second;
    SolidraLine a({0, 0, 1}, {}), b({0, 0, 1}, {});
    a.PerturbDirection(first);
    b.PerturbDirection(second);
    EXPECT_EQ(a.Direction(), b.Direction());
    const DVector3 nudge = a.Direction() - DVector3(0, 0, 1);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GE(nudge[axis], 0);
        EXPECT_LT(nudge[axis], 1e-5);
    }
    // Each axis gets its own amount; one shared nudge would make these equal.
    EXPECT_NE(nudge.x, nudge.y);
}

}  // namespace
}  // namespace qv::geometry
