/*
 * Drives the game camera frame by frame and compares where the engine's main camera ends up with
 * hand-computed positions. The fixture builds a client world with a tagged main camera, a game
 * camera made active in the main camera service, and a unit part at the origin as its subject.
 * Tests change the camera's settings, call Frame and read the result, since following, occlusion
 * and fading take effect during a frame. Others cover stored records, render textures that borrow
 * a second camera, and the free look script, which runs without the fixture.
 */
#include "world/rendering/camera/camera.h"

#include <tuple>

#include "core/object_model/entity_manager.h"
#include "core/runtime/app_service.h"
#include "engine/input/inject.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "fixtures/parts/parts_test.h"
#include "support/frames.h"
#include "world/rendering/camera/camera_script.h"
#include "world/rendering/camera/render_texture.h"
#include "world/rendering/rendering_module.h"
#include "world/settings/main_camera_service.h"

namespace qv {
namespace {

using test::IsAt;

class CameraTest : public test::PartsTest {
protected:
    CameraTest() {
        RegisterRenderingClasses();
        QVAppService::sharedInstance().AppType = ApplicationType::Client;
        // The application type and the current scene are settled before the camera is spawned, so
        // that it wakes in the client's world.
        QVEntityManager::SetCurSceneType(CLIENT_OWNER);
        Node& node = Node::Create("Main Camera");
        node.SetTag(std::string(render::Camera::kMainTag));
        main = node.AddComponent<render::Camera>();

        camera = Spawn<QVCamera>(Workspace(CLIENT_OWNER));
        QVGameMainCameraService::Instance().ActiveCamera(*camera);
        // A unit part at the origin, seen with no pitch or yaw, leaves the camera five units
        // behind it at z = -5.
        camera->Camera.Subject.Set(Add({0, 0, 0}, Vector3::One()).GetGuid());
        camera->Camera.SetPitch(0);
        camera->Camera.Yaw.Set(0);
    }
    // The service outlives the test, so it has to let go of the camera before the base class tears
    // the world down.
    void TearDown() override {
        QVGameMainCameraService::Instance().ClearCameraState();
        PartsTest::TearDown();
    }

    static QVPart& Add(Vector3 position, Vector3 size) {
        return AddPart(position, size, true, &Workspace(CLIENT_OWNER));
    }
    // Fills z from -3 to -2, between the subject at the origin and the camera at z = -5, and is
    // wide and high enough to cover the whole view.
    static QVPart& AddWall() { return Add({0, 0, -2.5f}, {20, 20, 1}); }

    // Steps the engine first and then sends the final update to the client world. The step of 0.05
    // seconds enters the expected glide below, so changing it changes that number.
    static void Frame() {
        FrameLoop::Step(0.05);
        QVEventService::SendIn(CLIENT_OWNER, EventTypeFinalUpdate);
    }

