/*
 * Clicks, types and presses keys on an input field and checks its value, caret, focus, clipboard
 * use and notifications. The fixture builds the field from an Image to click on and two Texts, one
 * for the value and one for the placeholder, and gathers the value changes. Typed text counts only
 * while the field has the focus, which tests give it by a click or by ActivateInputField, and
 * injected input needs a stepped frame to arrive.
 */
#include "engine/ui/input_field.h"

#include "engine/input/clipboard.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "ui_event_test.h"

namespace qv::ui {
namespace {

using input::KeyCode;
using testing::ElementsAre;

class InputFieldTest : public UiEventTest {
protected:
    InputFieldTest() {
        Node& node = Place("Field", {50, 100}, {300, 40}).GetNode();
        node.AddComponent<Image>();
        field = &node.AddComponent<InputField>();
        RectTransform& area = Place("Text Area", {5, 5}, {290, 30}, &node);
        text = &Place("Text", {0, 0}, {290, 30}, &area.GetNode()).GetNode().AddComponent<Text>();
        text->SetAlignment(TextAlignment::MiddleLeft);
        placeholder = &Place("Placeholder", {0, 0}, {290, 30}, &area.GetNode()).GetNode().AddComponent<Text>();
        field->SetTextComponent(text);
        field->SetPlaceholder(placeholder);
        // Connected last, so nothing that happens while the field is being set up lands in the
        // list of changes.
        values = field->onValueChanged.Connect([this](const std::string& value) { changes.push_back(value); });
    }

    // Delivers the whole string as text in one frame, without any key presses.
    static void Type(const std::string& typed) {
        input::inject::Text(typed);
        test::StepFrames(1);
    }

    // The modifier stays down for the whole of the key's press and is let go only afterwards.
    static void Chord(KeyCode modifier, KeyCode key) {
        input::inject::Press(modifier);
        Key(key);
        input::inject::Release(modifier);
        test::StepFrames(1);
    }

