/*
 * Plays a recorded motion on a figure in the open map and measures how far one arm bone turns. The
 * fixture opens the map, creates the figure by a line of Lua and hands out its upper arm; the test
 * then steps time and compares the arm's rotation with its rest pose, first looping and then once
 * through.
 */
#include "app/shell/studio_shell_test.h"
#include "app/tools/scene_view/motion_player.h"
#include "core/object_model/placed/scene_info.h"
#include "engine/animation/clip.h"
#include "engine/scene/node.h"

namespace qv {
namespace {

class StudioMotion : public test::StudioShellTest {
protected:
    /// Opens the map and places a figure in it, named "Ann"; its right upper arm.
    Node& OpenWithAFigure() {
        Open();
        Type(R"(local ann = World.Create("Avatar", World.WorkSpace) ann.Name = "Ann")");
        // The figure may take some frames to appear, be named and get its bones, so each step
        // searches all entities afresh until the bone is found.
        Node* arm = nullptr;
        EXPECT_TRUE(test::StepUntil([&] {
            for (const auto& [guid, entity] : QVEntityManager::GetAllQVEntity(SERVER_OWNER)) {
                const auto* placed = dynamic_cast<const QVSceneInfo*>(entity);
                Node* node = placed && entity->Name() == "Ann" ? placed->GetGameObject() : nullptr;
                if (node && (arm = node->FindDescendant("Bip001 R UpperArm"))) return true;
            }
            return false;
        })) << log.Text();
        // A reference has to be returned even after a failed wait, so an empty node takes the
        // arm's place.
        return arm ? *arm : Node::Create("none");
    }
};

TEST_F(StudioMotion, TheShippedMotionMovesTheFiguresBonesLoopingOrHeldAtItsEnd) {
    Node& arm = OpenWithAFigure();
    test::StepFrames(10);
    // Taken before any motion plays, because every later angle is measured from this pose.
    const Quaternion rest = arm.LocalRotation();
    const auto turnedBy = [&] { return Quaternion::Angle(rest, arm.LocalRotation()); };

    // By its plain name, from the content folder: the arms go up over the head.
    Type(":motion play DanceWave Ann");
    EXPECT_THAT(log.Text(), testing::HasSubstr("Motions/DanceWave.bpp plays on Skeleton_R13a, looping"));
    // Every bone of the recording is one of the figure's.
    const Node& skeleton = *arm.Parent()->Parent()->Parent()->Parent()->Parent();
    // Track paths are looked up from this node, so the climb from the arm has to end exactly here.
    ASSERT_EQ(skeleton.Name(), "Skeleton_R13a");
    const qv::Test* player = skeleton.Parent()->Parent()->GetComponent<qv::Test>();
    ASSERT_TRUE(player && player->clip);
    EXPECT_EQ(player->clip->Tracks().size(), 21u);
    for (const anim::Track& track : player->clip->Tracks()) EXPECT_TRUE(skeleton.Find(track.path)) << track.path;
    test::StepSeconds(0.5);
    EXPECT_GT(turnedBy(), 60);
    const Quaternion looping = arm.LocalRotation();
    // The pose at 0.5 s is compared with the one at 2.9 s, which matches only if the motion
    // repeats about every 2.4 s.
    test::StepSeconds(2.4);  // once round
    EXPECT_LT(Quaternion::Angle(looping, arm.LocalRotation()), 2) << "it starts again";

    Type(":motion play DanceWave Ann once");
    // Three seconds outlast the round of about 2.4 s, so the arm is already at its end pose here.
    test::StepSeconds(3);
    const Quaternion last = arm.LocalRotation();
    EXPECT_GT(turnedBy(), 60);
    test::StepSeconds(0.7);
    EXPECT_LT(Quaternion::Angle(last, arm.LocalRotation()), 0.01) << "once through, it holds the last pose";

    EXPECT_THAT(log.Text(), testing::Not(testing::HasSubstr("console:")));
}

}  // namespace
}  // namespace qv
