/*
 * Drives a text field through scripts, clicks and typed characters, and compares the property
 * state in UiInputField, the engine control behind Field(), and the shared flag IsInputFiledFocus,
 * which decides whether the game's key bindings stay quiet. The fixture builds one field with two
 * texts below it; the tests then move, hide or reconfigure it, stepping a frame where a change of
 * focus has to be noticed. Tests of the current map format raise CurEntityVersion and set it back
 * to 0 at the end, because the value outlives the test.
 */
#include <fmt/format.h>

#include "core/runtime/app_const.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "ui/containers/ui_panel.h"
#include "ui/widgets/input_field.h"
#include "ui/widgets/input_field_focus_listener.h"
#include "ui/widgets/text.h"
#include "widget_test.h"
#include "world/input/input_service.h"

namespace qv::test {
namespace {

/// A field in the middle of the screen, 200 by 40, with its text and its placeholder below it.
class InputFieldTest : public WidgetTest {
protected:
    InputFieldTest() { Build(*gameUi); }

    // The order of the two Spawn calls matters: the field takes its texts by their order, so
    // swapping them would swap what is typed with the placeholder.
    void Build(QVEntity& parent) {
        field = &Spawn<QVUiInputField>(parent);
        field->SetName("Name");
        field->UiRectTransform.SizeDelta.Set({200, 40});
        // A map of the older format: the first text below a field shows what is typed, the second the placeholder.
        text = &Spawn<QVUiText>(*field);
        placeholder = &Spawn<QVUiText>(*field);
        placeholder->UiText.Text.Set("Your name");
    }

    QVUiInputFieldComponent& State() const { return field->UiInputField; }
    static bool Typing() { return InputService::Instance().IsInputFiledFocus; }
    // The frame step belongs to the typing: the injected characters are in the field only once a
    // frame has taken them in.
    static void Type(const std::string& typed) {
        input::inject::Text(typed);
        StepFrames(1);
    }

    QVUiInputField* field;
    QVUiText* text;
    QVUiText* placeholder;

private:
    // The game's key bindings hear the keys after the interface has had them, as in the program's frame.
    Subscription keys_ =
        FrameLoop::On(Phase::Update).Connect([] { InputService::Instance().InputEventsUpdate(CLIENT_OWNER); });
};

TEST_F(InputFieldTest, ANewFieldReadsItsDefaultsAndScriptsAreHeldToTheRanges) {
    // Values out of range are moved to the nearest bound, not refused: a limit of 12000 becomes
    // 9999, a caret width of 0 becomes 1 and one of 9 becomes 5. Colours are held per channel, so
    // (300, -5, 128) reads back as (255, 0, 128). A multiplier of 7 is kept.
    EXPECT_EQ(RunOnClient(fmt::format(R"(
        local field = World.Find({})
        print(field.Interactable, field.NormalColor, field.HighlightedColor, field.PressedColorA, field.CaretWidth)
        local selection = field.SelectionColor
        print(string.format("%.0f %.0f %.0f", selection.x, selection.y, selection.z), field.SelectionColorA, field.Transition, field.Navigation, field.InputFieldtext)
        field.CharacterLimit, field.CaretWidth, field.ColorMultiplier = 12000, 0, 7
        print(field.CharacterLimit, field.CaretWidth, field.ColorMultiplier)
        field.CaretWidth, field.CaretColor = 9, Vector3(300, -5, 128)
        print(field.CaretWidth, field.CaretColor))",
                                      field->GetGuid())),
              "true\t(255, 255, 255)\t(255, 255, 255)\t1\t3|"
              "133 104 104\t0.5\t1\t0\t|9999\t1\t7|5\t(255, 0, 128)");
}

TEST_F(InputFieldTest, AScriptSwitchesTheControlOffAndOnAgain) {
    ASSERT_TRUE(State().Field() && State().Field()->IsEnabled()) << "in play, the screen's fields react";
    EXPECT_EQ(RunOnClient(fmt::format(R"(
        local field = World.Find({})
        field.Enable = false
        print(field.Enable))",
                                      field->GetGuid())),
              "false");
    EXPECT_FALSE(State().Field()->IsEnabled());
    // Switching the control off also marks bit 32 of the tag, so the change counts as one to be
    // passed on.
    EXPECT_TRUE(State().Tag() & (int64_t{1} << 32));
    EXPECT_EQ(RunOnClient(fmt::format("World.Find({}).Enable = true", field->GetGuid())), "");
    EXPECT_TRUE(State().Field()->IsEnabled());
}

