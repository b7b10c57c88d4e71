/*
 * Sends injected mouse and finger input at pictures and buttons and checks which input kinds reach
 * a widget's script. Scripts run through RunOnClient name the kinds with ListenGuiInput and print
 * from a GuiInput handler; StepFrames or Click lets the input take effect, and Output gives what
 * was printed since it was last read. Prints are joined by "|" and the values of one print by
 * tabs, so the expected strings also fix the order of the events. The last two tests look at the
 * widgets' C++ state instead.
 */
#include <fmt/format.h>

#include "ui/widgets/button.h"
#include "ui/widgets/gui_input.h"
#include "ui/widgets/image.h"
#include "widget_test.h"
#include "world/input/input_service.h"

namespace qv::test {
namespace {

class GuiInputTest : public WidgetTest {
protected:
    /// A picture of the game's interface that listens for the kinds and tells its script through `print`, a Lua
    /// function of the kind and the values; then one finger goes down on it.
    void PutAFingerOnAPictureThatListens(const std::string& kinds, const std::string& print) {
        // The doubled braces leave fmt::format as the single braces of a Lua table: with kinds "0,
        // 3" the loop runs over { 0, 3 }. The arguments fill the placeholders in order: parent,
        // handler, kinds.
        EXPECT_EQ(RunOnClient(fmt::format(R"(
            local picture = World.Create("UiImage", World.Find({}))
            picture.GuiInput:Connect({})
            for _, kind in ipairs({{ {} }}) do picture:ListenGuiInput(kind) end)",
                                          gameUi->GetGuid(), print, kinds)),
                  "");
        // One frame passes between making the picture and touching it, and one more after the
        // touch, so the caller's first Output already holds what the finger's landing caused.
        StepFrames(1);
        input::inject::Finger(1, input::TouchPhase::Began, {200, 150});
        StepFrames(1);
    }

private:
    // The frame's touches, which the gestures follow, as the program's frame takes them in.
    Subscription touches_ =
        FrameLoop::On(Phase::Update).Connect([] { InputService::Instance().InputEventsUpdate(CLIENT_OWNER); });
};

// The picture covers 150 to 250 by 125 to 175 and the button 100 to 300 by 100 to 200, so the
// click at (200, 150) is on both and the one at (20, 20) on neither. Kind 9 is asked for twice but
// reported once, and kind 12, passed with false, does not appear.
TEST_F(GuiInputTest, AListeningPictureInAButtonReportsWhatItAskedForAndTheButtonStillHasTheClick) {
    EXPECT_EQ(RunOnClient(fmt::format(R"(
        local button = World.Create("UiButton", World.Find({}))
        button.SizeDelta = Vector2(200, 100)
        local picture = World.Create("UiImage", button)
        picture.SizeDelta = Vector2(100, 50)
        button.Clicked:Connect(function() print("clicked") end)
        picture.GuiInput:Connect(function(kind, values) print(kind, values.Count) end)
        local h = ScriptApiHelper
        h.QVInput_SetObjGuiEventValid(picture.QV___Guid, true, 0, World.Owner)
        h.QVInput_SetObjGuiEventValid(picture.QV___Guid, false, 12, World.Owner)
        h.QVInput_SetObjGuiEventValid(button.QV___Guid, true, 30, 1)
        picture:ListenGuiInput(9)
        picture:ListenGuiInput(9)
        picture:ListenGuiInput(33)
        -- A widget keeps listening when it wakes again.
        picture.Parent = button.Parent.Parent
        picture.Parent = button)",
                                      gameUi->GetGuid())),
              "");
    Click({200, 150});
    EXPECT_EQ(Output(), "0\t2|33\t6|9\t2|clicked");
    Click({20, 20});
    EXPECT_EQ(Output(), "") << "nothing outside it";
}

