/*
 * Takes pictures of an avatar's head and of the whole avatar, and checks that the map's light and
 * the temporary camera are put right however a shot ends. The avatar is one cube and an empty head
 * node; the static callbacks OnFinish and OnFinish2 collect the pictures in heads and wholes. A
 * shot starts through SearchImage or the dressing room's flag, and the frames are then stepped
 * until its pictures arrive. The light is changed as soon as SearchImage returns, so a test notes
 * or sets the map's light before that call.
 */
#include "app/tools/avatar_shot/take_avatar_shot.h"

#include <gmock/gmock.h>

#include "app/import/object_to_texture.h"
#include "characters/dressing/human_change_cloth.h"
#include "core/runtime/app_service.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/settings.h"
#include "engine/render/shader.h"
#include "engine/render/shapes.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "fixtures/render/stage.h"
#include "support/engine_test.h"
#include "support/frames.h"

namespace qv {
namespace {

class TakeAvatarShotTest : public test::EngineTest {
protected:
    TakeAvatarShotTest() {
        // The tests that wait for a whole-avatar picture need a client, as it is not taken
        // elsewhere.
        QVAppService::sharedInstance().AppType = ApplicationType::Client;
        body.SetPosition({0, 1, 3});
        body.SetLocalScale({0.6f, 2, 0.4f});
        body.AddComponent<render::MeshRenderer>(std::make_shared<render::Mesh>(render::MakeCube()),
                                                std::make_shared<render::Material>(render::kLitShader));
        head.SetPosition({0, 1.9f, 3});
        TakeAvatarShot::OnFinish = [this](render::TexturePtr picture) { heads.push_back(std::move(picture)); };
        TakeAvatarShot::OnFinish2 = [this](render::TexturePtr picture) { wholes.push_back(std::move(picture)); };
    }
    ~TakeAvatarShotTest() override {
        // Both callbacks hold this fixture's address and are static, so leaving them set would let
        // a later shot write into a fixture that is gone.
        TakeAvatarShot::OnFinish = TakeAvatarShot::OnFinish2 = nullptr;
        QVAppService::sharedInstance().AppType = {};
    }

    test::Stage stage;
    Node& body = Node::Create("body");
    Node& head = Node::Create("head");
    Node& shooter = Node::Create("shooter");
    std::vector<render::TexturePtr> heads, wholes;
};

TEST_F(TakeAvatarShotTest, TheHeadPictureShowsInTheFrameworkPanelAndTheLightComesBackAfterTheWholeAvatar) {
    Node& panel = Node::Create("FrameworkPanel");
    Node& toggle = Node::Create("s_Content", &panel);
    // Read from the inside out, this builds
    // s_Content/s_DownContent/s_avatarToggle/Background/HeadImage, the path at which the shot
    // looks for its second image.
    Node::Create("HeadImage",
                 &Node::Create("Background", &Node::Create("s_avatarToggle", &Node::Create("s_DownContent", &toggle))));
    const Color mapSky = render::GetEnvironment().ambientSkyColor;

    auto& shot = shooter.AddComponent<TakeAvatarShot>();
    shot.SearchImage(head, body, true);
    // No frame has passed yet: the shot's own grey light is in force from the call on.
    EXPECT_EQ(render::GetEnvironment().ambientSkyColor, Color(0.86f, 0.86f, 0.86f, 1));
    // The head picture comes first, so once a whole one is there heads must be filled too.
    ASSERT_TRUE(test::StepUntil([&] { return !wholes.empty(); }));

    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0]->Width(), 256);
    EXPECT_EQ(wholes[0]->Width(), 512);
    // Only the second of the two images exists in this panel.
    EXPECT_FALSE(shot.TargetImageOne);
    ASSERT_TRUE(shot.TargetImageFour);
    EXPECT_EQ(shot.TargetImageFour->GetSprite()->texture, heads[0]);
    // The light has to be back by the time the whole picture arrives; the camera is given one more
    // frame to go.
    EXPECT_EQ(render::GetEnvironment().ambientSkyColor, mapSky);
    test::StepFrames(1);
    EXPECT_FALSE(Scene::FindNode("TakeSnapshotCamera"));
}

