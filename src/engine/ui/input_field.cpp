/*
 * Edits text with the keyboard, the input method and the pointer. Events change the edit buffer,
 * Changed() copies it into text_, refreshes the display and tells the listeners, and the caret
 * graphic draws the caret or the selection from the same buffer. The buffer counts UTF-16 units
 * while the text component counts code points of the shown string, so positions are converted
 * whenever they cross. Typing is handled only between SetFocused(true) and SetFocused(false). The
 * parts are held by handles that a copied field must first resolve through Parts().
 */
#include "engine/ui/input_field.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/sdl_functions.h"
#include "engine/base/unicode.h"
#include "engine/input/clipboard.h"
#include "engine/input/input.h"
#include "engine/math/scalar.h"
#include "engine/render/settings.h"
#include "engine/scene/node.h"
#include "engine/tasks/clock.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widget_support.h"

namespace qv::ui {
namespace {

using input::KeyCode;

bool ShiftHeld() {
    return input::IsHeld(KeyCode::LeftShift) || input::IsHeld(KeyCode::RightShift);
}

// The command keys count as control, so shortcuts work with either.
bool ControlHeld() {
    return input::IsHeld(KeyCode::LeftControl) || input::IsHeld(KeyCode::RightControl) ||
           input::IsHeld(KeyCode::LeftCommand) || input::IsHeld(KeyCode::RightCommand);
}

/// Starts the system's text input, which runs only with a window; without one, as in tests, typed text is injected.
/// Returns whether this call started it, so that stopping leaves alone what others started.
bool StartSystemTextInput() {
    if (SdlWasInit(SDL_INIT_VIDEO) == 0 || Sdl().SDL_IsTextInputActive()) {
        return false;
    }
    Sdl().SDL_StartTextInput();
    return true;
}

void StopSystemTextInput() {
    if (SdlWasInit(SDL_INIT_VIDEO) != 0) {
        Sdl().SDL_StopTextInput();
    }
}

// Counts each unit except a low surrogate that follows a high one, so a lone surrogate counts as
// one. A letter and an emoji stored as a pair are three units and two code points.
size_t CodePointCount(std::u16string_view units) {
    size_t count = 0;
    for (size_t k = 0; k < units.size(); ++k) {
        count +=
            !(units[k] >= 0xDC00 && units[k] <= 0xDFFF && k > 0 && units[k - 1] >= 0xD800 && units[k - 1] <= 0xDBFF);
    }
    return count;
}

}  // namespace

// The copy starts without the focus, and the listeners and onValidateInput stay with the original.
void InputField::CloneOnto(Node& copy) const {
    InputField& clone = copy.AddComponent<InputField>();
    clone.CopySelectable(*this);
    clone.contentType_ = contentType_;
    clone.lineType_ = lineType_;
    clone.inputType_ = inputType_;
    clone.keyboardType_ = keyboardType_;
    clone.validation_ = validation_;
    clone.characterLimit_ = characterLimit_;
    clone.caretWidth_ = caretWidth_;
    clone.readOnly_ = readOnly_;
    clone.caretBlinkRate = caretBlinkRate;
    clone.customCaretColor = customCaretColor;
    clone.caretColor = caretColor;
    clone.selectionColor = selectionColor;
    clone.asteriskChar = asteriskChar;
    clone.keepFocusOnSubmit = keepFocusOnSubmit;
    clone.text_ = text_;
    clone.buffer_.SetText(text_);
    clone.scroll_ = scroll_;  // The copy's text is as wide as the original's was made by the slide.
    // Parts below the original are the copy's own parts in the same places; parts elsewhere are shared.
    const InputField& parts = Parts();
    const auto path = [&](const auto& handle) -> std::optional<std::vector<int>> {
        return handle ? ChildIndexPath(GetNode(), handle->GetNode()) : std::nullopt;
    };
    clone.textComponent_ = parts.textComponent_;
    clone.placeholder_ = parts.placeholder_;
    clone.viewport_ = parts.viewport_;
    clone.caret_ = parts.caret_;
    // Only the paths are noted here; Parts() looks the nodes up later. Until then the copy's
    // handles name the original's parts, so they must be read through Parts().
    clone.copiedParts_ = {path(parts.textComponent_), path(parts.placeholder_), path(parts.viewport_),
                          path(parts.caret_)};
}

// Resolves the paths noted by CloneOnto on the first use and costs one test afterwards. A path
// that leads to no node leaves the handle as it was copied.
const InputField& InputField::Parts() const {
    if (copiedParts_) {
        const auto paths = *copiedParts_;
        // Cleared before the lookup, so that a call of Parts() from inside it would return at
        // once.
        copiedParts_.reset();
        Node& own = GetNode();
        if (Node* node = FollowChildPath(own, paths[0])) textComponent_ = node->GetComponent<Text>();
        if (Node* node = FollowChildPath(own, paths[1])) placeholder_ = node->GetComponent<Graphic>();
        if (Node* node = FollowChildPath(own, paths[2])) viewport_ = RectTransform::Of(*node);
        // The caret's graphic is not copied with its node: the copy draws its own caret there.
        if (Node* node = FollowChildPath(own, paths[3])) {
            CaretGraphic* caret = node->GetComponent<CaretGraphic>();
            if (!caret) {
                caret = &node->AddComponent<CaretGraphic>();
                caret->SetRaycastTarget(false);
            }
            caret->field = own.GetComponent<InputField>();
            caret_ = caret;
        }
    }
    return *this;
}

// Disabling ends the editing as leaving the field does: the text stays and onEndEdit is sent.
void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

// Compares the text after the rules were applied, so a text that they reduce to the present one
// sends no signal.
void InputField::SetText(std::string text) {
    const std::string before = text_;
    SetTextWithoutNotify(std::move(text));
    if (text_ != before) {
        onValueChanged.Emit(text_);
    }
}

void InputField::SetTextWithoutNotify(std::string text) {
    // What the program sets goes through the same rules as what is typed.
    EditBuffer checked;
    // Inserting into an empty buffer replaces the text instead of adding to it, and the limit
    // counts from the start. onValidateInput, which typing and pasting pass on, is not asked here.
    checked.Insert(SanitizeUtf8(text), validation_, static_cast<size_t>(characterLimit_), IsMultiLine());
    text_ = checked.Text();
    buffer_.SetText(text_);
    RefreshDisplay();
}

void InputField::SetTextComponent(Text* text) {
    // A copied field must resolve its paths first; done later, that would overwrite the component
    // set here. The viewport and placeholder setters call it for the same reason.
    Parts();
    textComponent_ = text;
    if (CaretGraphic* old = caret_.Get()) {
        old->GetNode().Destroy();
    }
    caret_.Reset();
    if (text) {
        // Tags in typed text are shown as typed.
        text->SetRichText(false);
        Node& textNode = text->GetNode();
        // The caret is a sibling of the text and fills the parent, so it does not move with the
        // text's slide. CaretGraphic::Populate converts its points for that.
        Node& caretNode = Node::Create("Input Caret", textNode.Parent());
        caretNode.SetLayer(textNode.Layer());
        caretNode.SetSiblingIndex(0);
        RectTransform& rect = caretNode.AddComponent<RectTransform>();
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({1, 1});
        rect.SetSizeDelta({0, 0});
        rect.SetAnchoredPosition({0, 0});
        CaretGraphic& caret = caretNode.AddComponent<CaretGraphic>();
        // A caret that took rays could catch presses meant for the field.
        caret.SetRaycastTarget(false);
        caret.field = this;
        caret_ = &caret;
    }
    RefreshDisplay();
}

void InputField::SetTextViewport(RectTransform* viewport) {
    Parts();
    viewport_ = viewport;
}

void InputField::SetPlaceholder(Graphic* placeholder) {
    Parts();
    placeholder_ = placeholder;
    RefreshDisplay();
}

// A type with rules overwrites the four settings below, and one without leaves them. The present
// text is not checked again, only shown anew, for instance as stars.
void InputField::SetContentType(ContentType type) {
    contentType_ = type;
    if (const std::optional<ContentRules> rules = RulesFor(type, lineType_)) {
        lineType_ = rules->lineType;
        inputType_ = rules->inputType;
        keyboardType_ = rules->keyboardType;
        validation_ = rules->validation;
    }
    RefreshDisplay();
}

void InputField::SetLineType(LineType type) {
    lineType_ = type;
    // Other content types become custom when they get several lines; their validation and input
    // type stay as they are.
    if (type != LineType::SingleLine && contentType_ != ContentType::Standard &&
        contentType_ != ContentType::Autocorrected) {
        contentType_ = ContentType::Custom;
    }
}

void InputField::SetCharacterLimit(int limit) {
    characterLimit_ = std::max(limit, 0);
    // Setting the text again applies the new limit to what is already there, and notifies if that
    // changes it.
    SetText(text_);
}

void InputField::SetCaretWidth(int width) {
    caretWidth_ = std::max(width, 1);
    if (CaretGraphic* graphic = Parts().caret_.Get()) {
        graphic->SetDirty();
    }
}

// The first move drops any selection and sets the anchor, the second extends from there. Both
// positions are in UTF-16 units, and equal ones leave a bare caret.
void InputField::SetSelection(size_t anchor, size_t caret) {
    buffer_.MoveCaretTo(anchor, false);
    buffer_.MoveCaretTo(caret, true);
    if (CaretGraphic* graphic = Parts().caret_.Get()) {
        graphic->SetDirty();
    }
}

// Puts the unfinished composition of the input method at the caret: "abcd" with the caret at 2 and
// "xy" composed shows "abxycd". Without the focus the caret counts as the end, so the whole text
// is one part.
std::string InputField::Shown() const {
    const std::u16string& units = buffer_.Units();
    const size_t caret = focused_ ? buffer_.Caret() : units.size();
    const auto masked = [&](std::u16string_view part) {
        if (inputType_ != InputType::Password) {
            return ToUtf8(part);
        }
        std::string stars;
        // One star per code point keeps positions in the shown string in step with the buffer,
        // which UnitOfShownCodePoint relies on.
        for (size_t k = CodePointCount(part); k > 0; --k) AppendCodePoint(stars, asteriskChar);
        return stars;
    };
    const std::u16string_view view(units);
    return masked(view.substr(0, caret)) + (focused_ ? composition_ : "") + masked(view.substr(caret));
}

// The way back from a position in Shown() to one in the buffer. With "abxycd" from "abcd", caret 2
// and "xy" composed, point 3 lies in the composition and gives the caret, 2, while point 5 loses
// the two composed points and gives 3.
size_t InputField::UnitOfShownCodePoint(size_t codePoint) const {
    const std::u16string& units = buffer_.Units();
    const size_t caretPoints = CodePointCount(std::u16string_view(units).substr(0, buffer_.Caret()));
    const size_t composed = focused_ ? CodePointCount(ToUtf16(composition_)) : 0;
    if (codePoint > caretPoints && codePoint < caretPoints + composed) {
        return buffer_.Caret();
    }
    if (codePoint >= caretPoints + composed) {
        codePoint -= composed;
    }
    size_t unit = 0;
    for (size_t point = 0; point < codePoint && unit < units.size(); ++point) {
        // Steps over a surrogate pair as a whole, so the caret does not land inside one. A point
        // past the end stops at the end.
        unit += units[unit] >= 0xD800 && units[unit] <= 0xDBFF && unit + 1 < units.size() ? 2 : 1;
    }
    return unit;
}

void InputField::RefreshDisplay() {
    Parts();
    if (Text* text = textComponent_.Get()) {
        text->SetText(Shown());
    }
    if (Graphic* placeholder = placeholder_.Get()) {
        // Composed text is not in text_ yet but is already visible, so it hides the placeholder
        // too.
        placeholder->SetEnabled(text_.empty() && (!focused_ || composition_.empty()));
    }
    if (CaretGraphic* caret = caret_.Get()) {
        caret->SetDirty();
    }
}

// Must follow each edit of the buffer that changed its content, or text_ falls behind. The
// listeners come last, so that a handler finds the field up to date and may set the text itself.
// Restarting the blink keeps the caret visible while typing.
void InputField::Changed() {
    text_ = buffer_.Text();
    blinkStart_ = Clock::UnscaledTime();
    RefreshDisplay();
    onValueChanged.Emit(text_);
}

void InputField::SetFocused(bool focused) {
    if (focused == focused_) {
        return;
    }
    focused_ = focused;
    // Keys already down when the focus comes, such as the enter that opened the field, must not
    // type or submit. They are ignored until released.
    heldBefore_ = focused ? input::HeldKeys() : std::vector<input::KeyCode>{};
    droppingText_ = false;
    if (focused) {
        startedTextInput_ = StartSystemTextInput();
    } else if (startedTextInput_) {
        StopSystemTextInput();
        startedTextInput_ = false;
    }
    // Cleared before the refresh, so that no half-composed text stays on display.
    composition_.clear();
    RefreshDisplay();
    // On losing the focus this slides a single line back to its start.
    ScrollToCaret();
    onFocusChanged.Emit(focused);
}

void InputField::ActivateInputField() {
    if (focused_ || !IsActiveAndEnabled() || !IsInteractable()) {
        return;
    }
    // Escape restores this text.
    original_ = text_;
    buffer_.SetText(text_);
    blinkStart_ = Clock::UnscaledTime();
    // If selecting calls OnSelect at once, that nested call already gives the focus, and
    // SetFocused below then returns without doing it twice.
    if (EventSystem::Current().Selected() != &GetNode()) {
        EventSystem::Current().SetSelected(&GetNode());
    }
    SetFocused(true);
}

void InputField::DeactivateInputField() {
    if (!focused_) {
        return;
    }
    // The focus goes first, so a handler of onEndEdit that deactivates the field again returns at
    // once and the signal is sent once.
    SetFocused(false);
    onEndEdit.Emit(text_);
}

void InputField::OnSelect(BaseEventData& data) {
    Selectable::OnSelect(data);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& data) {
    DeactivateInputField();
    Selectable::OnDeselect(data);
}

void InputField::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (data.button != PointerEventData::Button::Left || !IsInteractable()) {
        return;
    }
    // A field takes the focus on a press whatever its navigation.
    EventSystem::Current().SetSelected(&GetNode());
    // A node that is still selected after a submit ended its editing may get no new OnSelect, so
    // the field is activated here as well.
    ActivateInputField();
    // With shift the selection grows from the old anchor to the press.
    CaretToPointer(data.position, ShiftHeld());
}

