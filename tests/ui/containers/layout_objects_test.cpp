/*
 * Spawns interface containers, steps frames where a layout needs them, and compares two views of
 * the same setting: the value stored in the entity's component and the one the engine component on
 * the parent's scene node reports. In these tests a plain accessor such as `AnchoredPosition()`
 * reads what is stored, while its `Get` form answers from the engine when there is something there
 * to ask. Property tags tell which values are marked for saving, so several tests clear them
 * before the write they study. The last tests turn to the starter interface, whose switch and
 * orientation act on the whole screen and depend on the application type and playing mode.
 */
#include <fmt/format.h>

#include <any>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/object_model/entity_cloning.h"
#include "core/object_model/event_service.h"
#include "core/object_model/object_hooks.h"
#include "core/runtime/app_const.h"
#include "engine/scene/node.h"
#include "engine/ui/clip.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "ui/containers/grid_layout.h"
#include "ui/containers/layout_element.h"
#include "ui/containers/line_layouts.h"
#include "ui/containers/scroll_rect.h"
#include "ui/containers/scroll_view_parts.h"
#include "ui/containers/ui_content.h"
#include "ui/containers/ui_mask.h"
#include "ui/containers/ui_panel.h"
#include "ui/widgets/image.h"
#include "ui/widgets/screen_root.h"
#include "ui/widgets/widget_test.h"

