#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/text_enums.h"

namespace qv::ui {

/// The on-screen keyboard that a phone would show; desktops keep it only to report it.
enum class KeyboardType : int32_t {
    Default,
    AsciiCapable,
    NumbersAndPunctuation,
    Url,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    NintendoNetworkAccount,
    Social,
    Search,
    DecimalPad,
};
enum class CharacterValidation : int32_t {
    None,
    Digit,
    Integer,
    Decimal,
    Alphanumeric,
    Name,
    Regex,
    EmailAddress,
    CustomValidator,
};

/// What a content type decides about a field.
struct ContentRules {
    LineType lineType;
    InputType inputType;
    KeyboardType keyboardType;
    CharacterValidation validation;
};

/// The rules of a content type, or none for `Custom`, which leaves the field as it is. The types from integer numbers
/// to pins are single-line; standard and autocorrected keep the line type that the field has.
std::optional<ContentRules> RulesFor(ContentType type, LineType current);

/// The character to insert at `position` (in UTF-16 units) of `text`, or 0 to refuse it. Names are capitalised.
char32_t Validate(CharacterValidation validation, std::u16string_view text, size_t position, char32_t c);

/// Cuts a text to at most `units` UTF-16 units, without splitting a surrogate pair. 0 keeps all of it.
std::string CutToUtf16Units(std::string_view utf8, size_t units);

/// The text of a field being edited, with a caret and a selection. Positions count UTF-16 units, as the scripts'
/// positions do, and never fall inside a surrogate pair.
class EditBuffer {
public:
    /// Replaces everything; the caret goes to the end.
    void SetText(std::string_view utf8);
    std::string Text() const;
    const std::u16string& Units() const { return text_; }
    /// Where typing goes, and the other end of the selection.
    size_t Caret() const { return caret_; }
    size_t Anchor() const { return anchor_; }
    /// Moves the caret, and with `extend` keeps the anchor so that the selection grows.
    void MoveCaretTo(size_t position, bool extend);
    bool HasSelection() const { return caret_ != anchor_; }
    std::string SelectedText() const;
    void SelectAll();

    /// Given the text, the insertion point and one UTF-16 unit, the unit to insert, or 0 to refuse it.
    using UnitValidator = std::function<char16_t(std::u16string_view text, size_t charIndex, char16_t addedChar)>;

    /// Puts each character through the validation, then `validator` (both units of a pair, which is refused whole
    /// when either is), and the limit (in UTF-16 units, 0 for none), replacing the selection. Line breaks pass only
    /// when `multiLine`. Returns whether the text changed.
    bool Insert(std::string_view utf8, CharacterValidation validation, size_t limit, bool multiLine,
                const UnitValidator& validator = {});
    /// The selection, or the character before the caret.
    bool Backspace();
    /// The selection, or the character after the caret.
    bool Delete();
    /// One character to the left or right, or to the edge of the selection.
    void MoveLeft(bool extend);
    void MoveRight(bool extend);
    void MoveHome(bool extend) { MoveCaretTo(0, extend); }
    void MoveEnd(bool extend) { MoveCaretTo(text_.size(), extend); }

private:
    size_t Snap(size_t position) const;
    bool EraseSelection();

    std::u16string text_;
    size_t caret_ = 0;
    size_t anchor_ = 0;
};

}  // namespace qv::ui