void InputField::OnPointerClick(PointerEventData&) {
    // The press placed the caret already; taking the click keeps it from a button around the field.
}

// The press set the anchor, so a drag only moves the caret's end of the selection.
void InputField::OnBeginDrag(PointerEventData& data) {
    if (focused_ && data.button == PointerEventData::Button::Left) {
        CaretToPointer(data.position, true);
    }
}

void InputField::OnDrag(PointerEventData& data) {
    if (focused_ && data.button == PointerEventData::Button::Left) {
        CaretToPointer(data.position, true);
    }
}

// Opens a field that is selected but not being edited.
void InputField::OnSubmit(BaseEventData&) {
    ActivateInputField();
}

// Goes from the screen to the text's own space, then to a shown code point, then to a unit of the
// buffer. No listener is told, since the text stays the same.
void InputField::CaretToPointer(Vector2 screenPoint, bool extend) {
    Text* text = TextComponent();
    if (!text) {
        return;
    }
    const std::optional<Vector2> local = ScreenPointToLocal(text->GetNode(), screenPoint);
    if (local) {
        buffer_.MoveCaretTo(UnitOfShownCodePoint(text->CodePointAt(*local)), extend);
        blinkStart_ = Clock::UnscaledTime();
        // The composed text is shown at the caret, so moving the caret can change the shown
        // string.
        RefreshDisplay();
    }
}

