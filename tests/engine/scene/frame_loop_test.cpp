/*
 * Checks what the frame loop runs, in which order and how often. Behaviours, phase hooks and
 * waiting tasks append words to one string, and a test steps frames by hand and compares the text.
 * Time comes from the step lengths passed in, which makes the counts of fixed steps exact. The
 * last test lets the loop run by itself until a quit request is granted.
 */
#include "engine/scene/frame_loop.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <thread>

#include "engine/scene/behaviour.h"
#include "engine/scene/node.h"
#include "support/console_capture.h"
#include "support/engine_test.h"

namespace qv {
namespace {

// Writes to a string owned by the fixture, so its words fall in sequence with those of hooks and
// tasks.
struct Tracer : Behaviour {
    explicit Tracer(std::string& into) : trace(into) {}
    void OnCreate() override { trace += "create "; }
    void OnEnable() override { trace += "enable "; }
    void Start() override { trace += "start "; }
    void FixedUpdate() override { trace += "fixed "; }
    void Update() override { trace += "update "; }
    void LateUpdate() override { trace += "late "; }
    void OnDisable() override { trace += "disable "; }
    void OnDestroy() override { trace += "destroy "; }
    std::string& trace;
};

struct Updater : Behaviour {
    explicit Updater(std::function<void()> onUpdate) : action(std::move(onUpdate)) {}
    void Update() override { action(); }
    std::function<void()> action;
};

class FrameLoopTest : public test::EngineTest {
protected:
    // The hook belongs to the returned Subscription, which the tests hold while they step frames.
    Subscription TracePhase(Phase phase, const char* word) {
        return FrameLoop::On(phase).Connect([this, word] { trace += word; });
    }
    // The wait is taken by value, so it lives in the coroutine while that is suspended.
    Task TraceWait(Wait wait, const char* word) {
        co_await wait;
        trace += word;
    }
    // Empties the trace as it returns it, so each check covers what ran since the last one.
    std::string TakeTrace() { return std::exchange(trace, {}); }

