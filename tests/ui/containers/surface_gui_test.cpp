/*
 * Places surface GUIs on the faces of parts and checks where their widgets end up in the scene. A
 * GUI's node hangs below a face node, which hangs below one root on the node of the target, or of
 * the parent when no target is set. Changes of face, target, parent or part size take effect
 * within the call that makes them, so most checks follow without a frame step. A target that does
 * not exist yet is kept by the surface GUI service, separately for each world, until a part with
 * that GUID wakes.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/object_model/entity_manager.h"
#include "core/runtime/game_services.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widget_support.h"
#include "resources/store/game_resource_manager.h"
#include "ui/containers/surface_gui.h"
#include "ui/widgets/button.h"
#include "ui/widgets/text.h"
#include "ui/widgets/widget_test.h"
#include "world/parts/part.h"
#include "world/parts/parts_module.h"

namespace qv::test {
namespace {

/// A client with a (4, 2, 1) part in its workspace, to put surface GUIs on.
class SurfaceGuiTest : public WidgetTest {
protected:
    SurfaceGuiTest() {
        // The classes have to be registered before the first part is spawned below.
        RegisterPartClasses();
        ContainersModule().connect();
        part = &Spawn<QVPart>(Workspace(CLIENT_OWNER), "Sign");
        // Three different sides make a face with swapped axes show up as a wrong size.
        part->Transform.SetSize({4, 2, 1});
    }

    /// The number of face roots on a part's node that are not being destroyed.
    static int Roots(const QVSceneInfo& placed) {
        int count = 0;
        // Only direct children count, and a root already marked for destruction can still be among
        // them, so it is passed over.
        for (const Node* child : placed.GetGameObject()->Children())
            count += !child->IsDestroyed() && child->Name() == "SurfaceGuiRoot";
        return count;
    }

    QVPart* part;
};

TEST_F(SurfaceGuiTest, EachFaceLiesJustOffThePartAndReadsFromOutside) {
    auto& gui = Spawn<QVSurfaceGui>(*part);
    ASSERT_TRUE(gui.IsActive);
    struct Case {
        SurfaceType type;
        const char* name;
        Vector3 centre;
        Vector2 size;
    };
    // Each centre is half the part's side plus 0.0015: the front lies at 1 / 2 + 0.0015 = 0.5015
    // and the left at 4 / 2 + 0.0015 = 2.0015. Sizes are a thousand per unit, so the left face, 1
    // deep and 2 high, is 1000 by 2000.
    for (const Case& face : {Case{SurfaceType::Front, "face_Front", {0, 0, 0.5015f}, {4000, 2000}},
                             Case{SurfaceType::Back, "face_Back", {0, 0, -0.5015f}, {4000, 2000}},
                             Case{SurfaceType::Left, "face_Left", {-2.0015f, 0, 0}, {1000, 2000}},
                             Case{SurfaceType::Top, "face_Top", {0, 1.0015f, 0}, {4000, 1000}},
                             Case{SurfaceType::Bottom, "face_Bottom", {0, -1.0015f, 0}, {4000, 1000}}}) {
        SCOPED_TRACE(face.name);
        gui.SurfaceGui.SurfaceGuiType.Set(static_cast<int32_t>(face.type));
        const Node* node = gui.GetGameObject();
        ASSERT_TRUE(node->Parent());
        const Node& on = *node->Parent();
        EXPECT_EQ(on.Name(), face.name);
        EXPECT_LT((on.LocalPosition() - face.centre).Magnitude(), 1e-5f);
        // The scale undoes the thousandfold size: 4000 * 0.001 is the part's width of 4.
        EXPECT_NEAR(on.LocalScale().x, 0.001f, 1e-7f);
        EXPECT_EQ(ui::RectTransform::Of(on)->SizeDelta(), face.size);
        EXPECT_EQ(ui::RectTransform::Of(*node)->SizeDelta(), face.size);
        // A world canvas reads from its -z side, which must look away from the part.
        const Vector3 reader = on.TransformDirection({0, 0, -1});
        // The direction towards the reader and the one from the part's middle to the face must
        // agree, which gives a dot product close to 1.
        EXPECT_GT(Vector3::Dot(reader, face.centre.Normalized()), 0.999f);
    }
    // Five changes of face have not left extra roots behind.
    EXPECT_EQ(Roots(*part), 1);
}

TEST_F(SurfaceGuiTest, StraightInTheWorkspaceItLiesOnTheWorkspacesUnitBox) {
    QVEntity& workspace = Workspace(CLIENT_OWNER);
    auto& gui = Spawn<QVSurfaceGui>(workspace);
    ASSERT_TRUE(gui.IsActive);
    EXPECT_EQ(Roots(*workspace.As<QVSceneInfo>()), 1);
    const Node& face = *gui.GetGameObject()->Parent();
    EXPECT_EQ(face.Name(), "face_Front");
    // A box of side 1 gives a face of 1000 by 1000, half a unit plus the same small gap from the
    // origin.
    EXPECT_EQ(ui::RectTransform::Of(face)->SizeDelta(), (Vector2{1000, 1000}));
    EXPECT_LT((face.Position() - Vector3{0, 0, 0.5015f}).Magnitude(), 1e-5f);
}

TEST_F(SurfaceGuiTest, ATypeThatNamesNoFaceIsKeptAndLeavesTheWidgetsWhereTheyAre) {
    auto& gui = Spawn<QVSurfaceGui>(*part);
    // The top is chosen because new GUIs start on the front: falling back to the default would
    // then be noticed.
    gui.SurfaceGui.SurfaceGuiType.Set(static_cast<int32_t>(SurfaceType::Top));
    for (const int32_t outside : {6, -1, 1000}) {
        gui.SetValueForLua(SurfaceGuiComponentIndex, 0, outside);
        EXPECT_EQ(gui.SurfaceGui.SurfaceGuiType(), outside);
        EXPECT_EQ(gui.GetGameObject()->Parent()->Name(), "face_Top");
    }
    gui.SetValueForLua(SurfaceGuiComponentIndex, 4, int32_t{500});
    // The punch distance, unlike the type, is held to a limit: 500 is stored as 100.
    EXPECT_EQ(gui.SurfaceGui.PunchDistance(), 100);
}

TEST_F(SurfaceGuiTest, TargetAndParentChangesLeaveOneRootAndTheWidgetsOnIt) {
    auto& gui = Spawn<QVSurfaceGui>(*part);
    QVPart& other = Spawn<QVPart>(Workspace(CLIENT_OWNER));
    gui.SurfaceGui.TargetObject.Set(other.GetGuid());
    EXPECT_EQ(Roots(*part), 0);
    EXPECT_EQ(Roots(other), 1);
    // A target of -1 means none, so the GUI returns to the part it is a child of.
    gui.SurfaceGui.TargetObject.Set(-1);
    EXPECT_EQ(Roots(*part), 1);
    EXPECT_EQ(Roots(other), 0);
    EXPECT_EQ(gui.GetGameObject()->Parent()->Parent(), gui.SurfaceGui.Root());
    // With no target set, the root follows the parent.
    gui.SetParent(&other);
    EXPECT_EQ(Roots(*part), 0);
    EXPECT_EQ(Roots(other), 1);
}

TEST_F(SurfaceGuiTest, EveryGuiWaitingForALaterPartOfItsWorldAttachesWhenItWakes) {
    // The part that they name is made in the client world with a GUID that nothing has yet.
    const int32_t later = 777001;
    auto& first = Spawn<QVSurfaceGui>(*part);
    auto& second = Spawn<QVSurfaceGui>(*part);
    auto& gone = Spawn<QVSurfaceGui>(*part);
    for (QVSurfaceGui* gui : {&first, &second, &gone}) gui->SurfaceGui.TargetObject.Set(later);
    // All three wait under the same GUID, so the service has to keep a list for it and not a
    // single entry.
    EXPECT_EQ(SurfaceGuiService::Instance().WaitingFor(CLIENT_OWNER, later), 3);
    EXPECT_EQ(first.SurfaceGui.Root()->Parent(), part->GetGameObject()) << "meanwhile on the parent";
    gone.Destroy();

    // A part of that GUID in the server's world is another object.
    QVPart& elsewhere = MakeEntity<QVPart>(SERVER_OWNER);
    // The GUID is set before the part enters the world, so it enters under the number the GUIs are
    // waiting for.
    elsewhere.Guid.Guid.Set(later);
    elsewhere.EnterWorld();
    elsewhere.SetParent(&Workspace());
    // The count is still 3 although `gone` has been destroyed: its entry stays until the target
    // wakes.
    EXPECT_EQ(SurfaceGuiService::Instance().WaitingFor(CLIENT_OWNER, later), 3);

    QVPart& target = MakeEntity<QVPart>(CLIENT_OWNER);
    target.Guid.Guid.Set(later);
    target.EnterWorld();
    target.SetParent(&Workspace(CLIENT_OWNER));
    EXPECT_EQ(SurfaceGuiService::Instance().WaitingFor(CLIENT_OWNER, later), 0);
    // Three entries are cleared but two roots appear, as the destroyed GUI is skipped.
    EXPECT_EQ(Roots(target), 2);
    EXPECT_EQ(Roots(*part), 0);
    EXPECT_EQ(first.SurfaceGui.Root()->Parent(), target.GetGameObject());
}

TEST_F(SurfaceGuiTest, APartRefitsItsGuisWhenResizedAndLetsThemGoWhenItSleeps) {
    auto& gui = Spawn<QVSurfaceGui>(*part);
    // The parent is already this part. Naming it as the target too gives the stored GUID that must
    // be reset at the end.
    gui.SurfaceGui.TargetObject.Set(part->GetGuid());
    part->Transform.SetSize({6, 3, 1});
    const Node& face = *gui.GetGameObject()->Parent();
    EXPECT_EQ(face.Name(), "face_Front");
    // The new size of 6 by 3 gives 6000 by 3000, with no frame in between, so resizing the part
    // refits its GUIs directly.
    EXPECT_EQ(ui::RectTransform::Of(face)->SizeDelta(), (Vector2{6000, 3000}));
    EXPECT_EQ(ui::RectTransform::Of(*gui.GetGameObject())->SizeDelta(), (Vector2{6000, 3000}));
    EXPECT_EQ(gui.SurfaceGui.TargetObject(), part->GetGuid());

    part->SetParent(&Root(FrameWorkType::CommonStorage, CLIENT_OWNER));
    EXPECT_FALSE(part->IsActive);
    // A sleeping part resets the target of the GUIs that name it, so they do not keep pointing at
    // it.
    EXPECT_EQ(gui.SurfaceGui.TargetObject(), -1);
}

TEST_F(SurfaceGuiTest, AButtonOnAFaceTakesOnlyClicksOfAnAvatarWithinPunchDistance) {
    // The camera looks at the front face from 5 units away; the face covers the screen's middle.
    Node& eye = Node::Create("Eye");
    eye.SetTag(std::string(render::Camera::kMainTag));
    eye.AddComponent<render::Camera>();
    // Turned half round about the y axis at z = 5, the camera looks along -z at the front face,
    // which lies at z = 0.5015.
    eye.SetPositionAndRotation({0, 0, 5}, Quaternion::Euler(0, 180, 0));
    auto& gui = Spawn<QVSurfaceGui>(*part);
    auto& button = Spawn<QVUiButton>(gui, "Press");
    // At a thousandth of a unit each, the button is 2 by 1 units in the middle of the face, under
    // the click at the centre of the screen.
    button.UiRectTransform.SizeDelta.Set({2000, 1000});
    EXPECT_EQ(button.GetGameObject()->GetComponent<ui::Image>()->GetMaterial(),
              GameResourceManager::Instance().SurfaceGuiMaterial());
    // An outline gives way in the world as well.
    auto& label = Spawn<QVUiText>(gui, "Label");
    label.UiText.TextOutline.Set(TextOutLine::Red);
    EXPECT_EQ(label.UiText.Bound()->GetMaterial(), GameResourceManager::Instance().SurfaceGuiMaterial());
    QVPart& avatar = Spawn<QVPart>(Workspace(CLIENT_OWNER), "Walker");
    QVGameMainPlayerService::sharedInstance().EntityGuid = avatar.GetGuid();
    EXPECT_EQ(
        RunOnClient(fmt::format("World.Find({}).Clicked:Connect(function() print('pressed') end)", button.GetGuid())),
        "");

    // The punch distance keeps its default here: an avatar at z = 3 is too far away, one at z =
    // 0.5 is near enough.
    avatar.Transform.SetPosition({0, 0, 3});
    Click({200, 150});
    EXPECT_EQ(Output(), "");
    avatar.Transform.SetPosition({0, 0, 0.5f});
    Click({200, 150});
    // Reading the output empties it, so each check sees what its own click printed.
    EXPECT_EQ(Output(), "pressed");
    // The avatar still stands within reach, so the missing GUID alone has to stop this click.
    QVGameMainPlayerService::sharedInstance().EntityGuid = 0;
    Click({200, 150});
    EXPECT_EQ(Output(), "") << "without an avatar nobody stands near";
    // The service is shared between tests, so its state is cleared before leaving.
    QVGameMainPlayerService::sharedInstance().Reset();
}

}  // namespace
}  // namespace qv::test