void InputField::Paste() {
    if (!readOnly_ && buffer_.Insert(input::ClipboardText(), validation_, static_cast<size_t>(characterLimit_),
                                     IsMultiLine(), onValidateInput)) {
        Changed();
    }
}

// Cases that break lead to the blink restart and refresh at the end. Those that return have called
// Changed(), which does both, or have left the caret where it was.
void InputField::HandleKey(KeyCode key) {
    const bool shift = ShiftHeld();
    const bool control = ControlHeld();
    const bool editable = !readOnly_;
    switch (key) {
        case KeyCode::Backspace:
            if (editable && buffer_.Backspace()) Changed();
            return;
        case KeyCode::Delete:
            if (editable && buffer_.Delete()) Changed();
            return;
        case KeyCode::LeftArrow: buffer_.MoveLeft(shift); break;
        case KeyCode::RightArrow: buffer_.MoveRight(shift); break;
        case KeyCode::Home: buffer_.MoveHome(shift); break;
        case KeyCode::End: buffer_.MoveEnd(shift); break;
        case KeyCode::A:
            if (control) buffer_.SelectAll();
            break;
        case KeyCode::C:
            // A password is not handed out.
            if (control && inputType_ != InputType::Password && buffer_.HasSelection()) {
                input::SetClipboardText(buffer_.SelectedText());
            }
            return;
        case KeyCode::X:
            if (control && inputType_ != InputType::Password && buffer_.HasSelection()) {
                input::SetClipboardText(buffer_.SelectedText());
                // A read-only field still copies on cut but keeps its text.
                if (editable && buffer_.Delete()) Changed();
            }
            return;
        case KeyCode::V:
            if (control) Paste();
            return;
        case KeyCode::Return:
        case KeyCode::KeypadEnter:
            // Only this line type takes enter as a new line; there control with enter submits. In
            // the other types enter always submits.
            if (lineType_ == LineType::MultiLineNewline && !control) {
                if (editable && buffer_.Insert("\n", validation_, static_cast<size_t>(characterLimit_), true)) {
                    Changed();
                }
                return;
            }
            // Sent while the field still has the focus, so onSubmit comes before onEndEdit.
            onSubmit.Emit(text_);
            if (keepFocusOnSubmit) {
                // The next line's editing starts here: escape puts back what the handler left.
                original_ = text_;
            } else {
                DeactivateInputField();
            }
            return;
        case KeyCode::Escape:
            // Leaving with escape puts back the text from before the editing.
            if (text_ != original_) {
                buffer_.SetText(original_);
                // Listeners hear of the restored text first, and onEndEdit then carries it.
                Changed();
            }
            DeactivateInputField();
            return;
        default: return;
    }
    blinkStart_ = Clock::UnscaledTime();
    RefreshDisplay();
}

