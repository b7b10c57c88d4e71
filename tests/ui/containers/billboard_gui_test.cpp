/*
 * Tests how a billboard is placed, scaled, hidden and clipped in a client world with one camera.
 * Most tests set properties or move the part, send the late update that places billboards, and
 * then read the resulting nodes and canvas. Checks made without a late update in between cover
 * what a property write does at once.
 */
#include <gtest/gtest.h>

#include "core/object_model/event_service.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "engine/render/camera.h"
#include "engine/render/settings.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "fixtures/world/world_test.h"
#include "ui/containers/billboard_gui.h"
#include "ui/containers/containers_module.h"
#include "ui/containers/line_layouts.h"
#include "ui/widgets/image.h"
#include "world/parts/part.h"
#include "world/parts/parts_module.h"

namespace qv::test {
namespace {

/// A client looking down +z from the origin at a full-HD screen, with a part to hang billboards on.
class BillboardTest : public WorldTest {
protected:
    // The billboard is spawned as a child of the part, so with no target set it is the part that
    // it follows. The screen size is fixed here because the pixel and scale numbers in the tests
    // depend on it.
    BillboardTest() {
        RunAs(ApplicationType::Client);
        RegisterPartClasses();
        RegisterUiClasses();
        render::SetScreenSize({1920, 1080});
        eye.SetTag(std::string(render::Camera::kMainTag));
        camera = &eye.AddComponent<render::Camera>();
        part = &Spawn<QVPart>(Workspace(CLIENT_OWNER));
        gui = &Spawn<QVBillBoardGui>(*part);
    }

    /// Places the billboards as the frame's late update does.
    static void LateUpdate() { QVEventService::SendIn(CLIENT_OWNER, EventTypeLateUpdate); }

    /// The width on the screen, in pixels, of the clipping child's rectangle.
    float PixelWidth() const {
        // Corners 0 and 2 are diagonally opposite, so the difference of their screen x is the
        // width as long as the rectangle is not rolled against the screen.
        const std::array<Vector3, 4> corners = ui::RectTransform::Of(*gui->BillBoardGui.Mask2D())->WorldCorners();
        return camera->WorldToScreenPoint(corners[2]).x - camera->WorldToScreenPoint(corners[0]).x;
    }