    Handle<render::Camera> main;
    Handle<QVCamera> camera;
};

TEST_F(CameraTest, TheMainCameraFollowsTheSubjectUntilThatIsGone) {
    camera->Camera.SetPitch(40);
    // 400 degrees is the same as 40. With a distance of 5 and a pitch of 40 the height is 5 sin 40
    // = 3.214, and the 3.830 left on the ground splits into x = -2.462 and z = -2.934.
    camera->Camera.Yaw.Set(400);
    Frame();
    EXPECT_THAT(main->GetNode().Position(), IsAt(-2.462f, 3.214f, -2.934f));
    // The engine's camera gets twice the component's own default of 128.
    EXPECT_EQ(main->farClip, 256);

    camera->Resolve(camera->Camera.Subject())->Destroy();
    Frame();
    // -1 stands for no subject; the frame after the destruction clears the stale guid.
    EXPECT_EQ(camera->Camera.Subject(), -1);
}

TEST_F(CameraTest, ItJumpsInFrontOfAWallAndGlidesBackOut) {
    camera->Camera.Occlusion.Set(true);
    QVPart& wall = AddWall();
    Frame();
    const float pulledIn = camera->Camera.GetRealtimeDistance();
    // The wall's face is 2 units from the subject and the camera stops about 0.1 short of it, all
    // within one frame.
    EXPECT_NEAR(pulledIn, 1.9f, 0.06f);

    wall.Destroy();
    Frame();
    // Going out it covers 8 * 0.05 = 0.4 of the remaining way in a frame: from 1.9 towards 5 that
    // is about 3.14.
    EXPECT_NEAR(camera->Camera.GetRealtimeDistance(), Lerp(pulledIn, 5, 8 * 0.05f), 1e-3f);
}

TEST_F(CameraTest, TheBlockDistanceTellsHowFarAWallPullsTheCameraIn) {
    const int32_t guid = camera->GetGuid();
    Frame();
    EXPECT_NEAR(CoreFunction::GetCameraBlockDistance(guid, CLIENT_OWNER), 0, 0.01f);
    camera->Camera.Occlusion.Set(true);
    AddWall();
    Frame();
    EXPECT_NEAR(CoreFunction::GetCameraBlockDistance(guid, CLIENT_OWNER), 5 - camera->Camera.GetRealtimeDistance(),
                0.01f);
    // What is no camera, or no camera of that world, is never pulled in.
    EXPECT_EQ(CoreFunction::GetCameraBlockDistance(camera->Camera.Subject(), CLIENT_OWNER), 0);
    EXPECT_EQ(CoreFunction::GetCameraBlockDistance(guid, SERVER_OWNER), 0);

    // The helper beneath: the set distance less the given one, within 0 and the set distance.
    for (const auto& [distance, given, expected] :
         {std::tuple{3.0f, 5.0f, 0.0f}, {8.0f, 5.0f, 3.0f}, {8.0f, -1.0f, 8.0f}}) {
        camera->Camera.SetDistance(distance);
        EXPECT_FLOAT_EQ(CoreFunction::GetLargerstBlockDistance(camera.Get(), {}, {}, given), expected) << distance;
    }
    const QVEntity* part = camera->Resolve(camera->Camera.Subject());
    // For a part or null there is no set distance to subtract from, and the given 5 comes back as
    // it is.
    EXPECT_FLOAT_EQ(CoreFunction::GetLargerstBlockDistance(part, {}, {}, 5), 5);
    EXPECT_FLOAT_EQ(CoreFunction::GetLargerstBlockDistance(nullptr, {}, {}, 5), 5);
}

TEST_F(CameraTest, AFadedWallGetsItsOwnLookBackWhateverTheFactorWas) {
    QVPart& wall = AddWall();
    // The wall has a factor of its own before it is faded, which the camera must remember and give
    // back.
    wall.Material.LocalTransparencyFactor.Set(0.8f);
    camera->Camera.Transparency.Set(0);
    Frame();
    EXPECT_EQ(wall.Material.LocalTransparencyFactor(), 0);

    camera->Camera.Transparency.Set(0.5f);
    // Puts the camera on the far side of the subject, so the wall no longer stands between them.
    // The factor has become 0.5 meanwhile, and neither that nor the 0 applied earlier may remain
    // on the wall.
    camera->Camera.Yaw.Set(180);
    Frame();
    EXPECT_EQ(wall.Material.LocalTransparencyFactor(), 0.8f);
}

TEST_F(CameraTest, LimitsDragTheirValuesAlongAndAStoredSetComesBackUnchanged) {
    QVCameraComponent& view = camera->Camera;
    // A minimum above both the distance and the maximum raises the two of them to 120.
    view.SetMinZoomDistance(120);
    EXPECT_EQ(std::pair(view.Distance(), view.MaxZoomDistance()), std::pair(120.0f, 120.0f));
    view.SetMaxZoomDistance(200);
    view.SetDistance(150);
    view.SetMaxPitchDistance(120);
    view.SetPitch(170);
    // A NaN compares false with any limit, so a plain clamp could let it through; the pitch has to
    // stay at the 120 to which 170 was cut.
    view.SetPitch(std::nanf(""));

    const QVCameraComponent& loaded = Reloaded(*camera).Camera;
    // 150 lies above the maximum that a new camera starts with, so loading must not cut it against
    // that default before the stored 200 is in place.
    EXPECT_EQ(loaded.Distance(), 150);
    EXPECT_EQ(loaded.Pitch(), 120);
}

// A record of the first version holds the engine's far clip, twice ours; the editor halves such a camera's once more.
TEST_F(CameraTest, AFirstVersionRecordsFarClipIsHalvedAndTheEditorHalvesItAgainButNotANewOnes) {
    struct Case {
        ApplicationType type;
        bool stored;
        float farClip;
    };
    // A stored 128 is halved to 64, and to 32 in the editor. Without a stored value the default of
    // 128 is not halved on the client, and the editor's own halving makes it 64.
    for (const Case& each : {Case{ApplicationType::Studio, true, 32}, Case{ApplicationType::Client, true, 64},
                             Case{ApplicationType::Studio, false, 64}, Case{ApplicationType::Client, false, 128}}) {
        QVAppService::sharedInstance().AppType = ApplicationType::Client;
        auto& older = Spawn<QVCamera>(Workspace(CLIENT_OWNER));
        if (each.stored) {
            // Goes by way of 100 because 128 is the default: writing that alone would change
            // nothing.
            older.Camera.FarClipPlane.Set(100);
            older.Camera.FarClipPlane.Set(128);
        }
        older.EntityVersion = 1;
        QVAppService::sharedInstance().AppType = each.type;
        EXPECT_EQ(Reloaded(older, CLIENT_OWNER).Camera.FarClipPlane(), each.farClip)
            << (each.type == ApplicationType::Studio ? "editor" : "client") << (each.stored ? ", stored" : "");
    }
    // One made in the editor is of today.
    QVAppService::sharedInstance().AppType = ApplicationType::Studio;
    EXPECT_EQ(Spawn<QVCamera>(Workspace(CLIENT_OWNER)).Camera.FarClipPlane(), 128);
    QVAppService::sharedInstance().AppType = ApplicationType::Client;
}

TEST_F(CameraTest, ARenderTextureShowsOnItsParentWhileItIsBound) {
    auto& watcher = Spawn<QVCamera>(Workspace(CLIENT_OWNER));
    QVPart& screen = Add({0, 0, 5}, Vector3::One());
    // Kept to show that unbinding gives back this very material and not a copy of it.
    const render::MaterialPtr own = screen.MeshRender.Renderer()->GetMaterial();
    auto& picture = Spawn<QVRenderTexture>(screen);

    // Binding takes effect at once, without a frame: the watcher gets a second camera whose target
    // is the texture on the screen.
    picture.Texture.TargetCamera.Set(watcher.GetGuid());
    ASSERT_NE(watcher.GetSecondaryCamera(), nullptr);
    const render::TexturePtr target = watcher.GetSecondaryCamera()->target;
    EXPECT_EQ(screen.MeshRender.Renderer()->GetMaterial()->GetTexture(render::kBaseMap), target);
    // Asking again returns the texture in use instead of making another.
    EXPECT_EQ(watcher.GenRenderTexture(), target);

    picture.Texture.TargetCamera.Set(-1);
    EXPECT_EQ(screen.MeshRender.Renderer()->GetMaterial(), own);
    EXPECT_EQ(watcher.GetSecondaryCamera(), nullptr);
    // The next camera that draws into a texture takes over the released one.
    EXPECT_EQ(Spawn<QVCamera>(Workspace(CLIENT_OWNER)).GenRenderTexture(), target);
    // The server's world draws nothing.
    EXPECT_EQ(Spawn<QVCamera>(Workspace(SERVER_OWNER)).GenRenderTexture(), nullptr);
}

// Has no fixture to clean up after it, so it releases the injected input and destroys its node
// itself.
TEST(FreeLook, TurnsAndFliesOnlyWhileTheRightButtonIsHeldAndStopsAtTheLookLimits) {
    Node& node = Node::Create("Free look");
    node.AddComponent<CameraScript>();
    test::StepFrames();
    input::inject::Press(input::KeyCode::W);
    input::inject::MouseTo({0, 0});
    // The first position only sets a start; this one makes a large move that must have no effect
    // while the button is up.
    input::inject::MouseTo({300, 5000});
    test::StepFrames(3);
    EXPECT_EQ(node.Position(), Vector3::Zero()) << "neither moving nor turning without the button";
    EXPECT_EQ(node.LocalEulerAngles(), Vector3::Zero());

    input::inject::Press(input::KeyCode::Mouse1);
    input::inject::MouseTo({600, 10000});
    test::StepFrames();
    // Euler angles may come back as 300 for -60, and DeltaAngle brings them into the range around
    // zero. The sign is left open here, and the opposite push below must give the other one.
    const float first = DeltaAngle(0, node.LocalEulerAngles().x);
    EXPECT_FLOAT_EQ(std::abs(first), 60) << "a long push of the mouse stops at the limit";
    EXPECT_NEAR(DeltaAngle(0, node.LocalEulerAngles().z), 0, 1e-3f) << "no roll";
    EXPECT_NE(DeltaAngle(0, node.LocalEulerAngles().y), 0);
    input::inject::MouseTo({600, -10000});
    test::StepFrames();
    EXPECT_FLOAT_EQ(DeltaAngle(0, node.LocalEulerAngles().x), -first) << "and the other way at the other";

    const Vector3 before = node.Position();
    test::StepFrames(2);
    // The mouse rests during these two frames, so the direction read afterwards is also the one
    // flown along. W has been held since the start.
    const Vector3 ahead = node.Rotation() * Vector3::Forward();
    EXPECT_GT(Vector3::Dot(node.Position() - before, ahead), 0) << "W flies along the view";
    input::inject::ReleaseAll();
    test::StepFrames();
    node.DestroyImmediate();
}

}  // namespace
}  // namespace qv