void InputField::OnUpdateSelected(BaseEventData& data) {
    if (!focused_) {
        return;
    }
    // The field keeps the keys while it has the focus, so that they do not move the selection.
    data.used = true;
    for (const input::KeyboardEvent& event : input::KeyboardEvents()) {
        // Enter, escape or a listener can end the editing in the middle of the loop; the rest of
        // the frame's events then no longer belong to the field.
        if (!focused_) {
            break;
        }
        if (IsHeldFromBefore(event)) {
            continue;
        }
        if (event.kind == input::KeyboardEvent::Kind::Text) {
            // Text that comes with control held is dropped, since shortcuts are handled as key
            // presses.
            if (!readOnly_ && !ControlHeld() &&
                buffer_.Insert(event.text, validation_, static_cast<size_t>(characterLimit_), IsMultiLine(),
                               onValidateInput)) {
                Changed();
            }
        } else if (event.kind == input::KeyboardEvent::Kind::KeyDown) {
            HandleKey(event.key);
        }
    }
    // Asks for the focus again because the loop above may have ended it, which cleared the
    // composition.
    if (focused_ && input::Composition() != composition_) {
        composition_ = input::Composition();
        RefreshDisplay();
    }
    PlaceCaretGraphic();
}

// Tells whether an event is to be skipped. For a letter held since before the focus, each repeated
// press and the text after it are dropped; its release takes it off the list, and the next press
// types.
bool InputField::IsHeldFromBefore(const input::KeyboardEvent& event) {
    using Kind = input::KeyboardEvent::Kind;
    // Drops one text at most per skipped press.
    if (event.kind == Kind::Text) return std::exchange(droppingText_, false);
    const auto held = std::ranges::find(heldBefore_, event.key);
    if (event.kind == Kind::KeyUp) {
        if (held != heldBefore_.end()) heldBefore_.erase(held);
        // Releases matter only for the list; no field action hangs on them.
        return true;
    }
    // Set anew by each press, so a fresh key also ends the dropping.
    droppingText_ = held != heldBefore_.end();
    return droppingText_;
}

