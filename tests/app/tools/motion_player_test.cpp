#include "app/tools/scene_view/motion_player.h"

#include <gmock/gmock.h>

#include "characters/appearance/motion/motion_file_builder.h"
#include "core/runtime/log_service.h"
#include "engine/animation/animator.h"
#include "engine/animation/clip.h"
#include "engine/animation/graph.h"
#include "engine/io/files.h"
#include "engine/scene/node.h"
#include "support/console_capture.h"
#include "support/engine_test.h"

namespace qv {
namespace {

class MotionPlayerTest : public test::EngineTest {
protected:
    MotionPlayerTest() {
        // Half a second from standing to turned a quarter about y, at two frames a second.
        test::MotionFile file{.fps = 2};
        file.bones = {{.name = "MRoot", .rotations = {test::Identity()}, .positions = {{}}},
                      {.name = "MHip",
                       .parent = 0,
                       .rotations = {test::Identity(), test::Rotation(0, 7071, 0)},
                       .positions = {{0, 1, 0}}}};
        EXPECT_TRUE(WriteFileAtomically(motion, file.Write()));
        player.jiagu_file_path.clear();
        player.bujiagu_file_path = motion.string();
    }

    /// How far the hip has turned about y, in degrees.
    float HipTurn() const { return hip.LocalEulerAngles().y; }

    const std::filesystem::path motion = dataFolder / "turn.bpp";
    Node& hero = Node::Create("Hero");
    Node& hip = Node::Create("MHip", &Node::Create("MRoot", &hero));
    qv::Test& player = hero.AddComponent<qv::Test>();
};

TEST_F(MotionPlayerTest, AMotionPlaysOnTheCharactersBonesLoopingOrOnceThrough) {
    ASSERT_TRUE(player.LoadAsAnimation());
    ASSERT_NE(player.clip, nullptr);
    EXPECT_EQ(player.clip->name, "Play");
    ASSERT_NE(player.animator(), nullptr);
    test::StepFrames(12, 0.02);  // A quarter of a second: half way.
    EXPECT_NEAR(HipTurn(), 45, 3);
    test::StepFrames(20, 0.02);  // Past the end it starts again.
    EXPECT_LT(HipTurn(), 40);

    ASSERT_TRUE(player.LoadAsAnimator());
    EXPECT_EQ(hero.GetComponents<anim::Animator>().size(), 1u) << "each play replaces the last";
    test::StepFrames(50, 0.02);
    EXPECT_NEAR(HipTurn(), 90, 1) << "once through, it holds the last pose";
}

TEST_F(MotionPlayerTest, ACharactersOwnAnimatorBelowIsLentForTheMotionAndGetsItsGraphBack) {
    // The bones hang below an inner node that already animates them, as a figure's skeleton does.
    Node& figure = Node::Create("Figure");
    Node& skeleton = Node::Create("Skeleton", &figure);
    Node& turning = Node::Create("MHip", &Node::Create("MRoot", &skeleton));
    auto& own = skeleton.AddComponent<anim::Animator>();
    anim::Graph ownGraph;
    own.SetGraph(&ownGraph);
    qv::Test& tool = figure.AddComponent<qv::Test>();
    tool.jiagu_file_path.clear();
    tool.bujiagu_file_path = motion.string();

    ASSERT_TRUE(tool.LoadAsAnimator());
    EXPECT_EQ(tool.animator(), &own);
    EXPECT_EQ(skeleton.GetComponents<anim::Animator>().size(), 1u);
    test::StepFrames(50, 0.02);
    EXPECT_NEAR(turning.LocalEulerAngles().y, 90, 1);
    tool.DestroyImmediate();
    EXPECT_EQ(own.GetGraph(), &ownGraph);
}

TEST_F(MotionPlayerTest, WhatIsNoMotionPlaysNothingAndTheLastMotionGoesOn) {
    ASSERT_TRUE(player.LoadAsAnimation());
    const std::shared_ptr<anim::Clip> playing = player.clip;
    ASSERT_TRUE(WriteFileAtomically(dataFolder / "broken.bpp", std::string_view("no motion")));
    for (const std::filesystem::path& file : {dataFolder / "broken.bpp", dataFolder / "missing.bpp"}) {
        player.bujiagu_file_path = file.string();
        EXPECT_FALSE(player.LoadAsAnimation()) << file;
        EXPECT_FALSE(player.LoadAsAnimator()) << file;
    }
    EXPECT_EQ(player.clip, playing);
    test::StepFrames(12, 0.02);
    EXPECT_NEAR(HipTurn(), 45, 3);
    EXPECT_FALSE(qv::Test::ExportAnimationFile(motion, true)) << "it builds the clip and writes nothing";

    // When a tool starts, it exports its other file, which here is no motion: that is said, and nothing is written.
    test::ConsoleCapture log;
    LogService::EnableLog = true;
    Node::Create("Other").AddComponent<qv::Test>().jiagu_file_path = (dataFolder / "broken.bpp").string();
    test::StepFrames(1);
    LogService::EnableLog = false;
    EXPECT_THAT(log.Text(), testing::HasSubstr("broken.bpp is no motion that can be exported"));
}

}  // namespace
}  // namespace qv
