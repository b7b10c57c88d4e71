/*
 * Runs tweens from server scripts and compares the values they pass through, together with their
 * events, against short traces. Start builds a tween on the fixture's audio source, whose
 * DelayTime serves as a plain number to move, and Trace then samples that number every half
 * second. A sample such as "step:0" means that the event was printed since the sample before and
 * that the value is now 0. The last test needs no world and checks the easing curves by
 * themselves.
 */
#include <gmock/gmock.h>

#include "engine/base/text.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "fixtures/scripting/script_test.h"
#include "world/parts/parts_module.h"
#include "world/rendering/environment/light.h"
#include "world/rendering/rendering_module.h"
#include "world/rendering/sound/audio_source.h"
#include "world/rendering/tween/easing.h"

namespace qv {
namespace {

class TweenTest : public test::ScriptTest {
protected:
    TweenTest() {
        RegisterRenderingClasses();
        ConnectRendering();
        target = Spawn<QVAudioSource>(Workspace());
        target->SetName("Target");
    }

    /// Tweens the target's DelayTime from 0 to 10, and prints the events.
    void Start(const std::string& timing) {
        // The timing text holds, in this order, the loops (-1 for endless), the loop type, the
        // seconds of one run, the curve, the delay before the start and the rest after a round.
        RunOnServer("tween = QVTweenService.CreateTween(1, " + timing + R"()
            tween:Join(script.Parent.Target, "DelayTime", 10)
            EventManager.AddEventHandle(EventManager.ConcatKey(26, tween.id), function() print("done") end)
            EventManager.AddEventHandle(EventManager.ConcatKey(27, tween.id), function() print("step") end)
            tween:Play()
            _G.tween = tween)");
    }

    /// The value after each half second, with the events in between.
    std::string Trace(int samples) {
        std::string trace;
        for (int i = 0; i < samples; ++i) {
            // An eighth of a second is exact in binary, so four frames make exactly half a second
            // and the traces can be compared as text.
            for (int frame = 0; frame < 4; ++frame) FrameLoop::Step(0.125);
            const std::string events = Output();
            trace += fmt::format("{}{} ", events.empty() ? "" : events + ":", target->AudioSource.DelayTime());
        }
        return trace;
    }