// Keeps the caret of a single line in view by moving the left edge of the text's rectangle.
// Multi-line fields are left alone.
void InputField::ScrollToCaret() {
    Text* text = TextComponent();
    RectTransform* rect = text ? RectTransform::Of(text->GetNode()) : nullptr;
    if (!rect || IsMultiLine()) {
        return;
    }
    float wanted = 0;
    if (focused_) {
        const Rect area = rect->GetRect();
        // The rectangle grows to the left by the slide, so that its text, which starts at its left edge, stays in it
        // and is not left out of a clip that the rectangle would have left.
        const float shown = area.width - scroll_;
        // The caret is drawn behind the composed text, so that counts too.
        const size_t caret = CodePointCount(std::u16string_view(buffer_.Units()).substr(0, buffer_.Caret())) +
                             CodePointCount(ToUtf16(composition_));
        const float at = text->CaretPosition(caret).x - area.x;
        const float caretRoom = static_cast<float>(caretWidth_);
        // Keeps the last slide while the caret is in view, and no more of it than the text's end needs.
        wanted = std::min(scroll_, std::max(0.0f, text->PreferredWidth() + caretRoom - shown));
        // The caret must fit at the right edge but never leave at the left. With 100 shown, a
        // caret width of 1 and a text of 150, a caret at the end needs a slide of 51; moving it to
        // 20 afterwards brings the slide down to 20.
        wanted = std::min(std::max(wanted, at + caretRoom - shown), std::max(0.0f, at));
    }
    if (wanted == scroll_) {
        return;
    }
    // Only the difference is applied, so the offset that the layout gave the rectangle comes back
    // once the slide is 0.
    rect->SetOffsetMin(rect->OffsetMin() + Vector2(scroll_ - wanted, 0));
    scroll_ = wanted;
}

