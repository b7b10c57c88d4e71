#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/key_code.h"
#include "engine/scene/signal.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_editing.h"

namespace qv::input {
struct KeyboardEvent;
}  // namespace qv::input

namespace qv::ui {

class InputField;
class RectTransform;
class Text;

/// Draws an input field's caret, or its selection, over the field's text.
class CaretGraphic final : public Graphic {
public:
    Handle<InputField> field;

private:
    void Populate(UiMesh& mesh) override;
};

/// A box that takes typed text while it has the keyboard focus: from the keyboard through the system's text input,
/// with the composition of an input method shown at the caret, and with a caret, a selection and the clipboard.
///
/// It shows its text on a linked text, which it draws without tags, and its placeholder while the text is empty.
class InputField final : public Selectable,
                         public UpdateSelectedHandler,
                         public PointerClickHandler,
                         public BeginDragHandler,
                         public DragHandler,
                         public SubmitHandler {
public:
    /// Emitted with the text after each change, by typing or by the program.
    Signal<const std::string&> onValueChanged;
    /// Emitted with the text when editing ends.
    Signal<const std::string&> onEndEdit;
    /// Emitted with the text when the submit key ends a line.
    Signal<const std::string&> onSubmit;
    /// Emitted with true when the field starts taking keyboard input, and false when it stops.
    Signal<bool> onFocusChanged;

    const std::string& GetText() const { return text_; }
    /// Cut to the character limit; notifies when it changes.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);

    Text* TextComponent() const { return Parts().textComponent_.Get(); }
    /// The text that shows what is typed; the caret is made beside it.
    void SetTextComponent(Text* text);
    Graphic* Placeholder() const { return Parts().placeholder_.Get(); }
    void SetPlaceholder(Graphic* placeholder);
    /// The rectangle that the text scrolls in; the text's own parent when none is set.
    RectTransform* TextViewport() const { return Parts().viewport_.Get(); }
    void SetTextViewport(RectTransform* viewport);

    ContentType GetContentType() const { return contentType_; }
    /// Also sets the line type, input type, keyboard and validation that the type implies.
    void SetContentType(ContentType type);
    LineType GetLineType() const { return lineType_; }
    /// A multi-line type makes a content type other than standard or autocorrected custom.
    void SetLineType(LineType type);
    InputType GetInputType() const { return inputType_; }
    void SetInputType(InputType type) {
        inputType_ = type;
        RefreshDisplay();
    }
    KeyboardType GetKeyboardType() const { return keyboardType_; }
    void SetKeyboardType(KeyboardType type) { keyboardType_ = type; }
    /// Each typed or pasted UTF-16 unit goes through this after the character validation: it gives the unit to enter,
    /// or 0 to refuse it (a pair is refused whole). Text set by the program passes unchecked.
    std::function<char16_t(std::u16string_view text, size_t charIndex, char16_t addedChar)> onValidateInput;
    CharacterValidation GetCharacterValidation() const { return validation_; }
    void SetCharacterValidation(CharacterValidation validation) { validation_ = validation; }
    /// In UTF-16 units; 0 for no limit.
    int CharacterLimit() const { return characterLimit_; }
    void SetCharacterLimit(int limit);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool IsMultiLine() const { return lineType_ != LineType::SingleLine; }

    /// In pixels of the canvas.
    int CaretWidth() const { return caretWidth_; }
    void SetCaretWidth(int width);
    /// Blinks a second; 0 keeps it on.
    float caretBlinkRate = 0.85f;
    /// With `customCaretColor` the caret has its own colour, else the text's.
    bool customCaretColor = false;
    Color caretColor = Color::White();
    Color selectionColor{0.66f, 0.81f, 1.0f, 0.75f};
    /// The character that stands for each one of a password.
    char32_t asteriskChar = U'*';
    /// Whether the field keeps the keyboard when the submit key ends a line, so that the next one can follow at once.
    bool keepFocusOnSubmit = false;

    /// Whether it takes keyboard input now.
    bool IsFocused() const { return focused_; }
    /// Gives it the keyboard, as a click does.
    void ActivateInputField();
    void DeactivateInputField();
    /// The caret and the selection's other end, in UTF-16 units.
    size_t CaretPosition() const { return buffer_.Caret(); }
    size_t SelectionAnchor() const { return buffer_.Anchor(); }
    void SetSelection(size_t anchor, size_t caret);
    /// Where the caret stands, in pixels from the bottom left of the screen; none without a text to show it on.
    std::optional<Vector2> CaretOnScreen() const;

    void OnSelect(BaseEventData& data) override;
    void OnDeselect(BaseEventData& data) override;
    void OnUpdateSelected(BaseEventData& data) override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnSubmit(BaseEventData& data) override;

private:
    friend class CaretGraphic;

    void CloneOnto(Node& copy) const override;
    /// A copy finds its parts below itself once the whole copy exists, which is after its own cloning.
    const InputField& Parts() const;
    void OnDisable() override;
    void Changed();
    void RefreshDisplay();
    void HandleKey(input::KeyCode key);
    void Paste();
    void CaretToPointer(Vector2 screenPoint, bool extend);
    /// The text as it is shown: masked for passwords, with the composition at the caret.
    std::string Shown() const;
    /// The UTF-16 position in the text of a code point of what is shown.
    size_t UnitOfShownCodePoint(size_t codePoint) const;
    void PlaceCaretGraphic();
    /// Slides a one-line text sideways so that the caret stays in view, back to its start once the field lets the
    /// keyboard go.
    void ScrollToCaret();
    void SetFocused(bool focused);
    /// Whether a keyboard event belongs to a key that was held before the field took the keyboard, and so is not
    /// the field's: a key's repeats and their text, until it is let go.
    bool IsHeldFromBefore(const input::KeyboardEvent& event);

    std::string text_;
    std::string original_;
    EditBuffer buffer_;
    mutable Handle<Text> textComponent_;
    mutable Handle<Graphic> placeholder_;
    mutable Handle<RectTransform> viewport_;
    mutable Handle<CaretGraphic> caret_;
    /// Of the original's text, placeholder, viewport and caret, below the original, until a copy has found its own.
    mutable std::optional<std::array<std::optional<std::vector<int>>, 4>> copiedParts_;
    ContentType contentType_ = ContentType::Standard;
    LineType lineType_ = LineType::SingleLine;
    InputType inputType_ = InputType::Standard;
    KeyboardType keyboardType_ = KeyboardType::Default;
    CharacterValidation validation_ = CharacterValidation::None;
    int characterLimit_ = 0;
    int caretWidth_ = 1;
    bool readOnly_ = false;
    bool focused_ = false;
    bool startedTextInput_ = false;
    double blinkStart_ = 0;
    bool caretShown_ = false;
    /// How far a one-line text is slid left, in the text's own units; its rectangle reaches that much further left.
    float scroll_ = 0;
    std::string composition_;
    /// The keys held when the field took the keyboard and not let go since.
    std::vector<input::KeyCode> heldBefore_;
    /// The last key that went down was one of those, so the text that follows it is its repeat's.
    bool droppingText_ = false;
};

}  // namespace qv::ui