TEST_F(InputFieldTest, TheTextsBelowBecomeItsTextAndPlaceholderAndComeBackAfterAMove) {
    EXPECT_EQ(State().TextComponent(), text->GetGuid());
    EXPECT_EQ(State().Placeholder(), placeholder->GetGuid());
    // The state names its texts by guid while the control points at engine texts, so both sides
    // are checked: a guid alone would not show that the control was bound.
    const ui::InputField& control = *State().Field();
    EXPECT_EQ(control.TextComponent(), text->UiText.Bound());
    EXPECT_EQ(control.Placeholder(), placeholder->UiText.Bound());

    // A text that leaves sets its reference to -1, yet the field still knows which one left: the
    // same text is taken back when it returns, while a different text put below the field in
    // between does not fill the empty place.
    placeholder->SetParent(gameUi);
    EXPECT_EQ(State().Placeholder(), -1);
    text->SetParent(gameUi);
    text->SetParent(field);
    EXPECT_EQ(State().TextComponent(), text->GetGuid());
    auto& other = Spawn<QVUiText>(*gameUi);
    other.SetParent(field);
    EXPECT_EQ(State().Placeholder(), -1) << "another text is not the one that left";
    placeholder->SetParent(field);
    EXPECT_EQ(State().Placeholder(), placeholder->GetGuid());
}

TEST_F(InputFieldTest, TypedTextIsReadSilentlyAndKeepsBoundKeysQuietUntilTheFieldIsHidden) {
    RunOnClient(R"(
        EventManager.AddEventHandle("jump", function() print("jump") end)
        ScriptApiHelper.ContextService_BindAction(0, "Jump", "jump", false, KeyCode.B, false))");
    // Taken before the click, so that the comparison after typing covers gaining the keyboard as
    // well as the three characters.
    const int64_t before = State().Tag();
    Click({200, 150});
    ASSERT_TRUE(State().Field()->IsFocused());
    StepFrames(1);
    EXPECT_TRUE(Typing());
    for (const char* typed : {"a", "b", "c"}) {
        // B is bound to "jump", so each of these presses would set off the game's action if the
        // field did not keep the keys to itself.
        input::inject::Press(input::KeyCode::B);
        Type(typed);
        input::inject::Release(input::KeyCode::B);
    }
    // The field is 200 by 40 around (200, 150), so it spans 100 to 300 by 130 to 170, and the
    // caret's position has to lie inside that.
    EXPECT_EQ(RunOnClient(fmt::format(R"(
        local caret = ScriptApiHelper.GetUserInputServiceForLua(20008)
        print(World.Find({}).InputFieldtext, caret.x > 100 and caret.x < 300, caret.y > 130 and caret.y < 170))",
                                      field->GetGuid())),
              "abc\ttrue\ttrue");
    EXPECT_EQ(State().Tag(), before) << "typing marks nothing, so nothing is sent";
    EXPECT_EQ(text->UiText.Bound()->GetText(), "abc");
    EXPECT_FALSE(placeholder->UiText.Bound()->IsEnabled());

    // Hiding what holds the field, however far up, gives the keyboard back; hiding another field does not take it.
    auto& other = Spawn<QVUiInputField>(*gameUi);
    other.UiRectTransform.IsVisible.Set(false);
    EXPECT_TRUE(Typing());
    auto& box = Spawn<QVUiPanel>(*gameUi);
    // Moving the field to another awake parent must not cost it the keyboard; only hiding the box
    // afterwards does.
    field->SetParent(&box);
    EXPECT_TRUE(Typing());
    box.UiRectTransform.IsVisible.Set(false);
    EXPECT_FALSE(Typing());
    // The same key as during typing now reaches the binding, which shows that the flag's fall
    // really hands the keys back.
    input::inject::Press(input::KeyCode::B);
    StepFrames(1);
    input::inject::Release(input::KeyCode::B);
    StepFrames(1);
    EXPECT_EQ(Output(), "jump");
}