// Off the client, and for a cloth photo that is not for a motion upload, no whole-avatar picture comes; the shot
// must still give the map its lighting back and take its camera away.
TEST_F(TakeAvatarShotTest, AShotWithoutAWholeAvatarPictureStillRestoresTheLightAndRemovesItsCamera) {
    struct Case {
        const char* name;
        ApplicationType app;
        bool clothPhoto;
    };
    for (const Case& c : {Case{"studio", ApplicationType::Studio, false},
                          Case{"cloth photo on a client", ApplicationType::Client, true}}) {
        SCOPED_TRACE(c.name);
        QVAppService::sharedInstance().AppType = c.app;
        DiyShopFlags::isTakeForClothPhoto = c.clothPhoto;
        DiyShopFlags::isMovra = false;
        // Set again in each round, to values unlike the shot's grey, so that both the colour and
        // the mode must really be restored.
        render::GetEnvironment().ambientSkyColor = Color(0.1f, 0.2f, 0.3f, 1);
        render::GetEnvironment().ambientMode = render::AmbientMode::Flat;
        heads.clear();

        auto& shot = shooter.AddComponent<TakeAvatarShot>();
        shot.SearchImage(head, body, true);
        // Makes sure that there is a camera now; otherwise the wait for its removal would succeed
        // without a shot.
        ASSERT_TRUE(Scene::FindNode("TakeSnapshotCamera"));
        ASSERT_TRUE(test::StepUntil([&] { return !Scene::FindNode("TakeSnapshotCamera"); }));

        EXPECT_EQ(heads.size(), 1u);
        EXPECT_TRUE(wholes.empty());
        EXPECT_EQ(render::GetEnvironment().ambientSkyColor, Color(0.1f, 0.2f, 0.3f, 1));
        EXPECT_EQ(render::GetEnvironment().ambientMode, render::AmbientMode::Flat);
        // The shooter is used again in the next round, so this component must be gone, a frame
        // later, before another is added.
        shot.Destroy();
        test::StepFrames(1);
    }
}

TEST_F(TakeAvatarShotTest, ASecondShotReplacesAWaitingOneAndTheMapsLightComesBackOnce) {
    render::GetEnvironment().ambientSkyColor = Color(0.1f, 0.2f, 0.3f, 1);
    auto& shot = shooter.AddComponent<TakeAvatarShot>();
    shot.SearchImage(head, body, true);
    // The grey light of the first shot is in force here. Were it saved as the map's own, 0.86 grey
    // would come back at the end instead of 0.1, 0.2, 0.3.
    shot.SearchImage(head, body, true);
    ASSERT_TRUE(test::StepUntil([&] { return !wholes.empty(); }));
    // Gives a picture from the replaced shot one more frame to turn up before they are counted.
    test::StepFrames(1);
    EXPECT_EQ(wholes.size(), 1u);
    EXPECT_EQ(render::GetEnvironment().ambientSkyColor, Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_FALSE(Scene::FindNode("TakeSnapshotCamera"));
}

TEST_F(TakeAvatarShotTest, RemovingTheShooterMidShotRestoresTheLight) {
    const Color mapSky = render::GetEnvironment().ambientSkyColor;
    auto& shot = shooter.AddComponent<TakeAvatarShot>();
    shot.SearchImage(head, body, true);
    // The node goes while its shot is still waiting, so the light has to be restored by the
    // removal and not by the end of the shot.
    shooter.Destroy();
    test::StepFrames(1);
    EXPECT_EQ(render::GetEnvironment().ambientSkyColor, mapSky);
    EXPECT_FALSE(Scene::FindNode("TakeSnapshotCamera"));
}

TEST_F(TakeAvatarShotTest, NoShotIsTakenBeforeTheDressingRoomIsEnteredOrWithoutAHead) {
    auto& shot = shooter.AddComponent<TakeAvatarShot>();
    // The false says that the dressing room has not been entered. The next call allows the shot
    // but has no head.
    shot.SearchImage(head, body, false);
    shot.SearchImage(nullptr, body, true);
    // Twenty steps of 0.1 give either shot two seconds to arrive.
    test::StepFrames(20, 0.1);
    EXPECT_TRUE(heads.empty());
    EXPECT_TRUE(wholes.empty());
}

TEST_F(TakeAvatarShotTest, TheDressingRoomsFlagAsksForOneShotOfItsHeadAndBodyOnceItIsEntered) {
    shooter.AddComponent<TakeAvatarShot>();
    HumanChangeCloth::HeadObj = head;
    HumanChangeCloth::BodyObj = body;
    HumanChangeCloth::enterGame = false;
    HumanChangeCloth::isStart = true;
    test::StepFrames(1);
    EXPECT_FALSE(HumanChangeCloth::isStart) << "looked at, even when no shot may be taken";
    test::StepFrames(10, 0.1);
    EXPECT_TRUE(heads.empty());

    // The flag raised too early was used up, so entering now must not bring that shot after all.
    HumanChangeCloth::enterGame = true;
    test::StepFrames(10, 0.1);
    EXPECT_TRUE(heads.empty()) << "nothing without the flag";
    HumanChangeCloth::isStart = true;
    ASSERT_TRUE(test::StepUntil([&] { return !wholes.empty(); }));
    EXPECT_FALSE(HumanChangeCloth::isStart);
    ASSERT_EQ(heads.size(), 1u);
    // Besides going to the callbacks, the same two textures are left in the dressing room's static
    // fields.
    EXPECT_EQ(HumanChangeCloth::playerHeadImage, heads[0]);
    EXPECT_EQ(HumanChangeCloth::AvatarImage, wholes[0]);
    test::StepFrames(10, 0.1);
    EXPECT_EQ(heads.size(), 1u) << "one shot for one raised flag";

    // These fields are static and would carry this test's nodes and pictures into the next one.
    HumanChangeCloth::HeadObj = HumanChangeCloth::BodyObj = nullptr;
    HumanChangeCloth::playerHeadImage = HumanChangeCloth::AvatarImage = nullptr;
}

}  // namespace
}  // namespace qv
