// Picking up the sample map's hammer by walking into its handle, through the whole program.
#include <cstdlib>

#include "app/session/scene_service.h"
#include "app/shell/program/outcome.h"
#include "app/shell/shell_test.h"
#include "characters/avatar/avatar.h"
#include "characters/players/player.h"
#include "characters/tools/hook.h"
#include "characters/tools/tool.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "engine/input/inject.h"
#include "world/parts/containers/workspace.h"
#include "world/rendering/camera/camera.h"

namespace qv {
namespace {

using input::KeyCode;
namespace inject = input::inject;

/// The sample map played alone, its player's character settled on the ground.
class HammerPickUp : public test::ShellTest {
protected:
    void SetUp() override {
        if (const char* folder = std::getenv("QUOVALE_TEST_PICTURES")) {
            options.screenshot = std::filesystem::path(folder) /
                                 (testing::UnitTest::GetInstance()->current_test_info()->name() + std::string(".png"));
        }
        std::filesystem::copy(QV_SAMPLE_MAP, dataFolder / "map", std::filesystem::copy_options::recursive);
        ChooseLocalMap();
        Start();
        bool ready = false;
        const Subscription onReady = SceneService::Singleton().MapReady.Connect([&] { ready = true; });
        ASSERT_TRUE(test::StepUntil([&] { return ready; })) << log.Text();
        test::StepFrames(48);
        ASSERT_TRUE(QVPlayer::Local() && Character());
    }

    void TearDown() override {
        Outcome::RequestStop();
        EXPECT_TRUE(test::StepUntil(FrameLoop::IsQuitting));
        ShellTest::TearDown();
    }

    static QVAvatar* Character() { return QVPlayer::Local()->GetCharacter(); }
    static QVCamera& Camera() {
        const auto* workspace =
            RootObjService::GetRootEntityByType(FrameWorkType::WorkSpace, CLIENT_OWNER)->As<QVWorkSpace>();
        return *CoreFunction::GetQVEntityByGuid<QVCamera>(workspace->MapCamera.CurCamera(), CLIENT_OWNER);
    }

    /// The hammer of a world, wherever it is now.
    static QVTool* Hammer(int32_t owner) {
        for (const auto& [guid, entity] : QVEntityManager::GetAllQVEntity(owner)) {
            if (auto* tool = entity->As<QVTool>(); tool && tool->Name() == "Hammer") return tool;
        }
        return nullptr;
    }

    /// From there, with the camera looking along +z, holds W for that long.
    void WalkNorthFrom(Vector3 start, double seconds) {
        Camera().Camera.Yaw.Set(0);
        Character()->Transform.SetPosition(start);
        Character()->Transform.SetRotation({});
        test::StepFrames(24);
        inject::Press(KeyCode::W);
        test::StepSeconds(seconds);
        inject::Release(KeyCode::W);
        test::StepFrames(24);
    }
};

TEST_F(HammerPickUp, WalkingIntoTheHandleTakesTheHammerInTheRightHand) {
    QVTool* hammer = Hammer(CLIENT_OWNER);
    ASSERT_TRUE(hammer);
    EXPECT_FALSE(Character()->CurrentTool);
    printed.clear();
    // A tool that has just been put in its place cannot be picked up for a while.
    test::StepSeconds(QVTool::kPickUpBlockSeconds);

    // From the path south of the plinth, straight at the handle's end.
    WalkNorthFrom({-3, 0.2f, 3}, 1.5);

    EXPECT_THAT(printed, testing::Contains(testing::HasSubstr("Hammer picked up"))) << log.Text();
    EXPECT_EQ(Character()->CurrentTool.Get(), hammer);
    ASSERT_EQ(hammer->Hooklist().size(), 1u);
    const Node* handle = hammer->Hooklist().front()->GetGameObject();
    // The handle, with the head welded to it, hangs from the right palm and moves with the character.
    const Node* slot = handle->Parent();
    while (slot && slot->Name() != "RightPalmPoint") slot = slot->Parent();
    EXPECT_TRUE(slot) << handle->Parent()->Name();
    const Vector3 held = handle->Position();
    WalkNorthFrom(Character()->GetGameObject()->Position() + Vector3{3, 0, -3}, 0.5);
    EXPECT_GT(Vector3::Distance(handle->Position(), held), 1);
    EXPECT_LT(Vector3::Distance(handle->Position(), Character()->GetGameObject()->Position()), 1.5f);
}

}  // namespace
}  // namespace qv