    std::string trace;
};

TEST_F(FrameLoopTest, AFrameRunsInTheDocumentedOrder) {
    // Hooks and tasks are registered out of order, so the trace shows the loop's order and not
    // that of registration.
    const Subscription hooks[] = {TracePhase(Phase::Render, "RENDER "), TracePhase(Phase::Animation, "POSE "),
                                  TracePhase(Phase::FixedStep, "PHYSICS "), TracePhase(Phase::Input, "INPUT ")};
    Node& node = Node::Create();
    node.AddComponent<Tracer>(trace);
    node.Tasks().Start(TraceWait(EndOfFrame(), "end "));
    node.Tasks().Start(TraceWait(NextFrame(), "next "));
    node.Tasks().Start(TraceWait(NextFixedStep(), "stepped "));
    // Destroyed before the first frame, the node still runs all of it and goes at the end, after
    // the tasks that wait for the end of the frame.
    node.Destroy();

    // Two and a half fixed steps: two run, and the half left over is the fraction checked below.
    FrameLoop::Step(2.5 / 48);
    EXPECT_EQ(trace,
              "create enable INPUT start fixed PHYSICS stepped fixed PHYSICS update next POSE late RENDER end "
              "disable destroy ");
    EXPECT_NEAR(Clock::FixedStepFraction(), 0.5, 1e-5);
}

TEST_F(FrameLoopTest, AnInterruptIsToldOnceAtTheStartOfTheNextFrameFromWhereverItCame) {
    const Subscription hooks[] = {TracePhase(Phase::Input, "INPUT "), TracePhase(Phase::Update, "UPDATE "),
                                  FrameLoop::Interrupted().Connect([this] {
                                      trace += fmt::format("interrupted{} ", Clock::FrameCount());
                                      // One asked for while it is told is told in the frame after.
                                      if (Clock::FrameCount() == 4) FrameLoop::Interrupt();
                                  })};
    FrameLoop::Step(1.0 / 48);
    EXPECT_EQ(TakeTrace(), "INPUT UPDATE ");

    std::thread([] { FrameLoop::Interrupt(); }).join();
    // The second request before the same frame, after one from another thread; the two are told as
    // one.
    FrameLoop::Interrupt();
    FrameLoop::Step(1.0 / 48);
    EXPECT_EQ(TakeTrace(), "interrupted2 INPUT UPDATE ");

    const Subscription fromFrame = FrameLoop::On(Phase::Update).Connect([] {
        if (Clock::FrameCount() == 3) FrameLoop::Interrupt();
    });
    // Frame 3 asks during its update and is told in frame 4. The handler asks again there, which
    // gives the telling in frame 5.
    for (int frame = 0; frame < 3; ++frame) FrameLoop::Step(1.0 / 48);
    EXPECT_EQ(TakeTrace(), "INPUT UPDATE interrupted4 INPUT UPDATE interrupted5 INPUT UPDATE ");
}

TEST_F(FrameLoopTest, BehavioursRunOnlyWhileActiveAndStartOnce) {
    Node& parent = Node::Create();
    parent.SetActive(false);
    auto& tracer = Node::Create("", &parent).AddComponent<Tracer>(trace);
    test::StepFrames();
    // Creation does not wait for the node to be active; enabling and starting do.
    EXPECT_EQ(TakeTrace(), "create ");

    parent.SetActive(true);
    test::StepFrames();
    EXPECT_EQ(TakeTrace(), "enable start fixed update late ");

    tracer.SetEnabled(false);
    test::StepFrames();
    tracer.SetEnabled(true);
    test::StepFrames();
    // There is no second start, because the behaviour had started before it was disabled.
    EXPECT_EQ(TakeTrace(), "disable enable fixed update late ");
}

TEST_F(FrameLoopTest, BehavioursThatLeaveAndComeBackKeepTheOthersInTheirOrder) {
    Node& node = Node::Create();
    std::vector<Updater*> updaters;
    for (const char* word : {"a ", "b ", "c ", "d "}) {
        updaters.push_back(&node.AddComponent<Updater>([this, word] { trace += word; }));
    }
    const auto frame = [&] {
        test::StepFrames();
        return TakeTrace();
    };
    EXPECT_EQ(frame(), "a b c d ");
    updaters[1]->SetEnabled(false);
    EXPECT_EQ(frame(), "a c d ");
    // Each leaves from where it stands since the list closed up.
    updaters[3]->SetEnabled(false);
    updaters[2]->SetEnabled(false);
    EXPECT_EQ(frame(), "a ");
    // Whoever comes back joins at the end, in the order of enabling: d and then b, behind a.
    updaters[3]->SetEnabled(true);
    updaters[1]->SetEnabled(true);
    EXPECT_EQ(frame(), "a d b ");
    // Going off and on again between two frames is enough to lose the first place.
    updaters[0]->SetEnabled(false);
    updaters[0]->SetEnabled(true);
    EXPECT_EQ(frame(), "d b a ");
}

TEST_F(FrameLoopTest, AnUpdateMayThrowOrDestroyThoseAfterIt) {
    const test::ConsoleCapture console;
    Node& node = Node::Create();
    Handle<Updater> victim;
    node.AddComponent<Updater>([&] {
        // The handle turns empty once its target is destroyed, so the throw happens in the first
        // frame and not in the second.
        if (victim) {
            victim->DestroyImmediate();
            throw std::runtime_error("oops");
        }
    });
    // Set after the lambda has captured it by reference, but before any frame runs.
    victim = node.AddComponent<Updater>([&] { trace += "victim "; });
    node.AddComponent<Updater>([&] { trace += "last "; });

    test::StepFrames(2);
    // The exception ends one update, not the frame: the behaviour after the victim runs in both
    // frames.
    EXPECT_EQ(trace, "last last ");
    EXPECT_EQ(console.Text(), "Uncaught exception in Update: oops\n");
}

TEST_F(FrameLoopTest, FixedStepsKeepPaceWithGameTime) {
    int steps = 0;
    const Subscription counter = FrameLoop::On(Phase::FixedStep).Connect([&] {
        ++steps;
        EXPECT_FLOAT_EQ(Clock::DeltaTime(), 1.0f / 48);
    });
    test::StepFrames(150, 1.0 / 15);
    // 150 frames of 1/15 second are 10 seconds, and 10 * 48 = 480. A frame is 3.2 steps long, so
    // the total comes out right only if the remainder is carried over.
    EXPECT_EQ(std::exchange(steps, 0), 480);

    FrameLoop::Step(60);
    // 60 seconds would be 2880 steps; the loop stops at 16, a third of a second.
    EXPECT_EQ(std::exchange(steps, 0), 16) << "a stall is not caught up on in full";

    Clock::SetTimeScale(0.5f);
    test::StepSeconds(1);
    // At half speed one real second is half a second of game time, or 24 steps.
    EXPECT_EQ(steps, 24);
    // Real time is neither capped nor scaled: 10 + 60 + 1 = 71.
    EXPECT_NEAR(Clock::RealTime(), 71, 1e-6);
}

TEST_F(FrameLoopTest, AQuitRequestCanBeVetoed) {
    FrameLoop::SetTargetFrameRate(0);
    // Asks in every frame. The veto below refuses in frames 1 and 2 and lets the third request
    // through, so Run returns after frame 3 and Quitting is told once.
    const Subscription asker = FrameLoop::On(Phase::Update).Connect(FrameLoop::RequestQuit);
    const Subscription veto =
        FrameLoop::QuitRequested().Connect([](bool& allowed) { allowed = Clock::FrameCount() == 3; });
    const Subscription last = FrameLoop::Quitting().Connect([&] { trace += "quitting"; });

    EXPECT_EQ(FrameLoop::Run(), 0);
    EXPECT_EQ(Clock::FrameCount(), 3);
    EXPECT_EQ(trace, "quitting");
}

}  // namespace
}  // namespace qv