    // The components belong to their nodes, and these only point to them. The subscription is
    // declared after the list of changes, so it is destroyed before the list that its callback
    // writes to.
    InputField* field;
    Text* text;
    Text* placeholder;
    std::vector<std::string> changes;
    Subscription values;
};

TEST_F(InputFieldTest, AClickFocusesItAndTypedTextShowsOnItsText) {
    EXPECT_FALSE(field->IsFocused());
    Type("x");
    EXPECT_EQ(field->GetText(), "") << "an unfocused field takes nothing";

    std::vector<bool> focus;
    const Subscription watching = field->onFocusChanged.Connect([&](bool on) { focus.push_back(on); });
    Click({200, 120});
    EXPECT_TRUE(field->IsFocused());
    Type("a");
    Type("bc");
    EXPECT_EQ(field->GetText(), "abc");
    EXPECT_EQ(text->GetText(), "abc");
    EXPECT_FALSE(placeholder->IsEnabled());
    // Text that arrives within one frame is one change, so "bc" adds a single entry.
    EXPECT_THAT(changes, ElementsAre("a", "abc"));

    Key(KeyCode::Backspace);
    // Backspace has left "ab", and the arrow puts the caret between the two letters, where X goes
    // in.
    Key(KeyCode::LeftArrow);
    Type("X");
    EXPECT_EQ(field->GetText(), "aXb");

    // The arrows stay in the field while it has the focus.
    Key(KeyCode::RightArrow);
    EXPECT_EQ(EventSystem::Current().Selected(), &field->GetNode());

    Click({380, 280});
    EXPECT_FALSE(field->IsFocused());
    EXPECT_THAT(focus, ElementsAre(true, false));
}

TEST_F(InputFieldTest, ACopyShowsAndEditsItsOwnTextAndPlaceholder) {
    field->SetText("first");
    changes.clear();
    Node& copyNode = field->GetNode().Clone(&canvas->GetNode());
    // Moves the copy to heights 200 to 240, clear of the original at 100 to 140, so that a click
    // can pick it out.
    RectTransform::Of(copyNode)->SetAnchoredPosition({50, 200});
    auto& copy = *copyNode.GetComponent<InputField>();
    ASSERT_NE(copy.TextComponent(), nullptr);
    ASSERT_NE(copy.Placeholder(), nullptr);
    EXPECT_TRUE(copy.TextComponent()->GetNode().IsWithin(copyNode));
    EXPECT_TRUE(copy.Placeholder()->GetNode().IsWithin(copyNode));
    EXPECT_EQ(copy.GetText(), "first");

    copy.SetTextWithoutNotify("");
    EXPECT_EQ(copy.TextComponent()->GetText(), "");
    EXPECT_TRUE(copy.Placeholder()->IsEnabled());
    EXPECT_EQ(text->GetText(), "first") << "the original keeps its own text";
    EXPECT_FALSE(placeholder->IsEnabled());

    // Typing into the copy draws a caret of its own, once, beside the copy's text.
    Click({200, 220});
    ASSERT_TRUE(copy.IsFocused());
    Type("ab");
    EXPECT_EQ(copy.TextComponent()->GetText(), "ab");
    EXPECT_FALSE(copy.Placeholder()->IsEnabled());
    EXPECT_EQ(field->GetText(), "first");
    EXPECT_TRUE(changes.empty()) << "the copy's edits are not the original's";
    // Inactive nodes are searched too, so a second caret that is merely switched off would still
    // be counted.
    const std::vector<CaretGraphic*> carets = copyNode.GetComponentsInChildren<CaretGraphic>(Inactive::Include);
    ASSERT_EQ(carets.size(), 1u);
    EXPECT_EQ(carets[0]->field.Get(), &copy);
    EXPECT_EQ(field->GetNode().GetComponentsInChildren<CaretGraphic>(Inactive::Include).size(), 1u);
}

TEST_F(InputFieldTest, APressPutsTheCaretWhereItLands) {
    field->SetText("abcdef");
    Click({56, 120});  // the text starts at 55
    // The field starts at 50 and its text 5 further in, so the press is 1 past the start and the
    // caret goes before the first letter. A press beyond the last letter gives 6, the end.
    EXPECT_EQ(field->CaretPosition(), 0u);
    Click({340, 120});
    EXPECT_EQ(field->CaretPosition(), 6u);
    Type("!");
    EXPECT_EQ(field->GetText(), "abcdef!");
}

TEST_F(InputFieldTest, ContentTypesValidateTypingAndMaskPasswords) {
    field->SetContentType(ContentType::IntegerNumber);
    EXPECT_EQ(field->GetLineType(), LineType::SingleLine);
    field->ActivateInputField();
    Type("-1a2.3");
    // The letter and the point are dropped singly and the rest of the input is kept. The minus
    // stands because it comes first.
    EXPECT_EQ(field->GetText(), "-123");

    field->SetText("");
    field->SetContentType(ContentType::Password);
    Type("secret");
    EXPECT_EQ(field->GetText(), "secret");
    EXPECT_EQ(text->GetText(), "******");
    // A password is not copied out.
    input::SetClipboardText("before");
    Chord(KeyCode::LeftControl, KeyCode::A);
    Chord(KeyCode::LeftControl, KeyCode::C);
    // The old content is a marker: if the copy had written anything, even the asterisks, it would
    // be gone.
    EXPECT_EQ(input::ClipboardText(), "before");

    // A multi-line type makes the content custom.
    field->SetLineType(LineType::MultiLineNewline);
    EXPECT_EQ(field->GetContentType(), ContentType::Custom);
    field->SetContentType(ContentType::Standard);
    EXPECT_EQ(field->GetLineType(), LineType::MultiLineNewline) << "standard keeps the line type";
}

TEST_F(InputFieldTest, SelectionCopyAndPasteWithTheClipboard) {
    field->SetText("hello world");
    field->ActivateInputField();
    field->SetSelection(0, 5);
    Chord(KeyCode::LeftControl, KeyCode::X);
    EXPECT_EQ(input::ClipboardText(), "hello");
    EXPECT_EQ(field->GetText(), " world");
    Key(KeyCode::End);
    Chord(KeyCode::LeftControl, KeyCode::V);
    EXPECT_EQ(field->GetText(), " worldhello");

    // The limit counts UTF-16 units, and a pair that does not fit is left out whole.
    field->SetCharacterLimit(13);
    input::SetClipboardText("😀😀");
    Chord(KeyCode::LeftControl, KeyCode::V);
    // The text had 11 units, which leaves 2 below the limit of 13. Each emoji takes 2, so the
    // first fits and the second is dropped.
    EXPECT_EQ(field->GetText(), " worldhello😀");
}

TEST_F(InputFieldTest, CompositionShowsAtTheCaretUntilItIsDelivered) {
    field->SetText("ab");
    field->ActivateInputField();
    field->SetSelection(1, 1);
    input::inject::Composition("ni");
    test::StepFrames(1);
    EXPECT_EQ(text->GetText(), "anib");
    EXPECT_EQ(field->GetText(), "ab");
    // Only the text component showed the composition; the field's value stayed "ab". Ending it and
    // delivering the finished character share a frame, and the character takes the place of "ni"
    // after the "a".
    input::inject::Composition("");
    input::inject::Text("你");
    test::StepFrames(1);
    EXPECT_EQ(field->GetText(), "a你b");
    EXPECT_EQ(text->GetText(), "a你b");
}

TEST_F(InputFieldTest, SubmitEndsASingleLineAndEscapePutsTheTextBack) {
    std::vector<std::string> submitted;
    const Subscription submits = field->onSubmit.Connect([&](const std::string& value) { submitted.push_back(value); });
    field->ActivateInputField();
    Type("go");
    Key(KeyCode::Return);
    EXPECT_THAT(submitted, ElementsAre("go"));
    EXPECT_FALSE(field->IsFocused());

    field->ActivateInputField();
    Type("ne");
    Key(KeyCode::Escape);
    // Escape returns to the value from when the field was activated, here the submitted "go".
    EXPECT_EQ(field->GetText(), "go");

    field->SetLineType(LineType::MultiLineNewline);
    field->ActivateInputField();
    // The key that submitted a single line now types a newline, and the focus stays.
    Key(KeyCode::Return);
    EXPECT_EQ(field->GetText(), "go\n");
    EXPECT_TRUE(field->IsFocused());
}

TEST_F(InputFieldTest, AFieldThatKeepsTheFocusOnSubmitTakesTheNextLineAtOnce) {
    field->keepFocusOnSubmit = true;
    std::vector<std::string> submitted;
    const Subscription submits = field->onSubmit.Connect([&](const std::string& value) {
        submitted.push_back(value);
        field->SetText("");
    });
    field->ActivateInputField();
    Type("one");
    // Typed in the frame of the submit, after it.
    input::inject::Press(KeyCode::Return);
    input::inject::Release(KeyCode::Return);
    input::inject::Text("t");
    test::StepFrames(1);
    // The handler empties the field while Return is being dealt with, and the "t" is applied after
    // that. Taken the other way round, it would have been submitted or wiped along with "one".
    EXPECT_THAT(submitted, ElementsAre("one"));
    EXPECT_TRUE(field->IsFocused());
    EXPECT_EQ(field->GetText(), "t");
    Key(KeyCode::Escape);
    EXPECT_EQ(field->GetText(), "") << "escape puts back the text from after the submit";
}

TEST_F(InputFieldTest, AKeyHeldBeforeTheFieldTookTheKeyboardTypesNothingUntilItIsLetGo) {
    input::inject::Press(KeyCode::W);
    test::StepFrames(1);
    Click({200, 120});
    ASSERT_TRUE(field->IsFocused());
    // The held key's repeats, each with its text, around a key pressed after the click.
    for (const auto& [key, typed] : {std::pair{KeyCode::W, "w"}, {KeyCode::H, "h"}, {KeyCode::W, "w"}}) {
        // Each press comes right before its text, which ties the letter to its key. W was already
        // down when the focus came, so both of its letters are dropped, while the "h" between them
        // is kept.
        input::inject::Press(key);
        input::inject::Text(typed);
    }
    input::inject::Release(KeyCode::H);
    test::StepFrames(1);
    EXPECT_EQ(field->GetText(), "h");
    input::inject::Release(KeyCode::W);
    input::inject::Press(KeyCode::W);
    input::inject::Text("w");
    test::StepFrames(1);
    EXPECT_EQ(field->GetText(), "hw") << "pressed again, the key is the field's";
}

}  // namespace
}  // namespace qv::ui