    Handle<QVAudioSource> target;
};

TEST_F(TweenTest, TheGuidesExampleGoesThereAndBack) {
    RegisterPartClasses();
    const std::string guide = ReadTextFile(ContentFolder() / "../docs/scripting.md").value();
    const auto blocks = SplitText(guide, "```lua tween\n");
    // Two pieces mean that the guide holds exactly one block with this opening; the code is what
    // follows it, up to the closing fence.
    ASSERT_EQ(blocks.size(), 2u);
    const std::string code(blocks[1].substr(0, blocks[1].find("```")));
    std::vector<std::string_view> promised;
    for (const std::string_view line : SplitLines(code)) {
        // The guide writes each expected line behind an arrow in a comment, so the example and its
        // promised output cannot drift apart unnoticed.
        if (Contains(line, "--> ")) promised.push_back(SplitText(line, "--> ").back());
    }
    RunOnServer(code);
    std::string printed;
    for (int frame = 0; frame < 12; ++frame) {
        FrameLoop::Step(0.125);
        const std::string lines = Output();
        // The separator goes between two pieces of output only, so a frame that prints nothing
        // leaves no trace.
        printed += printed.empty() || lines.empty() ? lines : "|" + lines;
    }
    EXPECT_EQ(printed, fmt::format("{}", fmt::join(promised, "|")));
}

TEST_F(TweenTest, ObjectTweenPlaysOnceWhateverItsLoopsSay) {
    RunOnServer(R"(
        local tween = script.Parent.Target:Tween("DelayTime", 10, 0.5, 1)
        tween.loops, tween.loopType = -1, 1
        EventManager.AddEventHandle(EventManager.ConcatKey(26, tween.id), function() print("done") end))");
    EXPECT_EQ(Trace(3), "done:10 10 10 ");
}

TEST_F(TweenTest, LoopsHoldTheirEndAndAFinishedTweenPlaysAgainWithItsDelay) {
    Start("2, 0, 1, 1, 0.5, 0.5");
    // The delay takes 0.5 s, the run reaches 10 at 1.5 s, and the rest holds it there until the
    // next round begins at 2 s. The last round rests too, so "done" comes one sample after its 10.
    EXPECT_EQ(Trace(8), "0 5 10 step:0 5 10 done:10 10 ");
    RunOnServer("_G.tween:Play()");
    EXPECT_EQ(Trace(2), "0 5 ");
}

TEST_F(TweenTest, ALightsRangeLoopsWithARestAfterEachRound) {
    auto& light = Spawn<QVLight>(Workspace(), "Lamp");
    // The tween starts from the value it finds, so the range is set to 0 first.
    light.Light.LightRange.Set(0);
    RunOnServer(R"(
        local tween = QVTweenService.CreateTween(1, 3, 0, 2, 1, 0, 1)
        tween:Join(script.Parent.Lamp, "LightRange", 10)
        EventManager.AddEventHandle(EventManager.ConcatKey(26, tween.id), function() print("done") end)
        EventManager.AddEventHandle(EventManager.ConcatKey(27, tween.id), function() print("step") end)
        tween:Play())");
    std::string trace;
    for (int second = 1; second <= 10; ++second) {
        for (int frame = 0; frame < 8; ++frame) FrameLoop::Step(0.125);
        const std::string events = Output();
        trace += fmt::format("{}{} ", events.empty() ? "" : events + ":", light.Light.LightRange());
    }
    // Each round takes 2 s and rests 1 s, so the rounds begin at 0, 3 and 6 s.
    EXPECT_EQ(trace, "5 10 step:0 5 10 step:0 5 10 done:10 10 ");
}

TEST_F(TweenTest, BackAndForthRestsAfterEachRoundTrip) {
    Start("-1, 1, 1, 1, 0, 1");
    // One round is the way there and back, 2 s in all, with no rest at the far end. The value then
    // stays at 0 from 2 s to 3 s.
    EXPECT_EQ(Trace(8), "5 10 5 step:0 0 0 5 10 ");
}

TEST_F(TweenTest, IncrementalLoopsAddUpAndADestroyedTargetIsLeftAlone) {
    Start("-1, 2, 1, 1, 0, 0");
    // Each round starts where the last one ended: 10 is both the end of the first and the start of
    // the second, which is at 15 halfway.
    EXPECT_EQ(Trace(3), "5 step:10 15 ");
    target->Destroy();
    for (int frame = 0; frame < 4; ++frame) FrameLoop::Step(0.125);
    // The tween keeps its time and its events without a target to write to.
    EXPECT_EQ(Output(), "step");
}

TEST_F(TweenTest, StepsAreClampedAnglesTurnThroughZeroAndBadJoinsAreErrors) {
    RunOnServer(R"(local target = script.Parent.Target
        target.Volume, target.Rotation = 0, Vector3(0, 350, 0)
        target:Tween("Volume", 5, 1, 1)
        target:Tween("Rotation", Vector3(0, 30, 0), 1, 1)
        target:Tween("Name", "ignored", 1))");
    // Half the time passes. The volume would be at 2.5 but is held at 1, and the angle has gone 20
    // of the 40 degrees from 350 up to 30, which is 10. The tween of a name does nothing and
    // raises no error.
    Trace(1);
    EXPECT_EQ(RunOnServer("local t = script.Parent.Target print(t.Volume, math.floor(t.Rotation.y + 0.5))"), "1\t10");
    EXPECT_THAT(RunOnServer("print(pcall(script.Tween, script.Parent.Target, 'Position', Vector2.one, 1))"),
                testing::HasSubstr("the end value must be a Vector3"));
}

TEST(Easing, EveryCurveRunsWithoutAJumpFromZeroToOne) {
    for (int ease = 0; ease < 36; ++ease) {
        EXPECT_NEAR(Ease(ease, 0), 0, 1e-3) << ease;
        EXPECT_NEAR(Ease(ease, 1), 1, 1e-3) << ease;
        // A thousand small steps may differ by at most 0.05 each, which catches a curve whose
        // pieces do not meet. ASSERT stops at the first jump instead of reporting each one.
        for (int i = 0; i < 1000; ++i)
            ASSERT_NEAR(Ease(ease, i / 1000.0f), Ease(ease, (i + 1) / 1000.0f), 0.05) << ease;
    }
}

}  // namespace
}  // namespace qv