TEST_F(InputFieldTest, MovingTheKeyboardFromALaterFieldToAnEarlierOneKeepsBoundKeysQuiet) {
    RunOnClient(R"(
        EventManager.AddEventHandle("jump", function() print("jump") end)
        ScriptApiHelper.ContextService_BindAction(0, "Jump", "jump", false, KeyCode.B, false))");
    // The later field's listener runs after the earlier one's, so it reports its loss last.
    auto& later = Spawn<QVUiInputField>(*gameUi);
    later.UiRectTransform.SizeDelta.Set({200, 40});
    // Raised by 80, the later field is centred on (200, 230) and spans 210 to 250 in height, clear
    // of the first one's 130 to 170, so each click below hits exactly one of them.
    later.UiRectTransform.AnchoredPosition.Set({0, 80});
    Click({200, 230});
    ASSERT_TRUE(later.UiInputField.Field()->IsFocused());
    EXPECT_TRUE(Typing());
    Click({200, 150});
    ASSERT_TRUE(State().Field()->IsFocused());
    ASSERT_FALSE(later.UiInputField.Field()->IsFocused());
    // The gain is reported first and the loss after it. If a loss simply cleared the flag, it
    // would be false here although the first field has the keyboard.
    EXPECT_TRUE(Typing());
    input::inject::Press(input::KeyCode::B);
    Type("b");
    input::inject::Release(input::KeyCode::B);
    StepFrames(1);
    EXPECT_EQ(Output(), "");

    // Once neither has it, the keys are the game's again.
    later.UiRectTransform.IsVisible.Set(false);
    // Hiding the field that has already lost the keyboard must leave the flag alone, since the
    // other one still holds it.
    EXPECT_TRUE(Typing());
    field->UiRectTransform.IsVisible.Set(false);
    EXPECT_FALSE(Typing());
}

TEST_F(InputFieldTest, AFieldThatSleepsWithTheKeyboardGivesItBack) {
    Click({200, 150});
    StepFrames(1);
    ASSERT_TRUE(Typing());
    // Leaving the interface for the workspace puts the field to sleep. No frame is stepped before
    // the checks, so the keyboard has to be given back during the move itself.
    field->SetParent(&Workspace());
    EXPECT_FALSE(field->IsActive);
    EXPECT_FALSE(Typing());
}

std::vector<bool> noted;
// A plain function rather than a lambda with captures, so that RemoveListener can be given the
// same listener again; its record therefore lies outside the test, which has to clear it first.
void Note(bool focus) {
    noted.push_back(focus);
}

TEST_F(InputFieldTest, TheFocusListenerReportsAChangeOnceForEachRegistrationButNotTheStateItStartsIn) {
    noted.clear();
    auto& other = Spawn<QVUiInputField>(*gameUi);
    // Activated before a frame has run for the new field's listener, which takes the focus as its
    // starting state and reports no change, so the flag stays false.
    other.UiInputField.Field()->ActivateInputField();
    StepFrames(2);
    EXPECT_FALSE(Typing()) << "the field had the keyboard before its listener started";

    ui::InputField& control = *State().Field();
    QVInputFieldFocusListener& listener = QVInputFieldFocusListener::On(control);
    listener.AddListener(Note);
    listener.AddListener(Note);
    // The listener compares the focus once a frame, so gaining and losing it between two frames
    // goes unseen.
    control.ActivateInputField();
    control.DeactivateInputField();
    StepFrames(1);
    EXPECT_TRUE(noted.empty()) << "a change and its reversal within a frame";
    control.ActivateInputField();
    StepFrames(2);
    EXPECT_EQ(noted, (std::vector<bool>{true, true}));
    // Removing takes away one of the two registrations: the gain was noted twice, the loss that
    // follows only once.
    listener.RemoveListener(Note);
    control.DeactivateInputField();
    StepFrames(1);
    EXPECT_EQ(noted, (std::vector<bool>{true, true, false}));
}

