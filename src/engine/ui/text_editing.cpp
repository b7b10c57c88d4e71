/*
 * Holds the typing rules of a text field and the buffer that they act on. Text comes in as UTF-8,
 * is kept and counted in UTF-16 units, and goes out as UTF-8 again. Typing or pasting passes
 * through Insert, which takes one code point at a time, asks Validate about the text as it would
 * be without the selection, and only then erases the selection and inserts. Caret and anchor are
 * offsets into the same string, so an edit that shortens or replaces the text must leave both
 * within it.
 */
#include "engine/ui/text_editing.h"

#include <algorithm>

#include "engine/base/unicode.h"

namespace qv::ui {
namespace {

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

bool IsAsciiLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

/// Letters beyond ASCII count as letters of a name, in the case they were typed.
bool IsLetter(char32_t c) {
    // U+00D7 and U+00F7 are the multiplication and division signs, which stand among the Latin-1
    // letters.
    return IsAsciiLetter(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

char32_t ToUpper(char32_t c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

char32_t ToLower(char32_t c) {
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

bool Contains(std::u16string_view text, char16_t c) {
    return text.find(c) != std::u16string_view::npos;
}

}  // namespace

std::optional<ContentRules> RulesFor(ContentType type, LineType current) {
    using enum CharacterValidation;
    switch (type) {
        case ContentType::Standard: return ContentRules{current, InputType::Standard, KeyboardType::Default, None};
        case ContentType::Autocorrected:
            return ContentRules{current, InputType::AutoCorrect, KeyboardType::Default, None};
        case ContentType::IntegerNumber:
            return ContentRules{LineType::SingleLine, InputType::Standard, KeyboardType::NumberPad, Integer};
        case ContentType::DecimalNumber:
            return ContentRules{LineType::SingleLine, InputType::Standard, KeyboardType::NumbersAndPunctuation,
                                Decimal};
        case ContentType::Alphanumeric:
            return ContentRules{LineType::SingleLine, InputType::Standard, KeyboardType::AsciiCapable, Alphanumeric};
        case ContentType::Name:
            return ContentRules{LineType::SingleLine, InputType::Standard, KeyboardType::NamePhonePad, Name};
        case ContentType::EmailAddress:
            return ContentRules{LineType::SingleLine, InputType::Standard, KeyboardType::EmailAddress, EmailAddress};
        case ContentType::Password:
            return ContentRules{LineType::SingleLine, InputType::Password, KeyboardType::Default, None};
        case ContentType::Pin:
            return ContentRules{LineType::SingleLine, InputType::Password, KeyboardType::NumberPad, Digit};
        // Besides Custom, this catches a stored number that matches no enumerator.
        default: return std::nullopt;
    }
}

char32_t Validate(CharacterValidation validation, std::u16string_view text, size_t position, char32_t c) {
    using enum CharacterValidation;
    // A position past the end counts as the end, which keeps both neighbour reads inside the text.
    position = std::min(position, text.size());
    // A zero neighbour means the edge of the text. It equals none of the characters compared
    // below, so rules that care about the edge test the position as well.
    const char16_t before = position > 0 ? text[position - 1] : u'\0';
    const char16_t after = position < text.size() ? text[position] : u'\0';
    switch (validation) {
        case Digit: return IsDigit(c) ? c : 0;
        case Integer:
        case Decimal: {
            // Nothing goes in front of a leading minus, and a minus only at the front.
            if (position == 0 && !text.empty() && text[0] == u'-') return 0;
            if (IsDigit(c)) return c;
            if (c == '-' && position == 0) return c;
            // Point and comma share one allowance: after "1.5" neither a second point nor a comma
            // is taken.
            if (validation == Decimal && (c == '.' || c == ',') && !Contains(text, u'.') && !Contains(text, u',')) {
                return c;
            }
            return 0;
        }
        case Alphanumeric: return IsAsciiLetter(c) || IsDigit(c) ? c : 0;
        case Name: {
            if (IsLetter(c)) {
                // Each word starts with a capital and goes on in small letters.
                return position == 0 || before == u' ' ? ToUpper(c) : ToLower(c);
            }
            if (c == '\'') {
                // One apostrophe per name, after a letter. Nothing need follow it yet, or it could
                // not be typed before the rest of the name.
                return !Contains(text, u'\'') && before != u' ' && before != u'\'' && after != u' ' && after != u'\'' &&
                               position > 0
                           ? c
                           : 0;
            }
            if (c == ' ') {
                // A space may end the text, as the next word is still to come, but a second one
                // beside it is refused.
                return position > 0 && before != u' ' && before != u'\'' && after != u' ' && after != u'\'' ? c : 0;
            }
            return 0;
        }
        case EmailAddress: {
            if (IsAsciiLetter(c) || IsDigit(c)) return c;
            if (c == '@') return Contains(text, u'@') ? 0 : c;
            // In "a.b" another point is refused both at 1, where one follows, and at 2, where one
            // precedes.
            if (c == '.') return position > 0 && before != u'.' && after != u'.' ? c : 0;
            constexpr std::u32string_view kSpecial = U"!#$%&'*+-/=?^_`{|}~";
            return kSpecial.find(c) != std::u32string_view::npos ? c : 0;
        }
        default: return c;
    }
}

// The result is a prefix: the loop stops at the first character that does not fit, even if a
// shorter one follows. With 3 units, "ab" and then a character beyond U+FFFF gives "ab", since the
// pair would make 4.
std::string CutToUtf16Units(std::string_view utf8, size_t units) {
    if (units == 0) {
        return std::string(utf8);
    }
    std::string kept;
    size_t count = 0;
    while (!utf8.empty()) {
        std::string_view rest = utf8;
        const char32_t c = TakeCodePoint(rest);
        const size_t size = c >= 0x10000 ? 2 : 1;
        if (count + size > units) {
            break;  // a pair that would not fit whole is left out whole
        }
        count += size;
        // What TakeCodePoint took off the front of `rest` is the character's own bytes, copied as
        // they were.
        kept.append(utf8.substr(0, utf8.size() - rest.size()));
        utf8 = rest;
    }
    return kept;
}

// Clamps to the text and moves a position between the halves of a pair back to its start. A lone
// low surrogate is no pair and keeps its position.
size_t EditBuffer::Snap(size_t position) const {
    position = std::min(position, text_.size());
    if (position > 0 && position < text_.size() && IsLowSurrogate(text_[position]) &&
        IsHighSurrogate(text_[position - 1])) {
        --position;
    }
    return position;
}

void EditBuffer::SetText(std::string_view utf8) {
    text_ = ToUtf16(utf8);
    caret_ = anchor_ = text_.size();
}

std::string EditBuffer::Text() const {
    return ToUtf8(text_);
}

void EditBuffer::MoveCaretTo(size_t position, bool extend) {
    caret_ = Snap(position);
    if (!extend) {
        anchor_ = caret_;
    }
}

std::string EditBuffer::SelectedText() const {
    // std::minmax returns references, so these names stand for caret_ and anchor_ themselves, in
    // order, and hold good only until one of the two is written.
    const auto [from, to] = std::minmax(caret_, anchor_);
    return ToUtf8(std::u16string_view(text_).substr(from, to - from));
}

void EditBuffer::SelectAll() {
    anchor_ = 0;
    caret_ = text_.size();
}

bool EditBuffer::EraseSelection() {
    if (!HasSelection()) {
        return false;
    }
    const auto [from, to] = std::minmax(caret_, anchor_);
    text_.erase(from, to - from);
    // `from` refers to one of these two members; both end at the smaller offset whichever it is.
    caret_ = anchor_ = from;
    return true;
}

bool EditBuffer::Insert(std::string_view utf8, CharacterValidation validation, size_t limit, bool multiLine,
                        const UnitValidator& validator) {
    bool changed = false;
    while (!utf8.empty()) {
        char32_t c = TakeCodePoint(utf8);
        if (c == '\r') {
            c = '\n';
        }
        if ((c == '\n' && !multiLine) || (c < 0x20 && c != '\n' && c != '\t') || c == 0x7F) {
            // Refused characters are skipped one by one and the rest goes on: pasting "12a3" into
            // an integer field gives "123".
            continue;
        }
        // What the character would replace does not count against the limit.
        const auto [from, to] = std::minmax(caret_, anchor_);
        const size_t size = c >= 0x10000 ? 2 : 1;
        // With limit 5 and three units of "hello" selected, one more character counts as 5 - 3 + 1
        // = 3 and passes. A pair that does not fit is skipped, yet a later single unit may still
        // go in.
        if (limit > 0 && text_.size() - (to - from) + size > limit) {
            continue;
        }
        // The rules see the text with the selection already gone, so a minus can replace a fully
        // selected "-5". Working on a copy keeps the selection when the character is refused.
        std::u16string_view remaining = text_;
        std::u16string rest(remaining.substr(0, from));
        rest.append(remaining.substr(to));
        c = Validate(validation, rest, from, c);
        if (c == 0) {
            continue;
        }
        if (validator) {
            std::string one;
            AppendCodePoint(one, c);
            std::u16string units = ToUtf16(one);
            bool refused = false;
            // The |= does not short-circuit, so the validator is called for both units of a pair
            // even after refusing the first.
            for (char16_t& unit : units) refused |= (unit = validator(rest, from, unit)) == 0;
            if (refused) continue;
            c = units.size() == 1 ? units[0] : c;
        }
        // The first accepted character removes the selection and later ones find none. If all are
        // refused, the selection stays.
        changed |= EraseSelection();
        std::string one;
        AppendCodePoint(one, c);
        const std::u16string units = ToUtf16(one);
        text_.insert(caret_, units);
        caret_ += units.size();
        anchor_ = caret_;
        changed = true;
    }
    return changed;
}

bool EditBuffer::Backspace() {
    if (EraseSelection()) {
        return true;
    }
    if (caret_ == 0) {
        return false;
    }
    // Both halves of a pair go together, or a lone surrogate would be left behind.
    const size_t from = caret_ >= 2 && IsLowSurrogate(text_[caret_ - 1]) && IsHighSurrogate(text_[caret_ - 2])
                            ? caret_ - 2
                            : caret_ - 1;
    text_.erase(from, caret_ - from);
    caret_ = anchor_ = from;
    return true;
}

bool EditBuffer::Delete() {
    if (EraseSelection()) {
        return true;
    }
    if (caret_ >= text_.size()) {
        return false;
    }
    // The caret is kept out of pairs, so a high surrogate here starts one, unless it is the last
    // unit.
    const size_t size = IsHighSurrogate(text_[caret_]) && caret_ + 1 < text_.size() ? 2 : 1;
    text_.erase(caret_, size);
    return true;
}

void EditBuffer::MoveLeft(bool extend) {
    if (HasSelection() && !extend) {
        // Without extending, a selection collapses to its edge and the caret goes no further.
        caret_ = anchor_ = std::min(caret_, anchor_);
        return;
    }
    // One unit back may land inside a pair; Snap in MoveCaretTo then goes on to its start.
    MoveCaretTo(caret_ == 0 ? 0 : caret_ - 1, extend);
}

void EditBuffer::MoveRight(bool extend) {
    if (HasSelection() && !extend) {
        caret_ = anchor_ = std::max(caret_, anchor_);
        return;
    }
    size_t next = std::min(caret_ + 1, text_.size());
    // Snap only moves backward, so a step into a pair must be completed here, or the caret would
    // return to where it was and never get past.
    if (next < text_.size() && IsLowSurrogate(text_[next]) && IsHighSurrogate(text_[next - 1])) {
        ++next;
    }
    MoveCaretTo(next, extend);
}

}  // namespace qv::ui
