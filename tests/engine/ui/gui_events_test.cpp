/*
 * Checks that the GUI event stream reports the presses, releases and drags of a single frame in
 * order and at the positions where they happened.
 */
#include "engine/ui/gui_events.h"

#include "ui_event_test.h"

namespace qv::ui {
namespace {

using input::KeyCode;
using testing::ElementsAre;

using GuiEventsTest = UiEventTest;

TEST_F(GuiEventsTest, PressesAndReleasesInOneFrameComeWhereTheyHappenedAndMovesOfAHeldButtonDrag) {
    std::vector<std::string> heard;
    const Subscription listening = GuiEvents::Stream().Connect([&](const GuiEvent& event) {
        heard.push_back(fmt::format("{}{} {},{}", "DUM"[static_cast<int>(event.type)], event.button,
                                    event.mousePosition.x, event.mousePosition.y));
    });
    MoveTo({10, 290});
    // A click, and a press that moves on, in one frame.
    input::inject::Press(KeyCode::Mouse0);
    input::inject::MouseTo({30, 290});
    input::inject::Release(KeyCode::Mouse0);
    input::inject::Press(KeyCode::Mouse1);
    input::inject::MouseTo({50, 280});
    test::StepFrames(1);
    // Here y counts down from the top, so 290 in a window 300 high becomes 10. The first move
    // shows only in the release's position, while the last, with button 1 held, gives an event of
    // its own.
    EXPECT_THAT(heard, ElementsAre("D0 10,10", "U0 30,10", "D1 30,10", "M1 50,20"));
    heard.clear();
    test::StepFrames(1);
    MoveTo({60, 280});
    input::inject::Release(KeyCode::Mouse1);
    test::StepFrames(1);
    EXPECT_THAT(heard, ElementsAre("M1 60,20", "U1 60,20"));
}

}  // namespace
}  // namespace qv::ui
