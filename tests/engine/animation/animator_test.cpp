#include "engine/animation/animator.h"

#include "engine/scene/node.h"
#include "support/engine_test.h"

namespace qv::anim {
namespace {

ClipPtr MakeClip(std::string_view path, std::string_view property, Curve curve) {
    auto clip = std::make_shared<Clip>();
    clip->SetCurve(path, property, std::move(curve));
    return clip;
}

ClipPtr HoldX(float x) {
    return MakeClip("Hips/Arm", "m_LocalPosition.x", Curve::Constant(0, 1, x));
}

struct AnimatorTest : test::EngineTest {
    AnimatorTest() {
        arm.SetLocalPosition({0, 1, 0});
        root.AddComponent<Animator>().SetGraph(&graph);
    }

    Node& root = Node::Create();
    Node& arm = Node::Create("Arm", &Node::Create("Hips", &root));
    Graph graph{2};
};

TEST_F(AnimatorTest, TimeGrowsWhileThePoseLoopsOrHolds) {
    Playback& playback = graph.Mixer(0).Add(MakeClip("Hips/Arm", "m_LocalPosition.x", Curve::Linear(0, 0, 1, 10)));
    playback.speed = 2;
    playback.looping = true;
    test::StepFrames(6, 0.1);
    EXPECT_NEAR(playback.time, 1.2, 1e-5);
    EXPECT_NEAR(arm.LocalPosition().x, 2, 1e-3);
    playback.looping = false;
    test::StepFrames();
    EXPECT_EQ(arm.LocalPosition(), Vector3(10, 1, 0));

    root.DestroyImmediate();
    const double before = playback.time;
    test::StepFrames(1, 0.1);
    EXPECT_NEAR(playback.time - before, 0.2, 1e-5);
}

TEST_F(AnimatorTest, LaterPlaybacksAndMixersCoverEarlierOnes) {
    const Handle<Playback> top = graph.Mixer(1).Add(HoldX(100), 0.25f);
    graph.Mixer(0).Add(HoldX(8));
    graph.Mixer(0).Add(HoldX(32), 0.5f);
    graph.Mixer(1).Add(MakeClip("Hips/Arm", "localEulerAnglesRaw.y", Curve::Constant(0, 1, 90)), 0.5f);
    test::StepFrames();
    EXPECT_NEAR(arm.LocalPosition().x, 40, 1e-4);
    EXPECT_NEAR(arm.LocalEulerAngles().y, 45, 0.01);
    graph.Mixer(1).Remove(*top);
    test::StepFrames();
    EXPECT_FALSE(top);
    EXPECT_NEAR(arm.LocalPosition().x, 20, 1e-4);
}

TEST_F(AnimatorTest, RewritesOnlyItsBonesAndSurvivesBadCurves) {
    Node& held = Node::Create("Held", &arm);
    held.SetLocalPosition({5, 0, 0});
    arm.SetLocalPosition({7, 7, 7});
    graph.Mixer(0).Add(MakeClip("", "m_LocalPosition.z", Curve::Constant(0, 1, 3)));
    graph.Mixer(0).Add(MakeClip("Hips/Arm", "m_LocalPosition.w", Curve::Constant(0, 1, 3)));
    graph.Mixer(0).Add(HoldX(NAN));
    test::StepFrames();
    EXPECT_EQ(arm.LocalPosition(), Vector3(0, 1, 0));
    EXPECT_EQ(held.LocalPosition(), Vector3(5, 0, 0));
    EXPECT_EQ(root.Position(), Vector3::Zero());
}

TEST_F(AnimatorTest, KeepsOnlyTheFiniteValuesOfTheParametersItHas) {
    Animator& animator = *root.GetComponent<Animator>();
    animator.AddParameter("Forward", 1);
    EXPECT_FALSE(animator.SetFloat("Missing", 1));
    EXPECT_FALSE(animator.GetFloat("Missing"));
    EXPECT_TRUE(animator.SetFloat("Forward", 9));
    EXPECT_FALSE(animator.SetFloat("Forward", std::nanf("")));
    EXPECT_EQ(animator.GetFloat("Forward"), 9);
    animator.AddParameter("Forward");
    EXPECT_EQ(animator.GetFloat("Forward"), 0) << "declared again, it starts over";
}

}  // namespace
}  // namespace qv::anim