void InputField::PlaceCaretGraphic() {
    ScrollToCaret();
    const double period = caretBlinkRate > 0 ? 1.0 / caretBlinkRate : 0;
    // The caret shows for the first half of each period: at a rate of 2, a quarter of a second on
    // and a quarter off. A rate of 0 or less keeps it steady.
    const bool shown = period <= 0 || std::fmod(Clock::UnscaledTime() - blinkStart_, period) < period / 2;
    // The graphic is built again only when the caret flips, not in each frame.
    if (shown != caretShown_) {
        caretShown_ = shown;
        if (CaretGraphic* graphic = Parts().caret_.Get()) {
            graphic->SetDirty();
        }
    }
    // The input method shows its candidates by the caret.
    const std::optional<Vector2> screen = CaretOnScreen();
    if (screen && SdlWasInit(SDL_INIT_VIDEO) != 0) {
        const int height = render::ScreenSize().y;
        // SDL counts y from the top, the interface from the bottom: on a screen 1080 high, 300
        // becomes 780.
        SDL_Rect rect{TruncateToInt(screen->x), height - TruncateToInt(screen->y), 1,
                      TruncateToInt(TextComponent()->FontSize())};
        Sdl().SDL_SetTextInputRect(&rect);
    }
}

std::optional<Vector2> InputField::CaretOnScreen() const {
    // Asking a text where a character stands lays it out first.
    Text* text = TextComponent();
    if (!text) {
        return std::nullopt;
    }
    // The composition is left out, so this is the place where the composed text begins.
    const Vector2 local =
        text->CaretPosition(CodePointCount(std::u16string_view(buffer_.Units()).substr(0, buffer_.Caret())));
    const Vector3 screen = text->GetNode().TransformPoint({local.x, local.y, 0});
    return Vector2(screen.x, screen.y);
}

