#include <gmock/gmock.h>

#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "ui_event_test.h"

namespace qv::ui {
namespace {

using ::testing::FloatEq;

class Layouts : public UiEventTest {
protected:
    /// A child of `parent` of its own size, with an optional layout element.
    RectTransform& Child(Node& parent, Vector2 size) {
        RectTransform& rect = Node::Create("Child", &parent).AddComponent<RectTransform>();
        rect.SetSizeDelta(size);
        return rect;
    }

    /// The lower left corner of a rectangle in the canvas's pixels.
    static Vector2 Corner(const RectTransform& rect) {
        const Vector3 corner = rect.WorldCorners()[0];
        return {corner.x, corner.y};
    }
};

TEST_F(Layouts, AColumnStacksItsChildrenFromTheTopAndAFitterGrowsItWithThem) {
    RectTransform& column = Place("Column", {0, 0}, {100, 10});
    auto& group = column.GetNode().AddComponent<VerticalLayoutGroup>();
    group.SetPadding({.left = 5, .right = 5, .top = 4, .bottom = 6});
    group.SetSpacing(2);
    group.SetChildForceExpandHeight(false);
    group.SetChildControlHeight(false);
    auto& fitter = column.GetNode().AddComponent<ContentSizeFitter>();
    fitter.SetVerticalFit(static_cast<int>(ContentSizeFitter::FitMode::PreferredSize));
    RectTransform& first = Child(column.GetNode(), {50, 20});
    RectTransform& second = Child(column.GetNode(), {50, 30});
    UiSystem::LayoutAll();

    // 4 + 20 + 2 + 30 + 6: the column grew, upward from its bottom pivot, and the rows fill its width.
    EXPECT_EQ(column.Size(), Vector2(100, 62));
    EXPECT_EQ(Corner(first), Vector2(5, 62 - 4 - 20));
    EXPECT_EQ(Corner(second), Vector2(5, 62 - 4 - 20 - 2 - 30));
    EXPECT_EQ(first.Size(), Vector2(90, 20));

    // Another row is noticed without being told, and a hidden one gives its room back.
    Child(column.GetNode(), {50, 10});
    UiSystem::LayoutAll();
    EXPECT_EQ(column.Size(), Vector2(100, 74));
    first.GetNode().SetActive(false);
    UiSystem::LayoutAll();
    EXPECT_EQ(column.Size(), Vector2(100, 52));
}

TEST_F(Layouts, ARowSharesRoomByFlexibleSizesAndAHigherPriorityWins) {
    RectTransform& row = Place("Row", {0, 0}, {300, 40});
    auto& group = row.GetNode().AddComponent<HorizontalLayoutGroup>();
    group.SetChildForceExpandWidth(false);
    RectTransform& fixed = Child(row.GetNode(), {10, 10});
    auto& fixedSizes = fixed.GetNode().AddComponent<LayoutElement>();
    fixedSizes.SetPreferredWidth(100);
    RectTransform& stretched = Child(row.GetNode(), {10, 10});
    auto& stretchedSizes = stretched.GetNode().AddComponent<LayoutElement>();
    stretchedSizes.SetPreferredWidth(50);
    stretchedSizes.SetFlexibleWidth(1);
    UiSystem::LayoutAll();
    EXPECT_EQ(fixed.Size(), Vector2(100, 40));
    EXPECT_EQ(stretched.Size(), Vector2(200, 40));
    EXPECT_EQ(Corner(stretched).x, 100);

    // A second source of lower priority says nothing while the first one speaks; unset (-1) sizes never do.
    auto& text = fixed.GetNode().AddComponent<Text>();
    text.SetText("Wider than a hundred pixels");
    ASSERT_GT(text.PreferredWidth(), 100);
    ASSERT_LT(text.PreferredWidth(), 250);
    UiSystem::LayoutAll();
    EXPECT_EQ(fixed.Size().x, 100);
    fixedSizes.SetLayoutPriority(-1);
    UiSystem::LayoutAll();
    EXPECT_THAT(fixed.Size().x, FloatEq(text.PreferredWidth()));
}

TEST_F(Layouts, AGridFillsCellsFromItsCornerAndAZeroCountMeansOne) {
    RectTransform& grid = Place("Grid", {0, 0}, {100, 100});
    auto& group = grid.GetNode().AddComponent<GridLayoutGroup>();
    group.SetCellSize({20, 10});
    group.SetSpacing({5, 5});
    std::vector<RectTransform*> cells;
    for (int k = 0; k < 5; ++k) cells.push_back(&Child(grid.GetNode(), {1, 1}));

    struct Case {
        int constraint, count, corner;
        Vector2 third;  ///< The lower left corner of the third cell.
    };
    for (const Case& c : {
             Case{0, 0, 0, {50, 90}},  // four cells fit across: 0 1 2 3 / 4
             Case{1, 2, 0, {0, 75}},   // two columns: 0 1 / 2 3 / 4
             Case{1, 0, 0, {0, 60}},   // a count of 0 is one column: 0 / 1 / 2
             Case{1, 2, 3, {25, 75}},  // from the lower right: the third cell is in the middle row, on the right
             Case{7, 2, 9, {50, 90}},  // numbers outside the enumerations count as their first value
         }) {
        group.SetConstraint(c.constraint);
        group.SetConstraintCount(c.count);
        group.SetStartCorner(c.corner);
        UiSystem::LayoutAll();
        EXPECT_EQ(Corner(*cells[2]), c.third) << c.constraint << " " << c.count << " " << c.corner;
        EXPECT_EQ(cells[2]->Size(), Vector2(20, 10));
    }
}

TEST_F(Layouts, ARowAndAColumnMayShareANodeAndALayoutIsRebuiltOnDemand) {
    RectTransform& both = Place("Both", {0, 0}, {200, 200});
    both.GetNode().AddComponent<HorizontalLayoutGroup>();
    both.GetNode().AddComponent<VerticalLayoutGroup>();
    RectTransform& a = Child(both.GetNode(), {1, 1});
    RectTransform& b = Child(both.GetNode(), {1, 1});
    UiSystem::LayoutAll();
    // Both run, in the order in which they were added, so the column has the last word.
    EXPECT_EQ(a.Size(), Vector2(200, 100));
    EXPECT_EQ(Corner(b), Vector2(0, 0));

    RectTransform& fitted = Place("Fitted", {0, 0}, {10, 10});
    fitted.GetNode().AddComponent<VerticalLayoutGroup>().SetChildControlHeight(false);
    fitted.GetNode().AddComponent<ContentSizeFitter>().SetVerticalFit(2);
    Child(fitted.GetNode(), {5, 33});
    LayoutRebuilder::ForceRebuild(fitted);
    EXPECT_EQ(fitted.Size().y, 33);
}

}  // namespace
}  // namespace qv::ui
