/*
 * Runs coroutine tasks frame by frame and checks when, in what order and on which thread they
 * resume, and how they end. A task started in a scope, or in the Tasks() of a node or behaviour,
 * runs at once up to its first wait; test::StepFrames then moves the clock on. The bodies record
 * what they see in shared variables, which the checks read after enough frames.
 */
#include "engine/tasks/task.h"

#include <gmock/gmock.h>

#include <fmt/format.h>

#include <thread>

#include "engine/scene/behaviour.h"
#include "engine/scene/node.h"
#include "engine/tasks/background.h"
#include "support/console_capture.h"
#include "support/engine_test.h"

namespace qv {
namespace {

class TaskTest : public test::EngineTest {
protected:
    TaskScope scope;
    std::vector<int64_t> frames;
};

// Waits before it looks at the value, so a negative one throws when the task resumes a frame
// later, not while it is being started.
TaskOf<int> DoubleLater(int value) {
    co_await NextFrame();
    if (value < 0) {
        throw std::runtime_error("negative");
    }
    co_return value * 2;
}

TEST_F(TaskTest, EachWaitEndsInItsFrame) {
    scope.Start([&]() -> Task {
        for (const Wait wait : {NextFrame(), EndOfFrame(), EndOfFrame(), WaitSeconds(0), WaitSeconds(1),
                                WaitRealSeconds(1), NextFixedStep(), NextFrame()}) {
            frames.push_back(Clock::FrameCount());
            co_await wait;
        }
        frames.push_back(Clock::FrameCount());
    });
    Clock::SetTimeScale(0.5f);
    test::StepFrames(40, 0.1);
    // Each entry after the first is the frame in which a wait ended. The second EndOfFrame begins
    // at the end of frame 1, so it takes until frame 2. At 0.1 seconds a frame and half speed,
    // WaitSeconds(1) needs 20 frames, 3 to 23, while WaitRealSeconds(1) ignores the scale and
    // needs 10, 23 to 33.
    EXPECT_THAT(frames, testing::ElementsAre(0, 1, 1, 2, 3, 23, 33, 34, 35));
    EXPECT_TRUE(scope.IsIdle());
}

TEST_F(TaskTest, TasksWokenTogetherWakeInTheOrderInWhichTheyWaitedAndThoseThatWaitMeanwhileNextTime) {
    std::vector<std::string> heard;
    const auto note = [&](std::string_view name) { heard.push_back(fmt::format("{}{}", name, Clock::FrameCount())); };
    const auto everyFrame = [&](std::string name, int rounds, std::function<void()> atFirst) {
        scope.Start([&note, name, rounds, atFirst]() -> Task {
            for (int round = 0; round < rounds; ++round) {
                co_await NextFrame();
                note(name);
                if (round == 0 && atFirst) atFirst();
            }
        });
    };
    // In each frame: `s` wakes at the fixed step and then waits for the next frame, behind those that waited before
    // it; `b` starts `d` in its first wake, which waits behind `a` and wakes in the next frame; `e` waits at its end.
    scope.Start([&]() -> Task {
        for (int round = 0; round < 2; ++round) {
            co_await NextFixedStep();
            note("s");
            co_await NextFrame();
            note("t");
        }
    });
    everyFrame("a", 3, nullptr);
    everyFrame("b", 3, [&] { everyFrame("d", 2, nullptr); });
    everyFrame("c", 3, nullptr);
    scope.Start([&]() -> Task {
        for (int round = 0; round < 3; ++round) {
            co_await EndOfFrame();
            note("e");
        }
    });

    test::StepFrames(4);
    // `t` leads frame 2 because its wait began at the fixed step of frame 1, before `a` woke and
    // waited again. `d` comes ahead of `b` because `b` starts it before reaching its own next
    // wait.
    EXPECT_THAT(heard, testing::ElementsAre("s1", "a1", "b1", "c1", "e1",        //
                                            "t2", "a2", "d2", "b2", "c2", "e2",  //
                                            "s3", "a3", "d3", "b3", "c3", "e3",  //
                                            "t4"));
    EXPECT_TRUE(scope.IsIdle());
}

TEST_F(TaskTest, NestedTasksReturnValuesAndExceptions) {
    const test::ConsoleCapture console;
    int result = 0;
    const RunningTask task = scope.Start([&]() -> Task {
        result = co_await DoubleLater(21);
        // Throws in frame 2 before the assignment, so result keeps the 42 of frame 1; the
        // exception ends the outer task too.
        result = co_await DoubleLater(-1);
    });
    test::StepFrames(2);
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(task.IsRunning());
    EXPECT_EQ(console.Text(), "Uncaught exception in a task: negative\n");
}

TEST_F(TaskTest, ATaskIsUnwoundWithItsNodeEvenByItsOwnHand) {
    const auto token = std::make_shared<int>(0);
    const Future<int> answer;
    Node& node = Node::Create();
    node.Tasks().Start([token, answer]() -> Task { *token += co_await answer; });
    node.Tasks().Start([token, &node]() -> Task {
        co_await NextFrame();
        node.DestroyImmediate();
        node.Tasks().After(0, [token] { *token += 100; });
        *token += 1;
        *token += co_await DoubleLater(5);
    });

    test::StepFrames(3);
    answer.Resolve(1000);
    // The second task runs on after destroying its node until its next wait, which gives the 1.
    // The 100 of After, the 10 of DoubleLater and the 1000 of the late answer never arrive.
    EXPECT_EQ(*token, 1);
    // The bodies hold copies of token, so a count of 1 shows that their captures are gone too.
    EXPECT_EQ(token.use_count(), 1);
}

TEST_F(TaskTest, ABehavioursTasksOutliveItsDisablingButNotItsDestruction) {
    struct Blinker : Behaviour {};
    Node& node = Node::Create();
    auto& blinker = node.AddComponent<Blinker>();
    int blinks = 0;
    int nodeFrames = 0;
    blinker.Tasks().Start([&]() -> Task {
        for (;;) {
            ++blinks;
            co_await NextFrame();
        }
    });
    node.Tasks().Start([&]() -> Task {
        for (;;) {
            co_await NextFrame();
            ++nodeFrames;
        }
    });
    EXPECT_EQ(blinks, 1);  // The first step runs at once.

    blinker.SetEnabled(false);
    node.SetActive(false);
    test::StepFrames(2);
    EXPECT_EQ(blinks, 3);

    blinker.Destroy();
    test::StepFrames(1);  // Ends with this frame.
    test::StepFrames(2);
    // One blink at the start, two while disabled and one in the frame of Destroy(); the node's own
    // task counts all five frames although the node is inactive.
    EXPECT_EQ(blinks, 4);
    EXPECT_EQ(nodeFrames, 5);
}

TEST_F(TaskTest, BackgroundWorkComesBackOnTheMainThread) {
    std::thread::id worker, resumedOn;
    std::string error;
    scope.Start([&]() -> Task {
        worker =
            *co_await RunInBackground([] { return std::make_unique<std::thread::id>(std::this_thread::get_id()); });
        resumedOn = std::this_thread::get_id();
        try {
            co_await RunInBackground([] { throw std::runtime_error("failed"); });
        } catch (const std::runtime_error& thrown) {
            error = thrown.what();
        }
    });
    // How many frames the worker takes is not fixed, hence stepping until the scope is idle.
    ASSERT_TRUE(test::StepUntil([&] { return scope.IsIdle(); }));
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
    EXPECT_EQ(error, "failed");
}

}  // namespace
}  // namespace qv
