/*
 * Checks how a camera put under the client's StarterPlayers root becomes a starter camera that
 * keeps its settings, and how those settings reach other cameras. Frames are stepped after the
 * camera is put there and before the outcome is read. The settings then go to the replacement of a
 * destroyed workspace camera, or straight to a camera through CloneCameraProperties.
 */
#include "world/rendering/camera/starter_camera.h"
#include "characters/players/players_module.h"
#include "core/object_model/entity_manager.h"
#include "engine/render/camera.h"
#include "fixtures/avatar/avatar_test.h"
#include "support/frames.h"
#include "world/rendering/camera/camera.h"
#include "world/rendering/rendering_module.h"
#include "world/settings/main_camera_service.h"
#include "world/settings/settings_module.h"

namespace qv::test {
namespace {

/// A client that shows its own world.
class StarterCameraTest : public AvatarTest {
protected:
    StarterCameraTest() {
        RegisterPlayerClasses();
        RegisterRenderingClasses();
        ConnectSettings();
        RunAs(ApplicationType::Client);
        QVEntityManager::SetCurSceneType(CLIENT_OWNER);
        Node& main = Node::Create("Main Camera");
        main.SetTag(std::string(render::Camera::kMainTag));
        main.AddComponent<render::Camera>();
    }

    // The field of view is set before the camera gets its parent, so it is there to be taken over.
    // A camera put under the starter root is gone after the next frames, so a caller that looks at
    // it later needs a Handle, not this reference.
    static QVCamera& AddCamera(const QVEntity& parent, float fieldOfView) {
        QVCamera& camera = MakeEntity<QVCamera>(CLIENT_OWNER);
        camera.Camera.FieldOfView.Set(fieldOfView);
        camera.EnterWorld();
        camera.SetParent(&parent);
        return camera;
    }

    // Skips starter cameras that are destroyed but still listed among the children.
    static std::vector<QVStarterCamera*> StarterCameras() {
        std::vector<QVStarterCamera*> found;
        for (QVEntity* child : Root(FrameWorkType::StarterPlayers, CLIENT_OWNER).GetChildren()) {
            if (auto* starter = child->As<QVStarterCamera>(); starter && !starter->IsDestroyed())
                found.push_back(starter);
        }
        return found;
    }
};

TEST_F(StarterCameraTest, ACameraMovedUnderTheStarterPlayersSetsUpTheCameraThatReplacesALostOne) {
    const QVEntity& starters = Root(FrameWorkType::StarterPlayers, CLIENT_OWNER);
    // The handles turn false once their cameras are gone. The differing values, 30 and 90, tell
    // which camera left its settings.
    const Handle<QVCamera> first = AddCamera(starters, 30);
    const Handle<QVCamera> second = AddCamera(starters, 90);
    StepFrames();
    // Each camera put there goes; the first leaves its settings, with a near far plane.
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    ASSERT_EQ(StarterCameras().size(), 1u);
    EXPECT_EQ(StarterCameras()[0]->Camera.FieldOfView(), 30);
    EXPECT_EQ(StarterCameras()[0]->Camera.FarClipPlane(), 64);

    const QVPart& followed = AddFloor(CLIENT_OWNER);
    // The lost camera has a field of view of 50 and the starter camera 30. The replacement shows
    // 30 but follows the same part, so it takes its settings from the starter camera and its
    // subject from the lost one.
    QVCamera& lost = AddCamera(Workspace(CLIENT_OWNER), 50);
    lost.Camera.Subject.Set(followed.GetGuid());
    lost.Destroy();
    StepFrames();
    const auto* made = dynamic_cast<const QVCamera*>(CoreFunction::GetCurrentCamera(CLIENT_OWNER));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Camera.FieldOfView(), 30);
    EXPECT_EQ(made->Camera.FarClipPlane(), 64);
    EXPECT_EQ(made->Camera.Subject(), followed.GetGuid());
}

TEST_F(StarterCameraTest, EachWorldAsksAfterItsOwnStarterCamera) {
    // The answer is true while the world has no starter camera and turns false once it has one.
    EXPECT_TRUE(QVStarterCamera::CheckStarterCameraExist(CLIENT_OWNER));
    AddCamera(Root(FrameWorkType::StarterPlayers, CLIENT_OWNER), 30);
    StepFrames();
    EXPECT_FALSE(QVStarterCamera::CheckStarterCameraExist(CLIENT_OWNER));
    EXPECT_TRUE(QVStarterCamera::CheckStarterCameraExist(SERVER_OWNER));

    QVCamera& client = MakeEntity<QVCamera>(CLIENT_OWNER);
    QVCamera& server = MakeEntity<QVCamera>(SERVER_OWNER);
    // Both cameras start at 70, so a copy shows as a change: the client's drops to 30 and the
    // server's stays.
    for (QVCamera* camera : {&client, &server}) camera->Camera.FieldOfView.Set(70);
    QVStarterCamera::CloneCameraProperties(client.Camera);
    QVStarterCamera::CloneCameraProperties(server.Camera);
    EXPECT_EQ(client.Camera.FieldOfView(), 30);
    EXPECT_EQ(client.Camera.FarClipPlane(), 64);
    // The server world has no starter camera of its own, and takes nothing from the client's.
    EXPECT_EQ(server.Camera.FieldOfView(), 70);
}

}  // namespace
}  // namespace qv::test