TEST_F(InputFieldTest, ContentAndLineTypesFollowTheControlsRules) {
    QVUiInputFieldComponent& state = State();
    state.ContentType.Set(InputContentType::IntegerNumber);
    state.ClearPropertyTag();
    // Several lines do not go with an integer field, so the content type falls back to Standard.
    // That makes two changed properties, and both bits, 20 and 21, are marked.
    state.LineType.Set(InputLineType::MultiLineNewline);
    EXPECT_EQ(state.ContentType(), InputContentType::Standard);
    EXPECT_EQ(state.LineType(), InputLineType::MultiLineNewline);
    EXPECT_EQ(state.Tag(), (int64_t{1} << 20) | (int64_t{1} << 21));
    state.ClearPropertyTag();
    state.LineType.Set(InputLineType::MultiLineNewline);
    EXPECT_EQ(state.Tag(), 0) << "the same line type again is no change";

    // The dependency also runs the other way: choosing Password forces the line type back to a
    // single line.
    state.ContentType.Set(InputContentType::Password);
    EXPECT_EQ(state.LineType(), InputLineType::SingleLine);
    EXPECT_EQ(State().Field()->GetInputType(), ui::InputType::Password);
    EXPECT_EQ(field->GetValueForLua(UiInputFieldComponentIndex, 41), PropertyValue(EnumValue{2}))
        << "the input type is the control's";

    // A field that sleeps, as on the server, saves the input type that it was given.
    auto& sleeping = Spawn<QVUiInputField>(Workspace());
    sleeping.UiInputField.InputType.Set(TextInputType::Password);
    EXPECT_EQ(Reloaded(sleeping).UiInputField.InputType(), TextInputType::Password);
}

TEST_F(InputFieldTest, InAMapOfTheCurrentFormatOnlyAFieldThatWakesWithBothTextsCanBeTypedInto) {
    AppConst().CurEntityVersion = 5;
    // The second field is made without a parent, given both texts, and only then put on the
    // interface, so it wakes complete. The bare one wakes at once without texts and reads as not
    // interactable. The numbered placeholder {0} lets one guid fill both places.
    EXPECT_EQ(RunOnClient(fmt::format(R"(
        local bare = World.Create("UiInputField", World.Find({0}))
        local field = World.Create("UiInputField")
        local shown, hint = World.Create("UiText", field), World.Create("UiText", field)
        field.TextComponent, field.Placeholder = shown, hint
        field.Parent = World.Find({0})
        print(bare.Interactable, field.Interactable))",
                                      gameUi->GetGuid())),
              "false\ttrue");
    AppConst().CurEntityVersion = 0;
}

TEST_F(InputFieldTest, ATextThatWakesAfterItsFieldIsBoundByTheFieldAboveItsParentToo) {
    AppConst().CurEntityVersion = 5;
    auto& area = Spawn<QVUiPanel>(*field);
    auto& late = MakeEntity<QVUiText>(CLIENT_OWNER);
    // The guid is set while the text is still asleep. The control must keep a placeholder
    // meanwhile and change to the new text only once that wakes.
    State().Placeholder.Set(late.GetGuid());
    ASSERT_NE(State().Field()->Placeholder(), nullptr);
    late.EnterWorld();
    // The text's direct parent is the panel, so it has to look further up than that to find the
    // field that names it.
    late.SetParent(&area);
    EXPECT_EQ(State().Field()->Placeholder(), late.UiText.Bound());
    AppConst().CurEntityVersion = 0;
}

}  // namespace
}  // namespace qv::test
