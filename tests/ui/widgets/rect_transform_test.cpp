/*
 * Checks how a widget's rect transform component and the engine node linked to it stay in step. A
 * widget spawned under gameUi is awake and has a node; one placed directly in the workspace sleeps
 * and has just its stored values. AnchoredPosition() reads what is stored, GetAnchoredPosition()
 * what the node shows while there is one, and Linked() gives the node itself, so a test can change
 * one side and compare both. Falling asleep, saving or losing a layout can bring the node's values
 * back into the component.
 */
#include <fmt/format.h>

#include "core/object_model/entity_manager.h"
#include "core/object_model/object_hooks.h"
#include "core/scene_format/legacy/ui_layout_records.h"
#include "core/scene_format/legacy/ui_widget_records.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "ui/containers/surface_gui.h"
#include "ui/containers/ui_panel.h"
#include "ui/widgets/button.h"
#include "ui/widgets/image.h"
#include "ui/widgets/slider.h"
#include "widget_test.h"
#include "world/parts/part.h"
#include "world/parts/parts_module.h"

namespace qv::test {
namespace {

class RectTransformTest : public WidgetTest {
protected:
    /// Comes into the interface with its ZIndex, as a loaded widget does.
    static void Image(const QVEntity& parent, const std::string& name, int32_t zIndex) {
        auto& image = MakeEntity<QVUiImage>(parent.owner);
        image.SetName(name);
        // ZIndex is set before SetParent, so the widget's place among its siblings is found on
        // arrival and not by a later change of ZIndex.
        image.UiRectTransform.ZIndex.Set(zIndex);
        image.EnterWorld();
        image.SetParent(&parent);
    }
};

TEST_F(RectTransformTest, SiblingsAreDrawnByTheirZIndexInTheOrderThatStoredMapsShow) {
    struct Case {
        int32_t a, b, c;
        std::string order;
    };
    // A lower ZIndex comes first among the children: 3, 1, 2 gives B, C, A. Ties depend on the
    // value: with 1, 1, 0 the later B lands before A, while three zeros keep the order of arrival.
    for (const Case& test : {Case{3, 1, 2, "BCA"}, Case{1, 1, 0, "CBA"}, Case{0, 0, 0, "ABC"}}) {
        auto& panel = Spawn<QVUiImage>(*gameUi);
        Image(panel, "A", test.a);
        Image(panel, "B", test.b);
        Image(panel, "C", test.c);
        std::string order;
        for (Node* child : panel.GetGameObject()->Children()) order += child->Name().substr(0, 1);
        EXPECT_EQ(order, test.order) << test.a << test.b << test.c;
        panel.Destroy();
    }
}

TEST_F(RectTransformTest, AnAwakeWidgetIsSavedAsItsNodeShowsIt) {
    auto& image = Spawn<QVUiImage>(*gameUi);
    QVUiRectTransformComponent& rect = image.UiRectTransform;
    // The anchors start at 0.5, so the relative size, max minus min, becomes 0.3 by 0.2 here and
    // 0.8 by 0.7 once AnchorMax is 1, 1.
    rect.AnchorMin.Set({0.2f, 0.3f});
    EXPECT_EQ(rect.RelativeSize(), (Vector2{0.5f, 0.5f} - Vector2{0.2f, 0.3f}));
    rect.AnchorMax.Set({1, 1});
    EXPECT_EQ(rect.RelativeSize(), (Vector2{1, 1} - Vector2{0.2f, 0.3f}));
    EXPECT_EQ(rect.Linked()->AnchorMax(), (Vector2{1, 1}));

    // What moves the node behind the component's back, as a layout does, is what a save keeps.
    rect.AnchoredPosition.Set({1, 1});
    rect.Linked()->SetAnchoredPosition({7, 9});
    EXPECT_EQ(rect.AnchoredPosition(), (Vector2{1, 1}));
    EXPECT_EQ(rect.GetAnchoredPosition(), (Vector2{7, 9}));
    EXPECT_EQ(Reloaded(image).UiRectTransform.AnchoredPosition(), (Vector2{7, 9}));

    // Hidden, its node is inactive; asleep, it keeps what the node showed, the 3D anchored position too, unmarked.
    rect.IsVisible.Set(false);
    EXPECT_FALSE(image.GetGameObject()->IsActiveSelf());
    rect.Linked()->SetAnchoredPosition3D({7, 9, 4});
    // Cleared after the other writes, so the zero tag below shows that copying the node's values
    // on falling asleep marks nothing as changed.
    rect.ClearPropertyTag();
    // Leaving the interface for the workspace puts the widget to sleep; GetAnchoredPosition then
    // returns the stored value, so 7, 9 proves the copy.
    image.SetParent(&Workspace(CLIENT_OWNER));
    EXPECT_FALSE(image.IsActive);
    EXPECT_EQ(rect.GetAnchoredPosition(), (Vector2{7, 9}));
    EXPECT_EQ(rect.AnchoredPosition3D(), (Vector3{7, 9, 4}));
    EXPECT_EQ(rect.Tag(), 0);
}

TEST_F(RectTransformTest, AWidgetThatSleepsWhileCoEditingNotesNothingKeepsItsStoredValues) {
    auto& image = Spawn<QVUiImage>(*gameUi);
    QVUiRectTransformComponent& rect = image.UiRectTransform;
    rect.AnchoredPosition.Set({1, 1});
    rect.Linked()->SetAnchoredPosition({7, 9});
    // With this hook answering true, falling asleep skips the copy from the node: the stored 1, 1
    // survives, not the node's 7, 9. The hook must be in place before SetParent, which causes the
    // sleep, and be reset afterwards because ObjectHooks::Get() is shared with other tests.
    ObjectHooks::Get().isEditRecordingOff = [] { return true; };
    image.SetParent(&Workspace(CLIENT_OWNER));
    ObjectHooks::Get().isEditRecordingOff = nullptr;
    EXPECT_FALSE(image.IsActive);
    EXPECT_EQ(rect.GetAnchoredPosition(), (Vector2{1, 1}));
}

TEST_F(RectTransformTest, WhatALayoutLeftBecomesTheWidgetsOwnWhenTheLayoutGoes) {
    auto& image = Spawn<QVUiImage>(*gameUi);
    QVUiRectTransformComponent& rect = image.UiRectTransform;
    ui::RectTransform& live = *rect.Linked();
    live.SetAnchorMin({0, 0.25f});
    live.SetAnchorMax({1, 0.75f});
    live.SetAnchoredPosition({3, 4});
    // Takes the node's anchors and position into the stored properties. The relative size follows
    // from the anchors: 1 - 0 across and 0.75 - 0.25 up, so 1 by 0.5.
    rect.SetRemoveLayOutChildComponentData();
    EXPECT_EQ(rect.AnchorMin(), (Vector2{0, 0.25f}));
    EXPECT_EQ(rect.AnchorMax(), (Vector2{1, 0.75f}));
    EXPECT_EQ(rect.AnchoredPosition(), (Vector2{3, 4}));
    // The anchors set through their setters keep the relative size in step.
    EXPECT_EQ(rect.RelativeSize(), (Vector2{1, 0.5f}));
}

TEST_F(RectTransformTest, InTheEditorOnlyTheWorldOnViewShowsItsVisibleWidgets) {
    RunAs(ApplicationType::Studio);
    auto& shown = Spawn<QVUiImage>(*gameUi);
    auto& hidden = Spawn<QVUiImage>(*gameUi);
    hidden.UiRectTransform.IsVisible.Set(false);
    // The widgets belong to the client, so viewing the server's world hides even a visible one. On
    // the way back a node comes on only if its widget's own IsVisible is true.
    QVEntityManager::ChangeScene(SERVER_OWNER);
    EXPECT_FALSE(shown.GetGameObject()->IsActiveSelf());
    QVEntityManager::ChangeScene(CLIENT_OWNER);
    EXPECT_TRUE(shown.GetGameObject()->IsActiveSelf());
    EXPECT_FALSE(hidden.GetGameObject()->IsActiveSelf());
}

/// Counts how often its node comes on.
class Enables final : public Component {
public:
    void OnEnable() override { ++count; }
    int count = 0;
};

TEST_F(RectTransformTest, HidingAWidgetInTheWorldSwitchesItsParentOffAndOnButNotOnTheScreen) {
    RegisterPartClasses();
    ContainersModule().connect();
    auto& part = Spawn<QVPart>(Workspace(CLIENT_OWNER), "Sign");
    auto& panel = Spawn<QVUiPanel>(Spawn<QVSurfaceGui>(part));
    auto& inWorld = Spawn<QVUiImage>(panel);
    ASSERT_TRUE(inWorld.IsActive);
    Enables& worldParent = panel.GetGameObject()->AddComponent<Enables>();
    // Read after AddComponent, since the component's own first enabling may already have been
    // counted.
    const int before = worldParent.count;
    inWorld.UiRectTransform.IsVisible.Set(false);
    // One more OnEnable with the panel still active means that it went off and came back within
    // the one Set call.
    EXPECT_EQ(worldParent.count, before + 1);
    EXPECT_TRUE(panel.GetGameObject()->IsActiveSelf());

    auto& screenPanel = Spawn<QVUiPanel>(*gameUi);
    auto& onScreen = Spawn<QVUiImage>(screenPanel);
    Enables& screenParent = screenPanel.GetGameObject()->AddComponent<Enables>();
    const int screenBefore = screenParent.count;
    onScreen.UiRectTransform.IsVisible.Set(false);
    EXPECT_EQ(screenParent.count, screenBefore);
}

TEST_F(RectTransformTest, ScriptWritesAreHeldToTheirRangesAndTheReadOnlyOnesIgnored) {
    auto& image = Spawn<QVUiImage>(Workspace(CLIENT_OWNER));
    const QVUiRectTransformComponent& rect = image.UiRectTransform;
    // Each part of a vector is limited by itself: key 5 holds the scale within 0 to 50, key 10 the
    // size within 4096 either way, and key 3 the anchor within 0 to 1. Key 6 is read-only, so
    // OffsetMax stays at 80, 15.
    image.SetValueForLua(UiRectTransfromComponentIndex, 5, Vector3{100, -1, 2});
    image.SetValueForLua(UiRectTransfromComponentIndex, 10, Vector2{5000, -5000});
    image.SetValueForLua(UiRectTransfromComponentIndex, 3, Vector2{2, -1});
    image.SetValueForLua(UiRectTransfromComponentIndex, 6, Vector2{1, 1});
    EXPECT_EQ(rect.LocalScale(), (Vector3{50, 0, 2}));
    EXPECT_EQ(rect.SizeDelta(), (Vector2{4096, -4096}));
    EXPECT_EQ(rect.AnchorMin(), (Vector2{1, 0}));
    EXPECT_EQ(rect.OffsetMax(), (Vector2{80, 15}));
    EXPECT_FALSE(image.GetGameObject());

    // A script's number is cut toward zero; the rotation reads as its angles; key 2 holds nothing either way.
    EXPECT_EQ(RunOnClient(fmt::format("World.Find({}).ZIndex = -2.7", image.GetGuid())), "");
    EXPECT_EQ(rect.ZIndex(), -2);
    image.UiRectTransform.Rotation.Set(Quaternion::Euler(0, 0, 90));
    const PropertyValue angles = image.GetValueForLua(UiRectTransfromComponentIndex, 11);
    // std::get throws if the variant holds another type, so the type is asserted first.
    ASSERT_TRUE(std::holds_alternative<Vector3>(angles));
    EXPECT_NEAR(std::get<Vector3>(angles).z, 90, 1e-3);
    image.SetValueForLua(UiRectTransfromComponentIndex, 2, Vector2{1, 1});
    EXPECT_EQ(image.GetValueForLua(UiRectTransfromComponentIndex, 2), PropertyValue());
}

TEST_F(RectTransformTest, AWidgetFollowsTheWidgetAboveItOrTheScreen) {
    auto& outer = Spawn<QVUiImage>(*gameUi);
    auto& inner = Spawn<QVUiButton>(*gameUi);
    EXPECT_EQ(inner.GetGameObject()->Parent(), outer.GetGameObject()->Parent());
    EXPECT_EQ(inner.GetGameObject()->Parent()->Name(), "GameUIRoot");
    // The node tree follows the entity tree: reparenting the button moves its node from the root
    // to the outer image's node.
    inner.SetParent(&outer);
    EXPECT_EQ(inner.GetGameObject()->Parent(), outer.GetGameObject());
    // Only a client builds the interface: the server keeps the values alone.
    auto& serverUi = Spawn<QVGameUI>(Root(FrameWorkType::Players, SERVER_OWNER));
    EXPECT_FALSE(Spawn<QVUiButton>(serverUi).IsActive);
}

TEST_F(RectTransformTest, ADefaultPanelShowsAHalfTransparentImageOfItsSize) {
    auto& panel = Spawn<QVUiPanel>(*gameUi);
    ASSERT_TRUE(panel.UiImage.Bound());
    EXPECT_EQ(panel.UiRectTransform.Linked()->Size(), (Vector2{400, 400}));
    EXPECT_FLOAT_EQ(panel.UiImage.Bound()->GetColor().a, 0.5f);
    EXPECT_EQ(panel.UiImage.Bound()->GetType(), ui::Image::Type::Sliced);
}

TEST_F(RectTransformTest, OlderRecordsPlaceAWidgetOrAreDroppedWithoutHarm) {
    auto& slider = MakeEntity<QVUiSlider>(CLIENT_OWNER);
    legacy::UiRectTransfromComponent placement;
    placement.IsVisable = false;
    placement.SizeDelta = {120, 12};
    // True means that a component took the record and stored its values; false means that none did
    // and the record was dropped.
    EXPECT_TRUE(slider.IComponentToQVComponent(placement));
    EXPECT_FALSE(slider.UiRectTransform.IsVisible());
    EXPECT_EQ(slider.UiRectTransform.SizeDelta(), (Vector2{120, 12}));
    // A joystick, a position or a z-index of the older files has no object to take it.
    EXPECT_FALSE(slider.IComponentToQVComponent(legacy::UiJoyStickComponent{}));
    EXPECT_FALSE(slider.IComponentToQVComponent(legacy::UiPositonComponent{}));
    EXPECT_FALSE(slider.IComponentToQVComponent(legacy::ZIndexComponent{}));
    slider.Destroy();
}

}  // namespace
}  // namespace qv::test
