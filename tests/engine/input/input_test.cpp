/*
 * Checks how injected key, mouse and touch events turn into the per-frame state that the input
 * queries report. Each test injects events, steps the engine, then reads the queries; an event
 * shows up after the step, not before. The queries read shared state that carries over from one
 * step to the next, so the order of injections, steps and checks within a test matters.
 */
#include "engine/input/input.h"

#include <gmock/gmock.h>

#include "engine/input/cursor.h"
#include "engine/input/inject.h"
#include "support/engine_test.h"

namespace qv::input {
namespace {

using InputTest = test::EngineTest;

TEST_F(InputTest, DownAndUpLastOneFrameAndRepeatsAreOnlyEvents) {
    inject::Press(KeyCode::W);
    inject::Press(KeyCode::Mouse1);
    inject::Release(KeyCode::Mouse1);
    EXPECT_FALSE(AnyHeld());
    test::StepFrames();
    // Mouse1 went down and up between two steps, so it reports both in this frame and yet is not
    // held.
    EXPECT_TRUE(WentDown(KeyCode::W) && WentDown(MouseButton(1)) && WentUp(MouseButton(1)));
    EXPECT_THAT(HeldKeys(), testing::ElementsAre(KeyCode::W));
    EXPECT_EQ(KeyboardEvents().size(), 1u);

    // W is still held, so this press is a repeat: it adds a keyboard event but is not a new press.
    inject::Press(KeyCode::W);
    test::StepFrames();
    EXPECT_FALSE(AnyWentDown() || WentUp(MouseButton(1)));
    EXPECT_EQ(KeyboardEvents().size(), 1u);

    inject::ReleaseAll();
    test::StepFrames();
    EXPECT_TRUE(WentUp(KeyCode::W));
    // Codes outside the range of keys count as not held.
    EXPECT_FALSE(AnyHeld() || IsHeld(KeyCode{-1}) || IsHeld(KeyCode{9999}));
}

TEST_F(InputTest, PressesAndReleasesOfTheMouseKeepWhereAndInWhichOrderTheyCame) {
    inject::MouseTo({10, 10});
    inject::Press(KeyCode::Mouse0);
    inject::MouseTo({50, 10});
    inject::Press(KeyCode::Mouse1);
    inject::Press(KeyCode::Mouse0);  // a repeat changes nothing
    inject::Release(KeyCode::Mouse0);
    inject::Press(KeyCode::Space);
    inject::MouseTo({70, 10});
    test::StepFrames();
    const auto text = [] {
        std::string events;
        for (const MouseButtonEvent& event : MouseButtonEvents()) {
            events += fmt::format("{}{}@{} ", static_cast<int>(event.button) - static_cast<int>(KeyCode::Mouse0),
                                  event.down ? "down" : "up", event.position.x);
        }
        return events;
    };
    // Each event keeps the x at which it was injected, while MousePosition gives the last one, 70.
    // Space is missing because it is no mouse button.
    EXPECT_EQ(text(), "0down@10 1down@50 0up@50 ");
    EXPECT_EQ(MousePosition(), Vector2(70, 10));

    inject::ReleaseAll();
    test::StepFrames();
    EXPECT_EQ(text(), "1up@70 ");
    test::StepFrames();
    EXPECT_EQ(text(), "");
}

TEST_F(InputTest, AxesGlideAndTurnRoundFromRest) {
    inject::Press(KeyCode::D);
    inject::Press(KeyCode::Space);
    test::StepFrames(2, 0.1);
    EXPECT_EQ(RawAxis("Horizontal"), 1);
    // Two frames of 0.1 s reach 0.6, a rate of 3 per second.
    EXPECT_NEAR(Axis("Horizontal"), 0.6, 1e-5);
    EXPECT_TRUE(IsButtonHeld("Jump"));

    inject::Release(KeyCode::D);
    inject::Press(KeyCode::LeftArrow);
    test::StepFrames(1, 0.1);
    // On reversal the axis restarts from 0 and reaches -0.3; gliding on from 0.6 would give 0.3.
    EXPECT_NEAR(Axis("Horizontal"), -0.3, 1e-5);
    EXPECT_EQ(Axis("Vertical"), 0);
}

TEST_F(InputTest, ALockedCursorMovesOnlyTheAxes) {
    inject::MouseTo({5, 5});
    test::StepFrames();
    SetCursorLock(CursorLock::Locked);
    inject::MouseTo({25, 5});
    test::StepFrames();
    EXPECT_EQ(MousePosition(), Vector2(5, 5));
    // The pointer's 20 units count as 2 on the axis, and the next frame without movement brings it
    // back to 0.
    EXPECT_FLOAT_EQ(Axis("Mouse X"), 2);
    test::StepFrames();
    EXPECT_EQ(Axis("Mouse X"), 0);
}

TEST_F(InputTest, TouchesShowEveryPhaseAndReuseTheLowestId) {
    const auto step = [] {
        test::StepFrames();
        std::string text;
        for (const Touch& touch : Touches()) {
            // Each touch reads as its id, a letter picked by the phase's number, and the tap count
            // after the x.
            text += fmt::format("{}{}x{} ", touch.fingerId, "BMSEC"[static_cast<int>(touch.phase)], touch.tapCount);
        }
        return text;
    };
    inject::Finger(70, TouchPhase::Began, {500, 0});
    inject::Finger(71, TouchPhase::Began, {0, 0});
    inject::Finger(71, TouchPhase::Ended, {0, 0});
    // Finger 71 began and ended before one step, so its end is held back to the next frame and no
    // phase is lost.
    EXPECT_EQ(step(), "0Bx1 1Bx1 ");
    EXPECT_EQ(step(), "0Sx1 1Ex1 ");

    inject::Finger(70, TouchPhase::Moved, {503, 0});
    inject::Finger(70, TouchPhase::Moved, {503, 4});
    inject::Finger(72, TouchPhase::Began, {5, 0});
    // Finger 72 takes id 1, which finger 71 has freed, and counts as a second tap. The two moves
    // of finger 70 merge into one change of (3, 4).
    EXPECT_EQ(step(), "0Mx1 1Bx2 ");
    EXPECT_EQ(Touches()[0].deltaPosition, Vector2(3, 4));

    inject::ReleaseAll();
    // Cancelled touches stay listed for one frame, then vanish.
    EXPECT_EQ(step(), "0Cx1 1Cx2 ");
    EXPECT_EQ(step(), "");
}

}  // namespace
}  // namespace qv::input
