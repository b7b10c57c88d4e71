#include <gmock/gmock.h>

#include "core/helpers/geometry/draw_normal.h"
#include "engine/math/bounds.h"
#include "engine/scene/node.h"
#include "support/engine_test.h"

namespace qv {
namespace {

using testing::FloatNear;
using Geometry = test::EngineTest;

std::vector<Vector3> Cuboid(Vector3 center, Quaternion rotation, Vector3 size) {
    std::vector<Vector3> corners;
    for (const Vector3 corner : Bounds({}, size).Corners()) corners.push_back(center + rotation * corner);
    return corners;
}

TEST_F(Geometry, ABoxFitsARotatedCuboid) {
    const Vector3 center{10, -4, 2};
    const Quaternion rotation = Quaternion::Euler(25, 70, -40);
    oobb box(Cuboid(center, rotation, {2, 4, 6}));
    const Vector3 half = box.Extents();
    EXPECT_THAT((std::array{half.x, half.y, half.z}),
                testing::UnorderedElementsAre(FloatNear(1, 1e-4f), FloatNear(2, 1e-4f), FloatNear(3, 1e-4f)));
    EXPECT_TRUE(box.containPoint(center + rotation * Vector3{0.99f, 1.99f, -2.99f}));
    EXPECT_FALSE(box.containPoint(center + rotation * Vector3{1.01f, 0, 0}));

    box.Gen(std::vector<Vector3>(3));
    EXPECT_EQ(box.Extents(), half);
    box.transform(Matrix4x4::Scale({-2, 2, 2}));
    EXPECT_TRUE(box.containPoint({-20, -8, 4}));
}

TEST_F(Geometry, BoxesAreSeparatedByFacesOrByEdges) {
    const oobb unit(Cuboid({}, {}, Vector3::One()));
    EXPECT_TRUE(unit.intersects(oobb(Cuboid({1, 0, 0}, {}, Vector3::One()))));
    EXPECT_FALSE(unit.intersects(oobb(Cuboid({1.0001f, 0, 0}, {}, Vector3::One()))));

    // Two crossed beams, each standing on an edge: no face lies between them.
    const oobb lower(Cuboid({}, Quaternion::Euler(45, 0, 0), {10, 1, 1.1f}));
    const auto upper = [](float height) {
        return oobb(Cuboid({0, height, 0}, Quaternion::Euler(0, 0, 45), {1, 1.1f, 10}));
    };
    EXPECT_TRUE(lower.intersects(upper(1.45f)));
    EXPECT_FALSE(lower.intersects(upper(1.52f)));
}

TEST_F(Geometry, DrawnNormalsStayAtRightAnglesToAStretchedSurface) {
    Node& node = Node::Create("mesh");
    node.SetLocalScale({4, 1, 1});
    const Vector3 point[] = {{1, 1, 0}};
    const auto lines = DrawNormal::Attach(node).Lines(point, point);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].from, Vector3(4, 1, 0));
    EXPECT_NEAR(Vector3::Dot(lines[0].to - lines[0].from, {4, -1, 0}), 0, 1e-5f);
}

}  // namespace
}  // namespace qv