    Node& eye = Node::Create("Eye");
    render::Camera* camera;
    QVPart* part;
    QVBillBoardGui* gui;
};

TEST_F(BillboardTest, ANewBillboardFollowsItsPartFacesTheCameraAtAHundredthOfAUnit) {
    ASSERT_TRUE(gui->IsActive);
    // The camera is turned so that copying its rotation can be told apart from keeping the
    // identity rotation or from turning towards the camera's position.
    eye.SetRotation(Quaternion::Euler(0, 30, 0));
    part->Transform.SetPosition({1, 2, 8});
    LateUpdate();
    const Node& node = *gui->GetGameObject();
    EXPECT_LT((node.Position() - Vector3{1, 2, 8}).Magnitude(), 1e-4f);
    EXPECT_TRUE(Approximately(node.Rotation(), eye.Rotation()));
    EXPECT_EQ(node.LocalScale(), (Vector3{0.01f, 0.01f, 0.01f}));
    EXPECT_EQ(gui->BillBoardGui.GetCanvas()->GetRenderMode(), ui::RenderMode::World);
}

TEST_F(BillboardTest, KeepingTheScaleHoldsThePixelSizeAtAnyDepth) {
    gui->BillBoardGui.KeepSacle.Set(true);
    gui->BillBoardGui.Size.Set({100, 40});
    part->Transform.SetPosition({0, 0, 10});
    LateUpdate();
    // With a vertical field of view of 60 degrees, the view at depth 10 is 2 * 10 * tan(30°) =
    // 11.547 units high. Over 1080 pixels that is 0.010692 units a pixel, which becomes the scale,
    // so a size of 100 covers 100 pixels. Depth 20 doubles the scale and leaves the pixel width
    // alone.
    EXPECT_NEAR(gui->GetGameObject()->LocalScale().x, 0.010692f, 1e-6f);
    EXPECT_NEAR(PixelWidth(), 100, 0.01f);
    part->Transform.SetPosition({0, 0, 20});
    LateUpdate();
    EXPECT_NEAR(gui->GetGameObject()->LocalScale().x, 0.021384f, 2e-6f);
    EXPECT_NEAR(PixelWidth(), 100, 0.01f);
}

TEST_F(BillboardTest, PastItsMaximumDistanceItHidesAndComesBackWithin) {
    const Node& node = *gui->GetGameObject();
    part->Transform.SetPosition({0, 0, 25});
    LateUpdate();
    EXPECT_TRUE(node.IsActiveSelf()) << "0 is no limit";
    gui->BillBoardGui.MaxDistance.Set(20);
    LateUpdate();
    EXPECT_FALSE(node.IsActiveSelf());
    // The hidden billboard must still react to the late update, or it could not show itself again
    // once the part is back at 15, within the limit of 20.
    part->Transform.SetPosition({0, 0, 15});
    LateUpdate();
    EXPECT_TRUE(node.IsActiveSelf());
}

TEST_F(BillboardTest, OnTopItSitsAtTheScreenPointAndBehindTheCameraItIsNeitherDrawnNorHit) {
    gui->BillBoardGui.AlwaysOnTop.Set(true);
    ui::Canvas& canvas = *gui->BillBoardGui.GetCanvas();
    // The write to AlwaysOnTop switches the render mode and sorting order at once, before any late
    // update.
    EXPECT_EQ(canvas.GetRenderMode(), ui::RenderMode::ScreenOverlay);
    EXPECT_EQ(canvas.SortingOrder(), -1);
    part->Transform.SetPosition({0, 0, 10});
    LateUpdate();
    // The part lies straight ahead of the camera, so it projects to the middle of the 1920 by 1080
    // screen.
    const Vector3 onScreen = gui->BillBoardGui.Mask2D()->Position();
    EXPECT_NEAR(onScreen.x, 960, 0.01f);
    EXPECT_NEAR(onScreen.y, 540, 0.01f);
    EXPECT_TRUE(std::ranges::count(ui::Canvas::InHitOrder(), &canvas));

    part->Transform.SetPosition({0, 0, -10});
    LateUpdate();
    // Behind the camera the clipping child is parked at a point beyond both screen edges, and the
    // canvas also leaves the hit and draw lists.
    EXPECT_EQ(gui->BillBoardGui.Mask2D()->Position(), (Vector3{2000, 2000, 0}));
    EXPECT_FALSE(std::ranges::count(ui::Canvas::InHitOrder(), &canvas));
    EXPECT_FALSE(std::ranges::count(ui::Canvas::ScreenCanvasesInDrawOrder(), &canvas));

    // Going back to world space restores the order and the default scale without waiting for a
    // late update, even while the part is still behind the camera.
    gui->BillBoardGui.AlwaysOnTop.Set(false);
    EXPECT_EQ(canvas.SortingOrder(), 0);
    EXPECT_EQ(gui->GetGameObject()->LocalScale(), (Vector3{0.01f, 0.01f, 0.01f}));
}

TEST_F(BillboardTest, ScriptWritesAreClampedAndOnlyScaleAndDistanceMarkWhenUnchanged) {
    QVBillBoardGuiComponent& board = gui->BillBoardGui;
    // Script writes address a property by its index: 6 is the maximum distance, capped at 100, 4
    // the offset, held within -1000 to 1000 on each axis, and 3 the size, held within 0 to 1000.
    gui->SetValueForLua(BillBoardGuiComponentIndex, 6, 150.0f);
    EXPECT_FLOAT_EQ(board.MaxDistance(), 100);
    gui->SetValueForLua(BillBoardGuiComponentIndex, 4, Vector3{2000, 0, -5000});
    EXPECT_EQ(board.Offset(), (Vector3{1000, 0, -1000}));
    gui->SetValueForLua(BillBoardGuiComponentIndex, 3, Vector2{-3, 5000});
    EXPECT_EQ(board.Size(), (Vector2{0, 1000}));

    // The writes above have left their marks, so the tag is cleared before each property is set to
    // the value it already holds. Bits 0 and 6 make 65; the clip and the offset add nothing.
    board.ClearPropertyTag();
    board.KeepSacle.Set(board.KeepSacle());
    board.MaxDistance.Set(board.MaxDistance());
    board.ClipChild.Set(board.ClipChild());
    board.Offset.Set(board.Offset());
    EXPECT_EQ(board.Tag(), (int64_t{1} << 0) | (int64_t{1} << 6));
}

TEST_F(BillboardTest, ATargetWithoutANodeIsForgottenAndAMissingOneKept) {
    QVBillBoardGuiComponent& board = gui->BillBoardGui;
    part->Transform.SetPosition({0, 0, 5});
    board.TargetObject.Set(987654);
    LateUpdate();
    EXPECT_EQ(board.TargetObject(), 987654) << "no such entity: the parent is followed";
    EXPECT_LT((gui->GetGameObject()->Position() - Vector3{0, 0, 5}).Magnitude(), 1e-4f);

    // This part exists as an entity but has no node to follow, so the late update resets the
    // target to -1, unlike the unknown GUID above, which stays.
    QVPart& asleep = MakeEntity<QVPart>(CLIENT_OWNER);
    asleep.EnterWorld();
    board.TargetObject.Set(asleep.GetGuid());
    LateUpdate();
    EXPECT_EQ(board.TargetObject(), -1);
}

TEST_F(BillboardTest, WidgetsHungOnTheBillboardMoveUnderItsClip) {
    Node& loose = Node::Create("Loose", gui->GetGameObject());
    loose.AddComponent<ui::RectTransform>();
    LateUpdate();
    EXPECT_EQ(loose.Parent(), gui->BillBoardGui.Mask2D());

    // A clipping child handed over takes the widgets from then on, and the size.
    Node& other = Node::Create("Other", gui->GetGameObject());
    other.AddComponent<ui::RectTransform>();
    gui->BillBoardGui.SetMask2D(other);
    gui->BillBoardGui.Size.Set({30, 20});
    // This node has no RectTransform, yet it is moved under the new clip like the others.
    Node& later = Node::Create("Later", gui->GetGameObject());
    LateUpdate();
    EXPECT_EQ(later.Parent(), &other);
    EXPECT_EQ(ui::RectTransform::Of(other)->SizeDelta(), (Vector2{30, 20}));
}

TEST_F(BillboardTest, AWidgetAddedLaterTakesItsPlaceByZIndexUnderTheClip) {
    for (const auto& [name, zIndex] : {std::pair{"A", 1}, std::pair{"B", 3}}) {
        auto& image = Spawn<QVUiImage>(*gui);
        image.SetName(name);
        image.UiRectTransform.ZIndex.Set(zIndex);
    }
    LateUpdate();
    // Hung on the billboard's own node until the next placement, it must still go below the higher one.
    auto& late = MakeEntity<QVUiImage>(CLIENT_OWNER);
    late.SetName("C");
    late.UiRectTransform.ZIndex.Set(2);
    late.EnterWorld();
    late.SetParent(gui);
    // No late update runs after SetParent, so C must already stand between A with 1 and B with 3.
    // Children that belong to no entity are left out of the string.
    std::string order;
    for (Node* child : gui->BillBoardGui.Mask2D()->Children()) {
        if (const QVEntity* entity = GameObjectExtensions::GetQVEntity(child)) order += entity->Name();
    }
    EXPECT_EQ(order, "ACB");
}

TEST_F(BillboardTest, AWidgetOnABillboardTakesNoRotationOfItsOwn) {
    auto& image = Spawn<QVUiImage>(*gui);
    EXPECT_TRUE(QVBaseUi::IsBillboard(&image));
    EXPECT_FALSE(QVBaseUi::IsBillboard(part));
    EXPECT_FALSE(QVBaseUi::IsBillboard(nullptr));
    // Nor is it, or a layout object beside it, the plain screen interface that the game shows and hides.
    EXPECT_FALSE(QVBaseUi::IsNormalUIandLayout(&image));
    // The same layout class gives false under the image and true directly under the workspace, so
    // what it hangs on decides, not its class.
    EXPECT_FALSE(QVBaseUi::IsNormalUIandLayout(&Spawn<QVUiHorLayouts>(image)));
    EXPECT_FALSE(QVBaseUi::IsNormalUIandLayout(part));
    EXPECT_TRUE(QVBaseUi::IsNormalUIandLayout(&Spawn<QVUiHorLayouts>(Workspace(CLIENT_OWNER))));
    LateUpdate();
    // The rotation is read once the billboard has been placed, and no late update follows the
    // write, so the write itself must leave the node unturned.
    const Quaternion facing = image.GetGameObject()->Rotation();
    image.UiRectTransform.Rotation.Set(Quaternion::Euler(0, 0, 40));
    EXPECT_TRUE(Approximately(image.GetGameObject()->Rotation(), facing));
}

}  // namespace
}  // namespace qv::test
