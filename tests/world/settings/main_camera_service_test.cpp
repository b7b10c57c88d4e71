/*
 * Checks which camera entity carries the engine's main camera node and how a change of active
 * camera travels from server to client. The client tests first call BecomeClient, then spawn
 * QVCamera entities and read the outcome from the node's parent. The server test activates a
 * camera and reads the messages that a RoomWire captured for one player.
 */
#include "world/settings/main_camera_service.h"

#include "core/object_model/entity_manager.h"
#include "engine/render/camera.h"
#include "fixtures/parts/parts_test.h"
#include "fixtures/room/room_wire.h"
#include "net/room/messages/media_messages.h"
#include "support/frames.h"
#include "world/rendering/camera/camera.h"
#include "world/rendering/rendering_module.h"
#include "world/settings/settings_module.h"

namespace qv {
namespace {

class MainCamera : public test::PartsTest {
protected:
    MainCamera() {
        RegisterRenderingClasses();
        ConnectSettings();
    }

    /// Returns the node of the engine's camera.
    static Handle<Node> BecomeClient() {
        RunAs(ApplicationType::Client);
        QVEntityManager::SetCurSceneType(CLIENT_OWNER);
        Node& node = Node::Create("Main Camera");
        node.SetTag(std::string(render::Camera::kMainTag));
        node.AddComponent<render::Camera>();
        return node;
    }
};

TEST_F(MainCamera, ItPassesFromCameraToCameraAndOutlivesThemAll) {
    const Handle<Node> main = BecomeClient();
    QVCamera& first = Spawn<QVCamera>(Workspace(CLIENT_OWNER));
    QVCamera& second = Spawn<QVCamera>(Workspace(CLIENT_OWNER));
    // Spawning a second camera does not take the node away: the first one keeps it until it is
    // destroyed.
    EXPECT_EQ(main->Parent(), first.GetGameObject());

    first.Destroy();
    EXPECT_EQ(main->Parent(), second.GetGameObject());

    second.Destroy();
    test::StepFrames();
    // The test has destroyed both of its cameras, so the current one after these frames was made
    // by the code under test, and the node must hang under it.
    const CameraEntity* made = CoreFunction::GetCurrentCamera(CLIENT_OWNER);
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(main);
    EXPECT_EQ(main->Parent(), made->GetGameObject());

    QVEntityManager::ClearAllQVEntity();
    test::StepFrames();
    // The handle is true only while the node exists, so this shows that the node was not destroyed
    // along with the camera it was parented to.
    EXPECT_TRUE(main);
    EXPECT_TRUE(QVEntityManager::GetAllQVEntity(CLIENT_OWNER).empty());
}

TEST_F(MainCamera, AServerTellsItsClientsOfAChangeOnce) {
    test::RoomWire wire;
    wire.AddPlayer(1);
    Spawn<QVCamera>(Workspace());
    QVCamera& second = Spawn<QVCamera>(Workspace());
    QVGameMainCameraService::Instance().ActiveCamera(second);
    // Activating the camera that is already active must add nothing: two calls, one message.
    QVGameMainCameraService::Instance().ActiveCamera(second);

    const std::vector<test::SentMessage> sent = wire.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, MsgType::MsgTypeSC_ActiveCamera);
    EXPECT_EQ(sent[0].As<SCMsg_ActiveCamera>().Guid, second.GetGuid());
}

TEST_F(MainCamera, AClientFollowsItsServer) {
    const Handle<Node> main = BecomeClient();
    Spawn<QVCamera>(Workspace(CLIENT_OWNER));
    const QVCamera& second = Spawn<QVCamera>(Workspace(CLIENT_OWNER));
    // The camera spawned first holds the node by default, so only this message can move it to the
    // second.
    test::RoomWire::ToClient(MsgType::MsgTypeSC_ActiveCamera, SCMsg_ActiveCamera{second.GetGuid()});
    EXPECT_EQ(main->Parent(), second.GetGameObject());
}

}  // namespace
}  // namespace qv