// Draws the selection if there is one and the caret otherwise. Without a field, a text or the
// focus the mesh stays empty.
void CaretGraphic::Populate(UiMesh& mesh) {
    InputField* owner = field.Get();
    Text* text = owner ? owner->TextComponent() : nullptr;
    if (!owner || !text || !owner->IsFocused()) {
        return;
    }
    const Node& textNode = text->GetNode();
    // The text has a node of its own that slides, so its points go through world space into the
    // caret's node.
    const auto toHere = [&](Vector2 point) {
        const Vector3 world = textNode.TransformPoint({point.x, point.y, 0});
        const Vector3 local = GetNode().InverseTransformPoint(world);
        return Vector2(local.x, local.y);
    };
    MeshPiece& piece = mesh.PieceFor(nullptr, GetMaterial());
    const std::u16string_view units = owner->buffer_.Units();
    const size_t caretPoint = CodePointCount(units.substr(0, owner->buffer_.Caret()));
    const size_t anchorPoint = CodePointCount(units.substr(0, owner->buffer_.Anchor()));
    const TextLayout& layout = text->Layout();
    if (caretPoint != anchorPoint) {
        const auto [from, to] = std::minmax(caretPoint, anchorPoint);
        for (const TextLayout::Line& line : layout.lines) {
            for (size_t k = line.firstGlyph; k < line.firstGlyph + line.glyphCount; ++k) {
                const TextLayout::Glyph& glyph = layout.glyphs[k];
                // The end is not included: a selection from 1 to 3 covers the clusters 1 and 2.
                if (glyph.cluster < from || glyph.cluster >= to) {
                    continue;
                }
                // A glyph reaches to the start of the next one, and the last to the end of its
                // line: a first pen at 10 and a line width of 80 give 90.
                const float end = k + 1 < line.firstGlyph + line.glyphCount
                                      ? layout.glyphs[k + 1].pen.x
                                      : layout.glyphs[line.firstGlyph].pen.x + line.width;
                piece.AddQuad(toHere({glyph.pen.x, line.baseline + line.descent}),
                              toHere({end, line.baseline + line.ascent}), {}, {1, 1}, owner->selectionColor);
            }
        }
        // A selection replaces the caret and does not blink.
        return;
    }
    if (!owner->caretShown_) {
        return;
    }
    const Vector2 at = text->CaretPosition(caretPoint + CodePointCount(ToUtf16(owner->composition_)));
    const float size = text->FontSize();
    const Color color = owner->customCaretColor ? owner->caretColor : text->GetColor();
    // At a font size of 20 the caret reaches from 5 below the position to 17 above it.
    piece.AddQuad(toHere({at.x, at.y - size * 0.25f}),
                  toHere({at.x + static_cast<float>(owner->caretWidth_), at.y + size * 0.85f}), {}, {1, 1}, color);
}

}  // namespace qv::ui
