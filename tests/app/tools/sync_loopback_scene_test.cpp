/*
 * Opens a scene that drops boxes in a server world and follows their twins in a client world, both
 * in this one process. The fixture connects the physics sync and lays a floor in each workspace
 * before a test opens the scene, by the options button or by Open. Owner ids tell the two worlds
 * apart, and a shared guid ties a twin to its box. The sync and the layer settings outlive a test,
 * so the destructor puts them back.
 */
#include "app/tools/sync_loopback/sync_loopback_scene.h"

#include <gmock/gmock.h>

#include "app/tools/debug_console/options_page.h"
#include "engine/input/inject.h"
#include "engine/physics/settings.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "fixtures/avatar/avatar_test.h"
#include "online/sync/physics/physics_sync.h"
#include "online/sync/physics/sync_context.h"
#include "world/parts/part.h"
#include "world/rendering/camera/camera_script.h"

namespace qv {
namespace {

class SyncLoopbackSceneTest : public test::AvatarTest {
protected:
    SyncLoopbackSceneTest() {
        ConnectPhysicsSync();
        for (const int32_t owner : {SERVER_OWNER, CLIENT_OWNER}) AddFloor(owner);
    }

    ~SyncLoopbackSceneTest() override {
        physics::SetLayersCollide(SyncLoopbackScene::kBoxLayer, SyncLoopbackScene::kTwinLayer, true);
        PhysicsSync::Get().Reset();
    }

    // Looks at the direct children of the workspace only. The result keeps their order, which the
    // test below relies on when it pairs boxes with twins by index.
    static std::vector<QVPart*> Boxes(int32_t owner) {
        std::vector<QVPart*> boxes;
        for (QVEntity* child : Workspace(owner).GetChildren()) {
            if (auto* part = dynamic_cast<QVPart*>(child); part && part->Name() == "SyncLoopbackBox") {
                boxes.push_back(part);
            }
        }
        return boxes;
    }
};

// The options page's button drops boxes in the server world and their twins in the client world, each twin the
// guest's copy of its box: through the simulated network it comes over to where its box lies.
TEST_F(SyncLoopbackSceneTest, TheOptionsButtonDropsBoxesWhoseTwinsComeOverToThem) {
    // Registering twice must leave a single entry, which the count below checks.
    SyncLoopbackScene::RegisterOption();
    SyncLoopbackScene::RegisterOption();
    const auto button = std::ranges::find(DebugOptionList(), "PhysicsSyncLoopback", &DebugOption::name);
    ASSERT_NE(button, DebugOptionList().end());
    EXPECT_EQ(std::ranges::count(DebugOptionList(), "PhysicsSyncLoopback", &DebugOption::name), 1);
    button->act();
    // The list is shared by the whole program, so the entry is taken out again. This ends the life
    // of the iterator button, which must not be used after it.
    DebugOptionList().clear();

    ASSERT_NE(PhysicsSync::Get().Loopback(), nullptr);
    const std::vector<QVPart*> boxes = Boxes(SERVER_OWNER);
    const std::vector<QVPart*> twins = Boxes(CLIENT_OWNER);
    ASSERT_EQ(boxes.size(), size_t{SyncLoopbackScene::kBoxes});
    ASSERT_EQ(twins.size(), boxes.size());
    const PySyncContext& guest = *PhysicsSync::Get().ContextOf(CLIENT_OWNER);
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(twins[i]->GetGuid(), boxes[i]->GetGuid());
        EXPECT_NE(guest.Find(twins[i]->GetGuid()), nullptr);
    }
    // Together means within 0.5 along x and along z for each pair. Height is not compared.
    const auto together = [&] {
        for (size_t i = 0; i < boxes.size(); ++i) {
            const Vector3 box = boxes[i]->GetGameObject()->Position();
            const Vector3 twin = twins[i]->GetGameObject()->Position();
            if (std::abs(box.z - twin.z) > 0.5f || std::abs(box.x - twin.x) > 0.5f) return false;
        }
        return true;
    };
    // The twins have to start apart, or the wait below would end at once and show nothing.
    EXPECT_FALSE(together());
    EXPECT_TRUE(test::StepUntil(together));
}

// The boxes are seen through a camera of the scene's own, which flies forward while the right button is held.
TEST_F(SyncLoopbackSceneTest, ItShowsTheBoxesThroughAFreeLookCamera) {
    SyncLoopbackScene::Open();
    SyncLoopbackScene::Open();
    Node* camera = Scene::FindNode(SyncLoopbackScene::kCameraName);
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(camera->GetComponent<render::Camera>(), nullptr);
    ASSERT_NE(camera->GetComponent<CameraScript>(), nullptr);

    // The position is read after a frame, so that a placement made in the camera's first frame is
    // not taken for flight.
    test::StepFrames();
    const Vector3 before = camera->Position();
    input::inject::Press(input::KeyCode::W);
    test::StepFrames(3);
    EXPECT_EQ(camera->Position(), before) << "without the right button";
    // W is still held from above, so the right button is the only thing that differs between the
    // two checks.
    input::inject::Press(input::KeyCode::Mouse1);
    test::StepFrames(3);
    EXPECT_GT(camera->Position().z, before.z);
    input::inject::ReleaseAll();
}

TEST_F(SyncLoopbackSceneTest, ItDoesNotRunBesideARoom) {
    PhysicsSync::Get().StartHost();
    // The refusal comes back as text, and it must come before anything is set up: no loopback and
    // no boxes are left behind.
    EXPECT_EQ(SyncLoopbackScene::Open(), "the physics sync loopback does not run beside a room");
    EXPECT_EQ(PhysicsSync::Get().Loopback(), nullptr);
    EXPECT_THAT(Boxes(SERVER_OWNER), testing::IsEmpty());
}

}  // namespace
}  // namespace qv