TEST_F(GuiInputTest, WhileTheMouseHoldsItAPressReportsTheHeldButtonEachFrame) {
    EXPECT_EQ(RunOnClient(fmt::format(R"(
        local picture = World.Create("UiImage", World.Find({}))
        picture.GuiInput:Connect(function(kind, values) print(kind) end)
        picture:ListenGuiInput(24))",
                                      gameUi->GetGuid())),
              "");
    StepFrames(1);
    input::inject::MouseTo({200, 150});
    StepFrames(1);
    input::inject::Press(input::KeyCode::Mouse0);
    // Three frames with the button held match the three pairs of 6 and 24 expected below; the
    // frames after the release add no more.
    StepFrames(3);
    input::inject::Release(input::KeyCode::Mouse0);
    StepFrames(2);
    EXPECT_EQ(Output(), "6|24|6|24|6|24") << "held, though only the change was asked for";
}

TEST_F(GuiInputTest, AFingersTapAndPanReachAListeningPictureButNoClick) {
    PutAFingerOnAPictureThatListens("0, 3, 9, 22, 18", R"(function(kind, values)
                print(kind == 18 and string.format("18 %g,%g", values[0].x, values[0].y) or kind)
            end)");
    using input::TouchPhase;
    EXPECT_EQ(Output(), "0|22");
    // From (200, 150) to (203, 154) the finger moves by 3 and 4, which the handler prints as "18
    // 3,4".
    input::inject::Finger(1, TouchPhase::Moved, {203, 154});
    StepFrames(1);
    EXPECT_EQ(Output(), "24|18 3,4") << "a pan changes the input, and its first value is the finger's movement";
    input::inject::Finger(1, TouchPhase::Ended, {203, 154});
    StepFrames(2);
    EXPECT_EQ(Output(), "3") << "a finger's tap is no click";
}

TEST_F(GuiInputTest, OnlyTheFirstFingerPressesTheLeftButton) {
    PutAFingerOnAPictureThatListens("0, 3", "function(kind, values) print(kind) end");
    using input::TouchPhase;
    EXPECT_EQ(Output(), "0");
    input::inject::Finger(2, TouchPhase::Began, {220, 150});
    StepFrames(1);
    input::inject::Finger(2, TouchPhase::Ended, {220, 150});
    StepFrames(2);
    EXPECT_EQ(Output(), "") << "a second finger";
    // The first finger has stayed down throughout, so its own lift still brings the 3 that the
    // second finger's lift did not.
    input::inject::Finger(1, TouchPhase::Ended, {200, 150});
    StepFrames(2);
    EXPECT_EQ(Output(), "3");
}

TEST_F(GuiInputTest, OnlyTheWidgetsThatThePointerOperatesTakeWhatThoseBelowPassOn) {
    EXPECT_TRUE(Spawn<QVUiButton>(*gameUi).isNeedDone);
    EXPECT_FALSE(Spawn<QVUiImage>(*gameUi).isNeedDone);
    // Asleep, a button has not woken yet to take anything.
    EXPECT_FALSE(MakeEntity<QVUiButton>(CLIENT_OWNER).isNeedDone);
}

TEST_F(GuiInputTest, AKindIsListedOnceAndAWidgetThatNeverListenedHearsNothing) {
    auto& picture = Spawn<QVUiImage>(*gameUi);
    EXPECT_FALSE(picture.CheckIfEventListening(12));
    // Asking about a kind must not create the list: it stays without a value until the first
    // AddGuiListen.
    EXPECT_FALSE(picture.GuiEvents.has_value());
    picture.AddGuiListen(12);
    picture.AddGuiListen(13);
    picture.AddGuiListen(12);
    EXPECT_EQ(picture.GuiEvents, (std::vector<int32_t>{12, 13}));
    EXPECT_TRUE(picture.CheckIfEventListening(13));
    EXPECT_FALSE(picture.CheckIfEventListening(14));
    // Listening takes more than the list of kinds: the widget's node must also carry this
    // behaviour, switched on.
    const auto* behaviour = picture.GetGameObject()->GetComponent<InputCallBackBehaviour>();
    ASSERT_NE(behaviour, nullptr);
    EXPECT_TRUE(behaviour->IsEnabled());
}

}  // namespace
}  // namespace qv::test