namespace qv::test {
namespace {

class LayoutObjects : public WidgetTest {
protected:
    // Each call makes another panel under the game interface, so a test that needs the same one
    // twice must keep the reference.
    QVUiPanel& Panel() { return Spawn<QVUiPanel>(*gameUi); }
    static QVUiImage& Row(QVEntity& parent) {
        auto& row = Spawn<QVUiImage>(parent);
        // The height counts elsewhere: two of these rows stacked without a gap give the 40 that
        // the content fitter test expects.
        row.UiRectTransform.SizeDelta.Set({50, 20});
        return row;
    }
};

TEST_F(LayoutObjects, OnlyAnEnabledGroupKeepsTheAnchorsOfTheWidgetsBelowIt) {
    QVUiPanel& panel = Panel();
    QVUiImage& row = Row(panel);
    auto& column = Spawn<QVUiVerLayouts>(panel);
    // The group places its children during a frame, so the anchors are read after one and not
    // straight after spawning.
    StepFrames(1);
    const Vector2 placed = row.UiRectTransform.GetAnchorMax();
    // The write is made while the group is enabled, so the engine's anchors must stay at `placed`.
    row.UiRectTransform.AnchorMax.Set({1, 1});
    EXPECT_EQ(row.UiRectTransform.GetAnchorMax(), placed);

    // Deleted, the layout leaves its group disabled on the panel; the anchors are the widget's own again.
    column.Destroy();
    StepFrames(1);
    row.UiRectTransform.AnchorMax.Set({1, 1});
    EXPECT_EQ(row.UiRectTransform.GetAnchorMax(), (Vector2{1, 1}));

    // Under a scroll rect they are always taken.
    auto& scroll = Spawn<QVUiScrollRect>(*gameUi);
    // The engine group is added by hand, enabled and without a layout object, so the parent being
    // a scroll rect is what sets this case apart from the first one.
    scroll.GetGameObject()->AddComponent<ui::VerticalLayoutGroup>();
    QVUiImage& inside = Row(scroll);
    inside.UiRectTransform.AnchorMin.Set({0.25f, 0.25f});
    EXPECT_EQ(inside.UiRectTransform.GetAnchorMin(), (Vector2{0.25f, 0.25f}));
}

TEST_F(LayoutObjects, ALayoutMovedAwayLeavesItsRowsWhereItPutThemAsStoredValues) {
    QVUiPanel& first = Panel();
    QVUiPanel& second = Panel();
    QVUiImage& a = Row(first);
    QVUiImage& b = Row(first);
    auto& column = Spawn<QVUiVerLayouts>(first);
    column.UiVerLayouts.Spacing.Set(5);
    StepFrames(1);
    const Vector2 placed = b.UiRectTransform.GetAnchoredPosition();
    // Guards the test itself: had the column not laid anything out, both rows would share one
    // position and the later comparison would prove nothing.
    EXPECT_NE(placed, a.UiRectTransform.GetAnchoredPosition());
    // With the tag emptied here, bit 0 found set further down must come from the move of the
    // column.
    b.ClearPropertyTag();

    column.SetParent(&second);
    StepFrames(2);
    EXPECT_FALSE(first.GetGameObject()->GetComponent<ui::VerticalLayoutGroup>());
    EXPECT_TRUE(second.GetGameObject()->GetComponent<ui::VerticalLayoutGroup>());
    // This reads the stored position, not the engine's. The place that the group computed has to
    // be written back into the row, or it would be lost along with the group.
    EXPECT_EQ(b.UiRectTransform.AnchoredPosition(), placed);
    EXPECT_TRUE(b.UiRectTransform.Tag() & (int64_t{1} << 0)) << "the anchored position is marked for saving";
    // The spacing belongs to the layout object and travels with it to the second panel's group.
    EXPECT_EQ(column.UiVerLayouts.GetSpacing(), 5);
}

TEST_F(LayoutObjects, AGridAndARowRefuseEachOtherUntilTheOtherIsDeleted) {
    QVUiPanel& panel = Panel();
    auto& row = Spawn<QVUiHorLayouts>(panel);
    // The row came first, so the grid object is created but gets no engine group, and the refusal
    // is reported as an error.
    auto& grid = Spawn<QVUiGridLayouts>(panel);
    Node& node = *panel.GetGameObject();
    EXPECT_FALSE(node.GetComponent<ui::GridLayoutGroup>());
    EXPECT_EQ(Output(), "error 0: A grid layout cannot share its parent with a horizontal or vertical layout.");

    row.Destroy();
    // Leaving the panel and coming back makes the grid ask for its place again, now that the row
    // is gone.
    grid.SetParent(gameUi);
    grid.SetParent(&panel);
    StepFrames(1);
    EXPECT_TRUE(node.GetComponent<ui::GridLayoutGroup>());
    // By now the row's group is off the node altogether, not merely disabled.
    EXPECT_FALSE(node.GetComponent<ui::HorizontalLayoutGroup>());

    // Script writes of the count are kept within 1 to 999; stored ones are not.
    for (const auto& [written, kept] : {std::pair{"0", 1}, std::pair{"1000.7", 999}, std::pair{"2.9", 2}}) {
        // The value is pasted in as script text. 0 is raised to 1, 1000.7 is lowered to 999, and
        // 2.9 becomes 2 because the fraction is cut off; rounding would give 3.
        EXPECT_EQ(RunOnClient(fmt::format("World.Find({}).ConstraintCount = {}", grid.GetGuid(), written)), "");
        EXPECT_EQ(grid.UiGridLayouts.ConstraintCount(), kept) << written;
    }
    grid.UiGridLayouts.ConstraintCount.Set(0);
    EXPECT_EQ(grid.UiGridLayouts.GetConstraintCount(), 0);
    // No assertion follows: the frame itself is the check that a grid holding a count of 0 gets
    // through an update.
    StepFrames(1);
}

TEST_F(LayoutObjects, AGraphicsSlotsDropTheGroupsThatCannotShareItsNodeAndAreForgottenAsleep) {
    QVUiPanel& panel = Panel();
    Node& node = *panel.GetGameObject();
    auto& grid = node.AddComponent<ui::GridLayoutGroup>();
    // The test adds the engine components and fills the panel's slots itself, with no layout
    // objects involved, so it sees the rules of the slots alone.
    panel.AddGridGroup(grid);
    EXPECT_FALSE(panel.CheckAddHorizontalGroup());
    auto& column = node.AddComponent<ui::VerticalLayoutGroup>();
    panel.AddVerticalGroup(column);
    // Taking in the column empties the grid's slot, whereas the row added next leaves the column's
    // slot filled: rows and columns may be held together, a grid may not join them.
    EXPECT_EQ(panel.GetGridGroup(), nullptr);
    auto& row = node.AddComponent<ui::HorizontalLayoutGroup>();
    panel.AddHorizontalGroup(row);
    EXPECT_EQ(panel.GetVerticalGroup(), &column);
    EXPECT_EQ(panel.GetHorizontalGroup(), &row);

    // Held but disabled, a row and a column leave room for a grid.
    EXPECT_FALSE(panel.CheckAddGridGroup());
    row.SetEnabled(false);
    // One disabled group is not enough, since the column is still enabled and keeps the grid out.
    EXPECT_FALSE(panel.CheckAddGridGroup());
    column.SetEnabled(false);
    EXPECT_TRUE(panel.CheckAddGridGroup());

    auto& clip = node.AddComponent<ui::RectMask2D>();
    panel.AddRectMask2D(clip);
    EXPECT_EQ(panel.GetRectMask2D(), &clip);
    // A panel directly in the workspace is not active. Going to sleep clears its slots, so no
    // pointer to an engine component is kept past that moment.
    panel.SetParent(&Workspace(CLIENT_OWNER));
    EXPECT_FALSE(panel.IsActive);
    EXPECT_EQ(panel.GetRectMask2D(), nullptr);
    EXPECT_EQ(panel.GetHorizontalGroup(), nullptr);
}

TEST_F(LayoutObjects, TwoLayoutsOfOneKindOnAParentEachChangeOnlyTheirOwnSetting) {
    // Two of a kind share the parent's engine group; a change to one of them hands over that setting alone.
    const auto pair = [&]<class Layout>(std::type_identity<Layout>) {
        // A new panel and image for each call keep the groups of one block out of the next.
        QVUiImage& row = Row(Panel());
        // Braces evaluate their elements from left to right, so the first of the pair is also the
        // first to be spawned.
        return std::pair<Layout*, Layout*>{&Spawn<Layout>(row), &Spawn<Layout>(row)};
    };
    {
        auto [a, b] = pair(std::type_identity<QVUiHorLayouts>{});
        a->UiHorLayouts.ChildControlHeight.Set(true);
        a->UiHorLayouts.ChildForceExpandWidth.Set(false);
        b->UiHorLayouts.ChildControlWidth.Set(true);
        b->UiHorLayouts.ChildForceExpandHeight.Set(false);
        // Both objects' settings are read through `a`, as the group is shared. If a write by `b`
        // handed over everything `b` has stored, its own ChildControlHeight would replace the one
        // `a` had set.
        EXPECT_TRUE(a->UiHorLayouts.GetChildControlWidth() && a->UiHorLayouts.GetChildControlHeight());
        EXPECT_FALSE(a->UiHorLayouts.GetChildForceExpandWidth() || a->UiHorLayouts.GetChildForceExpandHeight());
    }
    {
        auto [a, b] = pair(std::type_identity<QVUiGridLayouts>{});
        a->UiGridLayouts.CellSize.Set({30, 40});
        a->UiGridLayouts.Constraint.Set(GridConstraint::FixedColumnCount);
        b->UiGridLayouts.Spacing.Set({4, 4});
        b->UiGridLayouts.ConstraintCount.Set(3);
        // Each value is read through the object that did not write it, which shows that it reached
        // the shared group and survived the other's writes.
        EXPECT_EQ(b->UiGridLayouts.GetCellSize(), (Vector2{30, 40}));
        EXPECT_EQ(b->UiGridLayouts.GetConstraint(), GridConstraint::FixedColumnCount);
        EXPECT_EQ(a->UiGridLayouts.GetSpacing(), (Vector2{4, 4}));
        EXPECT_EQ(a->UiGridLayouts.GetConstraintCount(), 3);
    }
    {
        auto [a, b] = pair(std::type_identity<QVUiLayoutsElement>{});
        a->UiLayoutsElement.MinWidth.Set(40);
        b->UiLayoutsElement.PreferredWidth.Set(60);
        EXPECT_EQ(b->UiLayoutsElement.GetMinWidth(), 40);
        EXPECT_EQ(a->UiLayoutsElement.GetPreferredWidth(), 60);
    }
}

TEST_F(LayoutObjects, LayoutElementsShareOneEngineElementWhoseSwitchIsNeverSaved) {
    QVUiPanel& panel = Panel();
    QVUiImage& row = Row(panel);
    auto& first = Spawn<QVUiLayoutsElement>(row);
    auto& second = Spawn<QVUiLayoutsElement>(row);
    // Two layout elements on one widget must end up with a single engine element; `engine` is kept
    // to watch its switch below.
    const auto engine = row.GetGameObject()->GetComponents<ui::LayoutElement>();
    ASSERT_EQ(engine.size(), 1u);

    EXPECT_EQ(
        RunOnClient(fmt::format("local e = World.Find({}) e.MinWidth = -1 e.LayoutPriority = 2.7 e.FlexibleWidth = -3",
                                first.GetGuid())),
        "");
    // The script's -1 is raised to 0 for the minimum width, while the flexible width takes its -3
    // unchanged and the priority 2.7 is cut to 2.
    EXPECT_EQ(first.UiLayoutsElement.MinWidth(), 0);
    EXPECT_EQ(first.UiLayoutsElement.FlexibleWidth(), -3);
    EXPECT_EQ(first.UiLayoutsElement.LayoutPriority(), 2);
    EXPECT_EQ(second.UiLayoutsElement.GetLayoutPriority(), 2) << "both read the shared element";

    first.UiLayoutsElement.LayoutEnable.Set(false);
    EXPECT_FALSE(engine.front()->IsEnabled());
    // The change does set its bit in the tag, yet the copy and the reloaded object below both read
    // true: a mark alone does not carry this value over.
    EXPECT_TRUE(first.UiLayoutsElement.Tag() & (int64_t{1} << 8));
    // The copy goes under the panel and not the row, away from the engine element that was just
    // switched off.
    auto* copy = CoreFunction::Clone(first, &panel)->As<QVUiLayoutsElement>();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->UiLayoutsElement.LayoutEnable());
    EXPECT_TRUE(Reloaded(first).UiLayoutsElement.LayoutEnable());
}

TEST_F(LayoutObjects, AMaskHidesItsParentsPictureAndIsReenabledRatherThanAddedTwice) {
    QVUiPanel& panel = Panel();
    auto& mask = Spawn<QVUiMask>(panel);
    // The pointer is used again after the mask object is destroyed. That works because deletion
    // disables the engine mask and leaves it on the node.
    auto* engine = panel.GetGameObject()->GetComponent<ui::Mask>();
    ASSERT_TRUE(engine && engine->IsEnabled());
    EXPECT_FALSE(engine->ShowMaskGraphic());
    EXPECT_EQ(RunOnClient(fmt::format("World.Find({}).ShowMaskGraphic = true", mask.GetGuid())), "");
    EXPECT_TRUE(engine->ShowMaskGraphic());

    mask.Destroy();
    EXPECT_FALSE(engine->IsEnabled());
    // The second mask object finds the disabled engine mask and turns it on, so the count below
    // stays at 1.
    Spawn<QVUiMask>(panel);
    EXPECT_TRUE(engine->IsEnabled());
    EXPECT_EQ(panel.GetGameObject()->GetComponents<ui::Mask>().size(), 1u);

    // Under a part there is nothing to clip.
    auto& lost = Spawn<QVUiMask>(Workspace(CLIENT_OWNER));
    EXPECT_FALSE(lost.UiMask.GetShowMaskGraphic());
}

TEST_F(LayoutObjects, ContentObjectsShareTheirParentsFitterUntilOneIsDeleted) {
    QVUiPanel& panel = Panel();
    // With height control off, the column takes the rows at their own height, so the preferred
    // height is 20 + 20 = 40.
    Spawn<QVUiVerLayouts>(panel).UiVerLayouts.ChildControlHeight.Set(false);
    Row(panel);
    Row(panel);
    auto& first = Spawn<QVUiContent>(panel);
    auto& second = Spawn<QVUiContent>(panel);
    first.UiContent.VerticalFit.Set(ContentFitMode::PreferredSize);
    EXPECT_EQ(panel.GetGameObject()->GetComponents<ui::ContentSizeFitter>().size(), 1u);
    // The second object was never written to; it answers with the fitter that the first one set.
    EXPECT_EQ(second.UiContent.GetVerticalFit(), ContentFitMode::PreferredSize);
    // Read inside the getter, the size is the fitter's at once.
    EXPECT_EQ(panel.UiRectTransform.GetSizeDelta().y, 40);

    // Deleting either object takes the shared fitter away, even though `first` still sits on the
    // panel. The frame step lets the removal finish before the count.
    second.Destroy();
    StepFrames(1);
    EXPECT_TRUE(panel.GetGameObject()->GetComponents<ui::ContentSizeFitter>().empty());
}

TEST_F(LayoutObjects, PartsOfAScrollRectLinkThemselvesOnlyInMapsOfTheOlderFormats) {
    struct Case {
        int32_t version;
        bool linked;
    };
    // Formats 3 and 4 are the two sides of the boundary: in 3 the parts link themselves, in 4 they
    // do not.
    for (const Case test : {Case{3, true}, Case{4, false}}) {
        // This setting is shared by the whole program and put back after the loop. An assertion
        // that returns early from the loop would leave it changed for later tests.
        AppConst().CurEntityVersion = test.version;
        auto& scroll = Spawn<QVUiScrollRect>(*gameUi);
        auto& port = Spawn<QVUiScrollRectViewPort>(scroll);
        // The extra panel puts the content two levels below the view port's parent, so the search
        // for the scroll rect has to climb past direct parents.
        auto& deeper = Spawn<QVUiPanel>(port);
        auto& content = Spawn<QVUiScrollRectContent>(deeper);
        EXPECT_EQ(scroll.UiScrollRect.ViewportID() == port.GetGuid(), test.linked) << test.version;
        EXPECT_EQ(scroll.UiScrollRect.ContentID() == content.GetGuid(), test.linked) << test.version;
        // A link that the file holds is applied when its object wakes, in any version.
        auto& later = Spawn<QVUiScrollRect>(*gameUi);
        // Entered into the world but given no parent, the content has a GUID to store while the
        // engine link cannot be made yet.
        auto& stored = MakeEntity<QVUiScrollRectContent>(CLIENT_OWNER);
        stored.EnterWorld();
        later.UiScrollRect.ContentID.Set(stored.GetGuid());
        EXPECT_FALSE(later.UiScrollRect.Engine()->Content());
        stored.SetParent(&later);
        // In format 4, where parts do not link themselves, the stored GUID is what brings this
        // about.
        EXPECT_TRUE(later.UiScrollRect.Engine()->Content());
    }
    AppConst().CurEntityVersion = 0;
}

TEST_F(LayoutObjects, WhileEditingTheStarterInterfaceShowsOrHidesTheScreen) {
    RunAs(ApplicationType::Studio);
    // Studio with no game playing is the editing state, in which the switch acts on the screen at
    // once.
    QVAppService::sharedInstance().IsPlayingMode = PlayingMode::nonePlay;
    auto* starter = Root(FrameWorkType::GameUI, CLIENT_OWNER).As<QVStarterUI>();
    ASSERT_TRUE(starter);
    starter->GameUIActivate.IsActivate.Set(false);
    EXPECT_FALSE(UiScreenRoot(CLIENT_OWNER).IsActiveSelf());
    starter->GameUIActivate.IsActivate.Set(true);
    EXPECT_TRUE(UiScreenRoot(CLIENT_OWNER).IsActiveSelf());

    // During a game the change is kept, and the screen is not touched.
    QVAppService::sharedInstance().IsPlayingMode = PlayingMode::normalPlay;
    // The screen was left showing above, so it must stay active while the stored value turns
    // false.
    starter->GameUIActivate.IsActivate.Set(false);
    EXPECT_TRUE(UiScreenRoot(CLIENT_OWNER).IsActiveSelf());
    EXPECT_FALSE(starter->GameUIActivate.IsActivate());
}

TEST_F(LayoutObjects, DuringLiveCoEditingShowingTheScreenIsAppliedButNotMarked) {
    RunAs(ApplicationType::Studio);
    QVAppService::sharedInstance().IsPlayingMode = PlayingMode::nonePlay;
    auto* starter = Root(FrameWorkType::GameUI, CLIENT_OWNER).As<QVStarterUI>();
    ASSERT_TRUE(starter);
    QVGameUIActivateComponent& activate = starter->GameUIActivate;
    // Marks left from setting up the object would hide what the write below does to the tag.
    activate.ClearPropertyTag();
    ObjectHooks::Get().isTeamEditing = [] { return true; };
    activate.IsActivate.Set(false);
    // The hook is shared by all code that asks for it, so it is removed right after the one write
    // that needs it; the second write then runs outside co-editing.
    ObjectHooks::Get().isTeamEditing = nullptr;
    EXPECT_FALSE(activate.IsActivate());
    EXPECT_FALSE(UiScreenRoot(CLIENT_OWNER).IsActiveSelf());
    EXPECT_EQ(activate.Tag(), 0);

    activate.IsActivate.Set(true);
    EXPECT_TRUE(UiScreenRoot(CLIENT_OWNER).IsActiveSelf());
    EXPECT_EQ(activate.Tag(), 1) << "outside co-editing the change is marked";
}

TEST_F(LayoutObjects, WritingTheSameOrientationStillLaysOutAndRefreshesTheEditor) {
    RunAs(ApplicationType::Studio);
    auto* starter = Root(FrameWorkType::GameUI, CLIENT_OWNER).As<QVStarterUI>();
    ASSERT_TRUE(starter);
    QVGameUIActivateComponent& activate = starter->GameUIActivate;
    int laidOut = 0;
    std::vector<int> refreshed;
    // Both callbacks capture locals by reference. The handles are declared after those locals and
    // so are destroyed before them.
    const Subscription layout = QVGameUIActivateComponent::OrientationWritten().Connect([&] { ++laidOut; });
    // `any_cast` throws if the event carries another type, so the listener also checks the kind of
    // data sent.
    const auto listening = QVEventService::RegisterCallBack(
        NONE_OWNER, EventTypePropertyValueChanged,
        [&](QVEntity*, const std::any& data) { refreshed.push_back(std::any_cast<PropertyParams>(data).key); });
    activate.ClearPropertyTag();
    activate.ScreenOrientationtype.Set(activate.ScreenOrientationtype());
    EXPECT_EQ(laidOut, 1);
    // Comparing the whole list demands exactly one event, not merely that one with this key
    // arrived.
    EXPECT_EQ(refreshed, std::vector<int>{179});
    EXPECT_EQ(activate.Tag(), 0) << "an unchanged value is not marked";
}

TEST_F(LayoutObjects, InStudioTheSceneViewTurnsAtWakingAndAtEachChangeOfOrientation) {
    auto* starter = Root(FrameWorkType::GameUI, CLIENT_OWNER).As<QVStarterUI>();
    ASSERT_TRUE(starter);
    QVGameUIActivateComponent& activate = starter->GameUIActivate;
    std::vector<ScreenOrientationType> applied;
    const Subscription view = QVGameUIActivateComponent::OrientationApplied().Connect(
        [&](ScreenOrientationType type) { applied.push_back(type); });
    activate.Awake();
    // Nothing is applied, but the vertical orientation is stored, and the second half builds on
    // that.
    activate.ScreenOrientationtype.Set(ScreenOrientationType::VerticalScreen);
    EXPECT_TRUE(applied.empty()) << "outside Studio there is no scene view to turn";

    RunAs(ApplicationType::Studio);
    activate.Awake();
    // Waking has just applied the stored vertical orientation. This write equals it and adds
    // nothing, and the horizontal one adds the second entry, so two entries remain.
    activate.ScreenOrientationtype.Set(ScreenOrientationType::VerticalScreen);
    activate.ScreenOrientationtype.Set(ScreenOrientationType::HorizontalScreen);
    EXPECT_EQ(applied, (std::vector{ScreenOrientationType::VerticalScreen, ScreenOrientationType::HorizontalScreen}))
        << "waking applies the stored one, an unchanged write nothing";
}

}  // namespace
}  // namespace qv::test
