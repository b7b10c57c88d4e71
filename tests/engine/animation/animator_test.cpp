#include "engine/animation/animator.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/scene/node.h"
#include "support/engine_test.h"
#include "support/replaced_allocator.h"

namespace {

/// Allocations left before one fails, in this thread; negative while none is to fail.
thread_local int allocationsBeforeFailure = -1;

}  // namespace

// The program's allocator fails once where a test asks.
bool qv::test::AllowAllocation() {
    return !(allocationsBeforeFailure >= 0 && allocationsBeforeFailure-- == 0);
}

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
    Node& hand = Node::Create("Hand", &arm);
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

/// Keys at 30 a second, each curve swinging at its own pace, as a recorded motion comes.
Curve Baked(float length, float amplitude, float pace) {
    std::vector<CurveKey> keys;
    for (float time = 0; time <= length; time += 1 / 30.0f) {
        const float slope = amplitude * pace * std::cos(pace * time);
        keys.push_back({time, amplitude * std::sin(pace * time), slope, slope});
    }
    return Curve(std::move(keys));
}

std::array<uint32_t, 10> Bits(const LocalPose& pose) {
    return std::bit_cast<std::array<uint32_t, 10>>(
        std::array{pose.position.x, pose.position.y, pose.position.z, pose.rotation.x, pose.rotation.y, pose.rotation.z,
                   pose.rotation.w, pose.scale.x, pose.scale.y, pose.scale.z});
}

TEST_F(AnimatorTest, EachFrameSamplesTheClipsAsIfForTheFirstTime) {
    // A walk that loops over the arm and a stand that holds over the hips, played forward, faster, and thrown back.
    auto walk = std::make_shared<Clip>();
    for (const char* axis : {"x", "y", "z", "w"}) {
        walk->SetCurve("Hips/Arm", std::string("m_LocalRotation.") + axis, Baked(1.2f, 0.6f, 5.3f + *axis));
    }
    walk->SetCurve("Hips/Arm", "m_LocalPosition.y", Baked(1.2f, 0.1f, 9));
    // Curves that hold one value beside those that move, which each frame takes without sampling them.
    walk->SetCurve("Hips/Arm", "m_LocalPosition.x", Curve::Constant(0, 1.2f, 0.25f));
    walk->SetCurve("Hips/Arm", "m_LocalPosition.z", Curve({{0, 0.5f, 0, 0}, {0.6f, 0.5f, 0, 0.2f}, {1.2f, 0.5f}}));
    // Curves shorter than their clip, which wrap on their own at either end.
    Curve bounce = Baked(0.5f, 0.3f, 7);
    bounce.postWrapMode = WrapMode::PingPong;
    walk->SetCurve("Hips/Arm", "m_LocalScale.y", bounce);
    Curve late({{0.4f, 1}, {0.8f, 2, 1, 1}, {1, 1.5f}});
    late.preWrapMode = late.postWrapMode = WrapMode::Loop;
    walk->SetCurve("Hips/Arm", "m_LocalScale.x", late);
    // Tracks after the first, whose entries lie behind its own: one for no bone, and one that turns by Euler angles.
    walk->SetCurve("Hips/Leg", "m_LocalPosition.x", Baked(1.2f, 0.2f, 3));
    walk->SetCurve("Hips/Arm/Hand", "localEulerAnglesRaw.z", Baked(1.2f, 30, 4));
    walk->SetCurve("Hips/Arm/Hand", "m_LocalPosition.y", Curve::Constant(0, 1.2f, 0.1f));
    walk->SetCurve("Hips/Arm/Hand", "m_LocalScale.z", Baked(1.2f, 0.3f, 6));
    auto stand = std::make_shared<Clip>();
    stand->SetCurve("Hips", "localEulerAnglesRaw.y", Baked(2.5f, 40, 2));
    stand->SetCurve("Hips", "localEulerAnglesRaw.x", Curve({{0, 15, 0, kInfinity}, {2.5f, 15}}));
    stand->SetCurve("Hips", "m_LocalScale.z", Baked(0.7f, 0.2f, 4));
    stand->SetCurve("Hips", "m_LocalScale.x", Curve::Constant(0, 2.5f, 1.5f));
    // A key that is not a number leaves the bone's rest value about it.
    stand->SetCurve("Hips", "m_LocalPosition.x", Curve({{0, 1}, {1, NAN}, {2.5f, 1}}));
    Playback& walking = graph.Mixer(0).Add(walk);
    walking.looping = true;
    Playback& standing = graph.Mixer(1).Add(stand);
    const std::pair<Node*, const Track*> bones[] = {
        {&arm, &walk->Tracks()[0]}, {arm.Parent(), &stand->Tracks()[0]}, {&hand, &walk->Tracks()[2]}};
    const LocalPose rest[] = {{{0, 1, 0}, {}, Vector3::One()}, {}, {}};
    for (int frame = 0; frame < 400; ++frame) {
        if (frame == 150) walking.speed = standing.speed = 3;
        if (frame == 250) walking.time = standing.time = 0.3;
        test::StepFrames(1, 1 / 15.0);
        for (size_t i = 0; i < 3; ++i) {
            const Playback& playback = i == 1 ? standing : walking;
            const Node& node = *bones[i].first;
            const LocalPose posed{node.LocalPosition(), node.LocalRotation(), node.LocalScale()};
            ASSERT_EQ(Bits(posed), Bits(bones[i].second->Sample(playback.ClipTime(), rest[i])))
                << node.Name() << " in frame " << frame;
        }
    }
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

// A clip is bound in the first frame that plays it. Were an allocation to fail while it is bound, whatever the frame
// kept of the binding must still sample the clip whole in the frames after, as a fresh sample does.
TEST_F(AnimatorTest, AClipWhoseBindingFailedHalfwayIsSampledWholeInTheFramesAfter) {
    for (int failing = 0; failing < 120; ++failing) {
        SCOPED_TRACE(failing);
        auto clip = std::make_shared<Clip>();
        clip->SetCurve("Hips/Arm", "m_LocalPosition.x", Curve::Linear(0, 1, 1, 2));
        clip->SetCurve("Hips/Arm/Hand", "m_LocalPosition.y", Curve::Linear(0, 3, 1, 4));
        Playback& playback = graph.Mixer(0).Add(clip);
        allocationsBeforeFailure = failing;
        test::StepFrames(1, 0.1);
        allocationsBeforeFailure = -1;
        test::StepFrames(1, 0.1);
        const float time = static_cast<float>(playback.ClipTime());
        EXPECT_EQ(arm.LocalPosition(), clip->Tracks()[0].Sample(time, {{0, 1, 0}, {}, Vector3::One()}).position);
        EXPECT_EQ(hand.LocalPosition(), clip->Tracks()[1].Sample(time, {}).position);
        graph.Mixer(0).Remove(playback);
    }
}

}  // namespace
}  // namespace qv::anim
