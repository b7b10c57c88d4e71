/*
 * Checks how a RectTransform turns anchors, pivot, size delta and anchored position into a
 * rectangle, and how those values read back through its other properties. The tests hang children
 * under a root of 400 by 300, whose own space runs from (-200, -150) to (200, 150), and the
 * expected numbers follow from that span. Values are read straight after the setters with no frame
 * or layout pass between, so a getter must already reflect the last write, including one made to a
 * parent or to the node itself.
 */
#include "engine/ui/rect_transform.h"

#include <gmock/gmock.h>

#include "engine/scene/node.h"
#include "support/engine_test.h"

namespace qv::ui {
namespace {

using RectTransformTest = test::EngineTest;

// Compares x and y apart, each with a strict tolerance of 0.001, because fractional anchors such
// as 0.2 have no exact float.
MATCHER_P2(Near2, x, y, "") {
    return std::abs(arg.x - x) < 1e-3f && std::abs(arg.y - y) < 1e-3f;
}

/// A root of 400 by 300 whose pivot is in its middle.
RectTransform& MakeRoot() {
    RectTransform& root = Node::Create("Root").AddComponent<RectTransform>();
    root.SetSizeDelta({400, 300});
    return root;
}

RectTransform& MakeChild(RectTransform& parent) {
    return Node::Create("Child", &parent.GetNode()).AddComponent<RectTransform>();
}

TEST_F(RectTransformTest, AnchorsPivotAndSizeDeltaPlaceTheRectangle) {
    RectTransform& child = MakeChild(MakeRoot());
    child.SetAnchorMin({0.2f, 0.3f});
    child.SetAnchorMax({0.8f, 0.7f});
    child.SetPivot({0, 1});
    child.SetSizeDelta({-20, 10});
    child.SetAnchoredPosition({5, 5});

    // The anchors span 0.6 of 400 and 0.4 of 300, so 240 by 120; the size delta is added to that,
    // giving 220 by 130.
    EXPECT_THAT(child.Size(), Near2(400 * 0.6f - 20, 300 * 0.4f + 10));
    // Offsets run from the anchors to the edges: the minimum is the position less pivot times
    // delta, (5 - 0, 5 - 10).
    EXPECT_THAT(child.OffsetMin(), Near2(5, -5));
    EXPECT_THAT(child.OffsetMax(), Near2(-15, 5));
    // The anchors' span starts at (-120, -30) in the root; the pivot sits on its top left corner.
    const Vector3 local = child.LocalPosition();
    EXPECT_THAT(Vector2(local.x, local.y), Near2(-120 + 5, 60 + 5));
    // GetRect is measured from the pivot, so a top left pivot puts the minimum a full height below
    // zero.
    EXPECT_THAT(child.GetRect().Min(), Near2(0, -130));
}

TEST_F(RectTransformTest, OffsetsMoveOneEdgeAndKeepTheOther) {
    RectTransform& child = MakeChild(MakeRoot());
    child.SetAnchorMin({0, 0});
    child.SetAnchorMax({1, 1});
    child.SetOffsetMin({10, 20});
    child.SetOffsetMax({-30, -40});
    EXPECT_THAT(child.OffsetMin(), Near2(10, 20));
    EXPECT_THAT(child.OffsetMax(), Near2(-30, -40));
    EXPECT_THAT(child.Size(), Near2(400 - 40, 300 - 60));
    // Moving one edge has to change both size and position, or the opposite edge would shift too.
    child.SetOffsetMin({0, 0});
    EXPECT_THAT(child.OffsetMax(), Near2(-30, -40));
}

TEST_F(RectTransformTest, PositionsAreViewsOfOneStateAndTheLastSetterWins) {
    RectTransform& root = MakeRoot();
    root.GetNode().SetLocalScale({2, 2, 1});
    RectTransform& child = MakeChild(root);
    child.SetAnchorMin({1, 1});
    child.SetAnchorMax({1, 1});

    child.SetAnchoredPosition({-10, -20});
    EXPECT_THAT(Vector2(child.LocalPosition().x, child.LocalPosition().y), Near2(190, 130));
    // The root's scale of 2 applies to the world position but not to the local one.
    EXPECT_EQ(child.Position(), Vector3(380, 260, 0));

    child.SetLocalPosition({0, 0, 3});
    EXPECT_THAT(child.AnchoredPosition(), Near2(-200, -150));
    EXPECT_FLOAT_EQ(child.AnchoredPosition3D().z, 3);

    child.SetPosition({100, 100, 6});
    EXPECT_THAT(child.AnchoredPosition(), Near2(50 - 200, 50 - 150));
    // This write goes past the RectTransform, so the anchored position must be derived from the
    // node again.
    child.GetNode().SetLocalPosition({1, 2, 0});
    EXPECT_THAT(child.AnchoredPosition(), Near2(1 - 200, 2 - 150));

    child.SetAnchoredPosition({0, 0});
    EXPECT_THAT(Vector2(child.LocalPosition().x, child.LocalPosition().y), Near2(200, 150));
}

TEST_F(RectTransformTest, ChildrenFollowTheirParentsSize) {
    RectTransform& root = MakeRoot();
    RectTransform& stretched = MakeChild(root);
    stretched.SetAnchorMin({0, 0});
    stretched.SetAnchorMax({1, 1});
    stretched.SetSizeDelta({-10, -10});
    RectTransform& corner = MakeChild(stretched);
    corner.SetAnchorMin({1, 0});
    corner.SetAnchorMax({1, 0});
    corner.SetSizeDelta({20, 20});
    // Read before the root changes: the child's own setters are not called again, so a rise can
    // come only from the parent.
    const uint64_t revision = stretched.Revision();

    root.SetSizeDelta({800, 600});
    EXPECT_THAT(stretched.Size(), Near2(790, 590));
    EXPECT_GT(stretched.Revision(), revision);
    // The anchor is the parent's lower right corner, half of 790 and of 590 from its middle.
    EXPECT_THAT(Vector2(corner.LocalPosition().x, corner.LocalPosition().y), Near2(395, -295));
    EXPECT_THAT(corner.Size(), Near2(20, 20));
    const std::array<Vector3, 4> corners = corner.WorldCorners();
    EXPECT_THAT(Vector2(corners[2].x, corners[2].y), Near2(405, -285));
}

}  // namespace
}  // namespace qv::ui
