/*
 * Tests the pieces from which the boolean modeller is built, from single vertices up to whole
 * objects cutting each other. Vertices carry a status that spreads to their neighbours, faces join
 * three vertices, and an Object3D welds a solid's corners into shared vertices and then replaces
 * faces by smaller ones as it is cut. Segments describe where a line crosses a face, and their
 * overlap decides whether two faces really meet. SplitFaces brings this together: it cuts one
 * object along another and marks the vertices on the contact as BOUNDARY.
 */
#include "engine/geometry/object3d.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/geometry/segment.h"
#include "mesh_checks.h"

namespace qv::geometry {
namespace {

using testing::Place;

TEST(SolidraVertex, StatusAndNeighbours) {
    SolidraVertex a({0, 0, 0}, {}, {}), b({1, 0, 0}, {}, {});
    // A value that is no known status is ignored, so the vertex stays UNKNOWN as it was created.
    a.SetStatus(static_cast<Status>(6));
    EXPECT_EQ(a.GetStatus(), Status::UNKNOWN);
    a.AddAdjacentVertex(b);
    a.AddAdjacentVertex(b);
    // Adding the same neighbour twice keeps one link.
    EXPECT_EQ(a.GetAdjacentVertices().size(), 1u);
    // Equality looks at the position only, since texture coordinate and colour differ here. The
    // limit is exclusive: 9e-6 apart is equal, 1e-5 apart is not.
    EXPECT_TRUE(a.Equals(SolidraVertex({9e-6, 0, 0}, {1, 1}, Color::Red())));
    EXPECT_FALSE(a.Equals(SolidraVertex({1e-5, 0, 0}, {}, {})));
}

TEST(SolidraVertex, MarkSpreadsThroughUnknownVerticesOnlyAndNeverSpreadsUnknown) {
    // A long chain, which a recursive spread would follow one call deeper per vertex.
    std::deque<SolidraVertex> chain;
    for (int i = 0; i < 200'000; ++i) chain.emplace_back(DVector3(i, 0, 0), Vector2{}, Color{});
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        // The links are made in both directions by hand, because adding a neighbour to one vertex
        // does not add the reverse link.
        chain[i].AddAdjacentVertex(chain[i + 1]);
        chain[i + 1].AddAdjacentVertex(chain[i]);
    }
    // The BOUNDARY vertex works as a wall: it keeps its own status, and since the chain offers no
    // way round it, the vertices beyond stay UNKNOWN.
    chain[150'000].SetStatus(Status::BOUNDARY);
    // Spreading UNKNOWN would leave each vertex it visits still open to a visit, so two linked
    // neighbours could pass it back and forth without end. The call must return and change
    // nothing.
    chain[0].Mark(Status::UNKNOWN);
    EXPECT_EQ(chain[1].GetStatus(), Status::UNKNOWN);
    chain[0].Mark(Status::INSIDE);
    EXPECT_EQ(chain[149'999].GetStatus(), Status::INSIDE);
    EXPECT_EQ(chain[150'000].GetStatus(), Status::BOUNDARY);
    EXPECT_EQ(chain[150'001].GetStatus(), Status::UNKNOWN);
}

TEST(SolidraFace, ContainsPointsOnItsEdgesButNotBeyondItsCorners) {
    SolidraVertex a({0, 0, 0}, {}, {}), b({1, 0, 0}, {}, {}), c({0, 1, 0}, {}, {});
    SolidraFace face(a, b, c);
    EXPECT_TRUE(face.ContainsPoint({0.2, 0.2, 0}));
    EXPECT_TRUE(face.ContainsPoint({0.5, 0.5, 0}));
    EXPECT_TRUE(face.ContainsPoint({0.5, 0, 0}));
    // This point satisfies x + y = 1 and so lies on the line through b and c, but beyond b. A test
    // that only asked whether a point is on an edge's line would accept it.
    EXPECT_FALSE(face.ContainsPoint({1.5, -0.5, 0}));
    EXPECT_FALSE(face.ContainsPoint({0.6, 0.6, 0}));
    EXPECT_NEAR(face.GetArea(), 0.5, 1e-15);
}

TEST(SolidraFace, InvertKeepsTheNormalItHasAlreadyGivenAndReversedWindingDiffers) {
    SolidraVertex a({0, 0, 0}, {}, {}), b({1, 0, 0}, {}, {}), c({0, 1, 0}, {}, {});
    // rotated starts at another corner but runs the same way round, so it equals face. reversed
    // swaps two corners and faces the other way.
    SolidraFace face(a, b, c), rotated(b, c, a), reversed(b, a, c);
    EXPECT_TRUE(face.Equals(rotated));
    EXPECT_FALSE(face.Equals(reversed));
    // Asking for the normal before Invert is what the test turns on: the face keeps the normal it
    // worked out here, so after the corners are swapped it still reports (0, 0, 1), although its
    // winding now equals that of reversed.
    EXPECT_EQ(face.GetNormal(), DVector3(0, 0, 1));
    face.Invert();
    EXPECT_EQ(face.GetNormal(), DVector3(0, 0, 1));
    EXPECT_TRUE(face.Equals(reversed));
}

TEST(SolidraBound, OverlapAllowsOnlyTheTolerance) {
    // The three corners span 0 to 1 on each axis. Touching at x = 1 counts as overlap, while a gap
    // of 0.001 is already more than the tolerance.
    const SolidraBound a({0, 0, 0}, {1, 1, 0}, {0, 1, 1});
    EXPECT_TRUE(a.Overlap(SolidraBound({1, 0, 0}, {2, 1, 0}, {2, 0, 1})));
    EXPECT_FALSE(a.Overlap(SolidraBound({1.001, 0, 0}, {2, 1, 0}, {2, 0, 1})));
    // There are no limits to take from an empty list of positions, so the constructor throws.
    EXPECT_THROW(SolidraBound(std::span<const DVector3>{}), std::out_of_range);

    // Taking in a position widens only the limits it passes.
    SolidraBound grown = a;
    // The 3 raises the upper limit of x, the -1 lowers the lower limit of y, and 0.5 lies within z
    // and leaves it alone. The bound checked below starts at x = 2.5 and overlaps only because of
    // that growth.
    grown.CheckVertex({3, -1, 0.5});
    EXPECT_EQ(grown.toString(), "x: 0 .. 3\ny: -1 .. 1\nz: 0 .. 1");
    EXPECT_TRUE(grown.Overlap(SolidraBound({2.5, 0, 0}, {4, 1, 0}, {4, 0, 1})));
}

TEST(Object3D, WeldsCornersAndKeepsTheFirstArrivalsAttributes) {
    const TriangleMesh box = primitives::Box(Vector3::One());
    std::vector<Vector2> uvs(box.positions.size());
    // Gives each position its own index as texture coordinate, so the value found on a welded
    // vertex tells which of the three copies at that corner it came from.
    for (size_t i = 0; i < uvs.size(); ++i) uvs[i] = {static_cast<float>(i), 0};
    const Object3D object(Solid(box.positions, box.triangles, uvs, {}, {}));
    EXPECT_EQ(object.Vertices().size(), 8u);
    EXPECT_EQ(object.GetNumFaces(), 12);
    // Each welded corner remembers the texture coordinate of the first of its copies.
    for (const SolidraVertex* vertex : object.Vertices()) {
        const auto first = std::find_if(box.positions.begin(), box.positions.end(), [&](Vector3 p) {
            return DVector3(p).Equals(vertex->Position, SolidraVertex::EqualityTolerance);
        });
        EXPECT_EQ(vertex->UV.x, static_cast<float>(first - box.positions.begin()));
    }
    // The flag has to be worked out from the mesh's own 24 corners. Over the eight welded ones
    // each triangle has neighbours on other sides and would not qualify.
    for (const SolidraFace* face : object.Faces()) EXPECT_TRUE(face->cuttingSurface);
}

TEST(Object3D, DropsDegenerateTrianglesAndRepeatsShortChannels) {
    const std::vector<DVector3> positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1e-6, 0}, {2, 0, 0}, {0, 0, 1}};
    // In order: a repeated index, corners 0 and 3 only 1e-6 apart, corners 0, 1 and 4 all on the x
    // axis, and then two proper triangles. Only the last two become faces, and they are numbered 0
    // and 1.
    const std::vector<int32_t> indices = {0, 0, 1, 0, 1, 3, 0, 1, 4, 0, 1, 2, 0, 2, 5};
    const std::vector<Color> colors = {Color::Red(), Color::Green()};
    const Object3D object(Solid(positions, indices, {}, colors));
    // Two indices alike, two corners within the weld, three corners on a line: none of them make a face.
    ASSERT_EQ(object.GetNumFaces(), 2);
    EXPECT_EQ(object.GetFace(1)->v3->Position, DVector3(0, 0, 1));
    // Two colours serve six positions by starting over, so position 5 takes colour 5 % 2 = 1,
    // which is green.
    EXPECT_EQ(object.GetFace(1)->v3->Color, Color::Green());
    // An index past the last face gives null, whereas bad indices in the input throw: partial is
    // no whole triangle, and outside names position 6 of 0 to 5.
    EXPECT_EQ(object.GetFace(2), nullptr);
    const std::vector<int32_t> partial = {0, 1}, outside = {0, 1, 6};
    EXPECT_THROW(Object3D(Solid(positions, partial, {}, {})), std::out_of_range);
    EXPECT_THROW(Object3D(Solid(positions, outside, {}, {})), std::out_of_range);
}

TEST(Object3D, VerticesJustOutsideTheWeldStaySeparate) {
    const float apart = static_cast<float>(SolidraVertex::EqualityTolerance);
    const Object3D object(Solid(std::vector<DVector3>{{0, 0, 0}, {apart, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                std::vector<int32_t>{0, 2, 3, 1, 2, 3}, {}, {}));
    // The two near corners are exactly the weld distance apart and the limit is exclusive, so each
    // face keeps its own first corner. Together with the two corners that the faces share, that
    // makes four.
    EXPECT_EQ(object.Vertices().size(), 4u);
}

TEST(Segment, EndsFollowTheSignsOfTheCorners) {
    SolidraVertex a({0, 0, 0}, {}, {}), b({1, 0, 0}, {}, {}), c({0, 1, 0}, {}, {});
    SolidraFace face(a, b, c);
    // The direction comes first and the point second: this is the x axis, and distances along it
    // are measured from the origin.
    const SolidraLine line({1, 0, 0}, {0, 0, 0});
    struct Case {
        int s1, s2, s3;
        int32_t start, middle, end;
    };
    // Each sign tells on which side of the other face's plane a corner lies, with 0 meaning on it.
    // One zero and two equal signs touch at a single corner, so both ends are that vertex. Two
    // zeros run along an edge. Three non-zero signs cross the two edges of the corner that stands
    // alone, and one zero with opposite signs runs from a corner to the opposite edge.
    const Case cases[] = {
        {0, 1, 1, Segment::VERTEX, Segment::VERTEX, Segment::VERTEX},
        {0, 0, 1, Segment::VERTEX, Segment::EDGE, Segment::VERTEX},
        {1, -1, 1, Segment::EDGE, Segment::FACE, Segment::EDGE},
        {0, 1, -1, Segment::VERTEX, Segment::FACE, Segment::EDGE},
    };
    for (const Case& k : cases) {
        const Segment segment(line, face, k.s1, k.s2, k.s3);
        EXPECT_EQ(segment.GetNumEndsSet(), 2);
        EXPECT_EQ(segment.GetStartType(), k.start) << k.s1 << k.s2 << k.s3;
        EXPECT_EQ(segment.GetIntermediateType(), k.middle) << k.s1 << k.s2 << k.s3;
        EXPECT_EQ(segment.GetEndType(), k.end) << k.s1 << k.s2 << k.s3;
        EXPECT_LE(segment.StartDist(), segment.GetEndDistance());
    }
    // touching covers the single distance 0 and along covers 0 to 1. Sharing one point is not an
    // intersection, so faces that merely touch there are not cut.
    const Segment touching(line, face, 0, 1, 1), along(line, face, 0, 0, 1);
    EXPECT_FALSE(touching.Intersect(along));
}

TEST(Segment, EndsAreSetTwiceAtMostAndSwapAsAWhole) {
    SolidraVertex a({0, 0, 0}, {}, {}), b({2, 0, 0}, {}, {}), c({0, 1, 0}, {}, {});
    SolidraFace face(a, b, c);
    const SolidraLine line({1, 0, 0}, {0, 0, 0});
    Segment segment(line, face, 0, 0, 1);
    // The signs 0, 0, 1 have already filled both ends with a and b, so a third is refused instead
    // of overwriting one.
    EXPECT_FALSE(segment.SetVertex(c));
    EXPECT_FALSE(segment.SetEdge(b, c));
    ASSERT_EQ(segment.GetStartVertex(), &a);
    // Vertex, distance and position have to change places together. If one stayed behind, an end
    // would name one corner and lie at another. A second swap restores the first order for the
    // checks below.
    segment.SwapEnds();
    EXPECT_EQ(segment.GetStartVertex(), &b);
    EXPECT_EQ(segment.StartDist(), 2);
    EXPECT_EQ(segment.GetEndDistance(), 0);
    EXPECT_EQ(segment.GetEndPosition(), a.Position);
    segment.SwapEnds();
    // Moving the start past the other stretch's end parts them.
    const Segment other(line, face, 0, 0, 1);
    EXPECT_TRUE(segment.Intersect(other));
    // Both stretches ran from 0 to 2. Now this one begins and ends at 2, where it meets the other
    // in a point only.
    segment.StartDist(2);
    EXPECT_FALSE(segment.Intersect(other));

    Segment blank;
    // A segment made without a line or a face accepts no ends, and the refused call must not raise
    // the count.
    EXPECT_EQ(blank.GetNumEndsSet(), 0);
    EXPECT_FALSE(blank.SetVertex(a));
    EXPECT_EQ(blank.GetNumEndsSet(), 0);
}

TEST(Object3D, EachCutAppendsItsPiecesInItsOwnOrder) {
    // The corners of the cut face and the new points A and B, by name.
    const DVector3 v1(0, 0, 0), v2(4, 0, 0), v3(0, 4, 0);
    using Cut = std::function<void(Object3D&, SolidraVertex & c1, SolidraVertex & c2, SolidraVertex & c3)>;
    struct Case {
        const char* name;
        DVector3 a, b;
        Cut cut;
        std::vector<std::string> faces;
    };
    const DVector3 none;
    // Each case names one way of cutting face 0, the new points A and B, and the faces expected
    // afterwards in order. A name such as 1A3 lists v1, v2 and v3, so winding and first corner are
    // checked too. Edge 1 runs from v1 to v2, edge 2 from v2 to v3 and edge 3 from v3 to v1.
    // Passing corner v2 gives the same pieces as passing edge 2, and starting an inside cut from
    // v3 puts 31A first.
    const Case cases[] = {
        {"two, edge 1",
         {2, 0, 0},
         none,
         [](Object3D& o, auto&, auto&, auto&) {
             o.BreakFaceInTwo(0, {2, 0, 0}, 1);
         },
         {"1A3", "A23"}},
        {"two, edge 2",
         {2, 2, 0},
         none,
         [](Object3D& o, auto&, auto&, auto&) {
             o.BreakFaceInTwo(0, {2, 2, 0}, 2);
         },
         {"2A1", "A31"}},
        {"two, edge 3",
         {0, 2, 0},
         none,
         [](Object3D& o, auto&, auto&, auto&) {
             o.BreakFaceInTwo(0, {0, 2, 0}, 3);
         },
         {"3A2", "A12"}},
        {"two, from v2",
         {2, 2, 0},
         none,
         [](Object3D& o, auto&, auto& c2, auto&) {
             o.BreakFaceInTwo(0, {2, 2, 0}, c2);
         },
         {"2A1", "A31"}},
        {"three, inside",
         {1, 1, 0},
         none,
         [](Object3D& o, auto&, auto&, auto&) {
             o.BreakFaceInThree(0, {1, 1, 0});
         },
         {"12A", "23A", "31A"}},
        {"three, inside from v3",
         {1, 1, 0},
         none,
         [](Object3D& o, auto&, auto&, auto& c3) {
             o.BreakFaceInThree(0, {1, 1, 0}, c3);
         },
         {"31A", "12A", "23A"}},
        {"three, one edge",
         {1, 0, 0},
         {3, 0, 0},
         [](Object3D& o, auto&, auto&, auto&) {
             o.BreakFaceInThree(0, {1, 0, 0}, {3, 0, 0}, 1);
         },
         {"1A3", "AB3", "B23"}},
        {"three, two edges",
         {3, 1, 0},
         {0, 2, 0},
         [](Object3D& o, auto&, auto& c2, auto& c3) {
             o.BreakFaceInThree(0, {3, 1, 0}, {0, 2, 0}, c2, c3);
         },
         {"2AB", "2B1", "A3B"}},
        {"four",
         {2, 0, 0},
         {1, 1, 0},
         [](Object3D& o, auto& c1, auto&, auto&) {
             o.BreakFaceInFour(0, {2, 0, 0}, {1, 1, 0}, c1);
         },
         {"1AB", "A2B", "23B", "31B"}},
        {"five",
         {1, 1, 0},
         {2, 1, 0},
         [](Object3D& o, auto&, auto&, auto&) {
             o.BreakFaceInFive(0, {1, 1, 0}, {2, 1, 0}, 3);
         },
         {"12A", "1AB", "2BA", "1B3", "23B"}},
    };
    for (const Case& k : cases) {
        // Each case gets a fresh triangle, since a cut replaces face 0 and a second cut would
        // start from the pieces.
        Object3D object(Solid(std::vector<DVector3>{v1, v2, v3}, std::vector<int32_t>{0, 1, 2}, {}, {}));
        // The corners are taken before the cut, while the list holds just v1, v2 and v3 in the
        // order of the input.
        std::vector<SolidraVertex*> corners = object.Vertices();
        k.cut(object, *corners[0], *corners[1], *corners[2]);
        const auto name = [&](const SolidraVertex* vertex) -> char {
            const DVector3& p = vertex->Position;
            if (p == v1) return '1';
            if (p == v2) return '2';
            if (p == v3) return '3';
            // Reached only for vertices that are none of the old corners. Those were made by the
            // cut, so they lie on the other solid's surface and must already be BOUNDARY.
            EXPECT_EQ(vertex->GetStatus(), Status::BOUNDARY) << k.name;
            return p == k.a ? 'A' : p == k.b ? 'B' : '?';
        };
        std::vector<std::string> faces;
        for (const SolidraFace* face : object.Faces())
            faces.push_back({name(face->v1), name(face->v2), name(face->v3)});
        EXPECT_EQ(faces, k.faces) << k.name;
    }
}

// The cubes' bounds are two units apart, so no pair of faces can meet and all 12 faces must
// survive.
TEST(SplitFaces, FarApartObjectsAreLeftAlone) {
    const TriangleMesh cube = primitives::Box(Vector3::One());
    Object3D a(Place(cube)), b(Place(cube, {3, 0, 0}));
    a.SplitFaces(b);
    EXPECT_EQ(a.GetNumFaces(), 12);
}

TEST(SplitFaces, ACornerRestingOnAFloorOnlyMarksThatCorner) {
    // A turned cube lowered until its lowest corner lies exactly on the floor's top.
    const TriangleMesh cube = primitives::Box(Vector3::One());
    const Solid turned = Place(cube, Matrix4x4::Rotate(Quaternion::Euler({20, 30, 40})));
    std::vector<DVector3> positions = turned.getVertices();
    // The lowest height is found first and subtracted from all positions afterwards, in double
    // precision. A number minus itself is exactly zero, so the lowest corner can be recognised
    // below by y == 0 without a tolerance. The floor is 1 high and centred at -0.5, which puts its
    // top at the same height.
    double lowest = positions[0].y;
    for (const DVector3& p : positions) lowest = std::min(lowest, p.y);
    for (DVector3& p : positions) p.y -= lowest;
    Object3D resting(Solid(positions, turned.getIndices(), {}, {}));
    Object3D floor(Place(primitives::Box({4, 1, 4}), {0, -0.5f, 0}));
    resting.SplitFaces(floor);
    // Contact in a single point gives a stretch of no length, so no face is cut. The corner must
    // still become BOUNDARY, because it lies on the other surface and is neither inside nor
    // outside.
    EXPECT_EQ(resting.GetNumFaces(), 12);
    for (const SolidraVertex* vertex : resting.Vertices())
        EXPECT_EQ(vertex->GetStatus(), vertex->Position.y == 0 ? Status::BOUNDARY : Status::UNKNOWN);
}

TEST(SplitFaces, NewCornersTakeTheFirstCornersColourAndAnInterpolatedTextureCoordinate) {
    const std::vector<DVector3> square = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    // Both triangles start with corner 0, the red one. Whichever of them is cut, a new corner that
    // copies the first corner's colour comes out red.
    const std::vector<int32_t> two = {0, 1, 2, 0, 2, 3};
    const std::vector<Vector2> uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<Color> colors = {Color::Red(), Color::Green(), Color::Blue(), Color::White()};
    Object3D sheet(Solid(square, two, uvs, colors));
    // A blade standing across the sheet.
    Object3D blade(
        Solid(std::vector<DVector3>{{0.1, -2, -1}, {0.1, 2, -1}, {0.1, 0, 1}}, std::vector<int32_t>{0, 1, 2}, {}, {}));
    // The blade stands in the plane x = 0.1 and at z = 0 is just as wide as the sheet, from y = -1
    // to 1, so it cuts right across both triangles.
    sheet.SplitFaces(blade);
    EXPECT_GT(sheet.GetNumFaces(), 2);
    for (const SolidraVertex* vertex : sheet.Vertices()) {
        // The sheet's own corners lie at x = -1 and 1, away from the blade, so the BOUNDARY
        // vertices are the new ones on the cut.
        if (vertex->GetStatus() != Status::BOUNDARY) continue;
        EXPECT_NEAR(vertex->Position.x, 0.1, 1e-12);
        EXPECT_EQ(vertex->Color, Color::Red());
        EXPECT_GE(vertex->UV.x, 0);
        EXPECT_LE(vertex->UV.x, 1);
    }
}

}  // namespace
}  // namespace qv::geometry
