/*
 * Keeps a text field's stored values and the engine's input control in step, in both directions.
 * Waking binds the control, connects its typing to the stored text and applies the values; later
 * changes go through the same Apply methods, which do nothing without a control. Content type and
 * line type can change each other in the control, so both are read back from it after a change.
 * The text, placeholder and viewport are other entities, named by GUID, that may wake later than
 * the field and are then bound by setting the reference again. Sleeping undoes the connection and
 * gives up the keyboard.
 */
#include "ui/widgets/input_field.h"

#include "core/object_model/schema.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "core/scene_format/legacy/ui_widget_records.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widget_support.h"
#include "ui/widgets/input_field_focus_listener.h"
#include "ui/widgets/selectable_rows.h"
#include "ui/widgets/widget_parts.h"

namespace qv {
QVUiInputFieldComponent::QVUiInputFieldComponent(QVEntity& entity)
    : QVUiSelectableComponent(entity, SchemaOf<QVUiInputFieldComponent>()) {
    // A field's state tints are all white until its author picks others.
    HighlightedColor.Store(Vector3::One());
    PressedColor.Store(Vector3::One());
    DisabledColor.Store(Vector3::One());
    LeavePressedSpriteUncounted();
}

void QVUiInputFieldComponent::Describe(Schema<QVUiInputFieldComponent>& s) {
    using Self = QVUiInputFieldComponent;
    using Old = legacy::UiInputFieldComponent;
    s.Component("UiInputField", UiInputFieldComponentIndex);
    SelectableKeys keys = KeysInteractableFirst(30, 32, 34, 35, false);
    keys.scriptsEnable = true;
    DescribeSelectable<Self, Old>(s, keys);
    s.Inherited(&Self::Enable).Always();
    s.Dropped<std::string>("PressedTrigger", Key{10});
    s.Dropped<std::string>("NormalTrigger", Key{11});
    s.Dropped<std::string>("HighlightedTrigger", Key{12});
    s.Dropped<std::string>("DisabledTrigger", Key{13});
    s.Field("InputFieldtext", Key{18}, &Self::InputFieldtext).Apply(&Self::ApplyText).Legacy(&Old::InputFieldtext);
    s.Field("CharacterLimit", Key{19}, &Self::CharacterLimit)
        .Range(0, 9999)
        .Apply(&Self::ApplyLimits)
        .Legacy(&Old::CharacterLimit);
    // Applying a content type can rewrite the line type, so a change marks that key too.
    s.Field("ContentType", Key{20}, &Self::ContentType)
        .AlsoMarks(Key{21})
        .Apply(&Self::ApplyContentType)
        .Legacy(&Old::ContentType);
    // Uses a setter instead of an Apply because the change may have to alter the content type with
    // it.
    s.Field("LineType", Key{21}, &Self::LineType).Setter(&Self::SetLineType).Legacy(&Old::LineType);
    s.Field("CaretWidth", Key{22}, &Self::CaretWidth).Range(1, 5).Apply(&Self::ApplyCaret).Legacy(&Old::CaretWidth);
    s.Field("CustomCaretColor", Key{23}, &Self::CustomCaretColor)
        .Apply(&Self::ApplyCaret)
        .Legacy(&Old::CustomCaretColor);
    s.Field("CaretColor", Key{24}, &Self::CaretColor)
        .Range(0, 255)
        .Color255()
        .Apply(&Self::ApplyCaret)
        .Legacy(&Old::CaretColor);
    s.Field("CaretColorA", Key{25}, &Self::CaretColorA).Range(0, 1).Apply(&Self::ApplyCaret).Legacy(&Old::CaretColorA);
    s.Field("SelectionColor", Key{26}, &Self::SelectionColor)
        .Range(0, 255)
        .Color255()
        .Apply(&Self::ApplyCaret)
        .Legacy(&Old::SelectionColor);
    s.Field("SelectionColorA", Key{27}, &Self::SelectionColorA)
        .Range(0, 1)
        .Apply(&Self::ApplyCaret)
        .Legacy(&Old::SelectionColorA);
    s.Field("ShouldHideMobileInput", Key{28}, &Self::ShouldHideMobileInput).Legacy(&Old::ShouldHideMobileInput);
    s.Field("ReadOnly", Key{29}, &Self::ReadOnly).Apply(&Self::ApplyLimits).Legacy(&Old::ReadOnly);
    s.Dropped<float>("FadeDuration", Key{31});
    s.Dropped<int64_t>("GoodsID_PressedSprite", Key{36});
    s.Dropped<int64_t>("GoodsID_HighlightedSprite", Key{37});
    s.Dropped<int64_t>("GoodsID_DisabledSprite", Key{38});
    // The parts are set again by each part that wakes, to bind it: an equal value counts.
    s.Field("Placeholder", Key{39}, &Self::Placeholder)
        .Always()
        .Reference()
        .Apply(&Self::ApplyPlaceholder)
        .Legacy(&Old::Placeholder);
    s.Field("TextComponent", Key{40}, &Self::TextComponent)
        .Always()
        .Reference()
        .Apply(&Self::ApplyTextComponent)
        .Legacy(&Old::TextComponent);
    s.Field("InputType", Key{41}, &Self::InputType)
        .Getter([](const Self& self) {
            // Without a control the stored value, which saving and sending read, so that a sleeping field keeps it.
            const ui::InputField* field = self.Field();
            return field ? static_cast<TextInputType>(field->GetInputType()) : self.InputType();
        })
        .Apply(&Self::ApplyTypeDetails)
        .Legacy(&Old::InputType);
    s.Field("KeyboartType", Key{42}, &Self::KeyboardType).Apply(&Self::ApplyTypeDetails).Legacy(&Old::KeyboartType);
    s.Field("CharacterValidation", Key{43}, &Self::CharacterValidation)
        .Apply(&Self::ApplyTypeDetails)
        .Legacy(&Old::CharacterValidation);
    s.Field("TextArea", Key{44}, &Self::TextArea).Always().Reference().Apply(&Self::ApplyTextArea);
}

int32_t QVUiInputFieldComponent::GetVersion() const {
    // Zero means that the field has no version of its own and follows the map's. AdoptText gives
    // it one only while it is halfway through finding its texts.
    return version_ != 0 ? version_ : AppConst().CurEntityVersion;
}

void QVUiInputFieldComponent::Awake() {
    if (CoreFunction::IsServerAppType()) return;
    const auto* object = Entity().As<QVSceneInfo>();
    Node* node = object ? object->GetGameObject() : nullptr;
    if (!node) {
        LogService::LogError("{}: the input field found no engine object at creation", Entity().Name());
        return;
    }
    auto& field = node->GetOrAddComponent<ui::InputField>();
    field_ = &field;
    // Only looked up, not added: the widget's picture component has to wake first and put the
    // image on the node.
    if (auto* image = node->GetComponent<ui::Image>()) field.SetTargetGraphic(image);
    // What the player types lands in the stored text, where saving and scripts find it. The
    // connection is kept so that Asleep can cut it.
    typing_ = field.onValueChanged.Connect([this](const std::string& text) { InputFieldtext.Store(text); });
    InputFieldExtend::HoldKeyBindings(field);
    // May be null, since the listener is not added here; GiveUpFocus allows for that.
    listener_ = node->GetComponent<QVInputFieldFocusListener>();
    Bind(&field);
    ApplyLimits();
    ApplyContentType();
    field.SetLineType(static_cast<ui::LineType>(LineType()));
    ApplyCaret();
    ApplyPlaceholder();
    ApplyTextComponent();
    // ApplyTextComponent skips an empty text, so this call is the one that also hands an empty
    // value to the control.
    ApplyText();
    if (ContentType() == InputContentType::Custom) ApplyTypeDetails();
    ApplyTextArea();
}

void QVUiInputFieldComponent::Asleep() {
    // Cut before the control is let go, so that nothing it still reports can change the stored
    // text.
    typing_.Disconnect();
    // Needs listener_, so it must run before the handles are reset.
    GiveUpFocus();
    field_.Reset();
    listener_.Reset();
}

// The node goes, or goes dark, with its listener, which so never reports the loss: the keyboard would stay the
// field's, and the game's key bindings dead.
void QVUiInputFieldComponent::GiveUpFocus() {
    QVInputFieldFocusListener* listener = listener_.Get();
    // The focus switch below names no field, so a field that does not hold the focus must leave it
    // alone. Otherwise putting one field to sleep would take the keyboard from another that is
    // being typed into.
    if (!listener || !listener->Focus()) return;
    listener->ForgetFocus();
    InputFieldExtend::SetInputFieldFocus(false);
}

void QVUiInputFieldComponent::ApplyText() {
    if (ui::InputField* field = Field()) field->SetText(InputFieldtext());
}

void QVUiInputFieldComponent::ApplyLimits() {
    ui::InputField* field = Field();
    if (!field) return;
    field->SetCharacterLimit(CharacterLimit());
    field->SetReadOnly(ReadOnly());
}

void QVUiInputFieldComponent::ApplyContentType() {
    ui::InputField* field = Field();
    if (!field) return;
    field->SetContentType(static_cast<ui::ContentType>(ContentType()));
    // The control may pick another line type to suit the content type; the stored value follows
    // what it really uses.
    LineType.Store(static_cast<InputLineType>(field->GetLineType()));
}

// A change marks the content type as well, which the line type may have changed, awake or not.
void QVUiInputFieldComponent::SetLineType(InputLineType type) {
    // An equal value ends here, so the content type is not marked for nothing.
    if (type == LineType()) return;
    // Stored before the control is asked, so that a sleeping field keeps the new type and applies
    // it on waking.
    LineType.Assign(type);
    if (ui::InputField* field = Executable() ? Field() : nullptr) {
        field->SetLineType(static_cast<ui::LineType>(type));
        // The control gives up a numeric or named type when it takes more than one line.
        if (field->GetContentType() == ui::ContentType::Custom) ContentType.Set(InputContentType::Standard);
        // Read back from the control rather than assumed. For a numeric field that is given
        // several lines, the control answers Custom, Standard is set in its place, and Standard is
        // what gets stored here.
        ContentType.Store(static_cast<InputContentType>(field->GetContentType()));
    }
    ContentType.Mark();
}

void QVUiInputFieldComponent::ApplyCaret() {
    ui::InputField* field = Field();
    if (!field) return;
    field->SetCaretWidth(CaretWidth());
    field->customCaretColor = CustomCaretColor();
    field->caretColor = ui::StoredColor(CaretColor(), CaretColorA());
    field->selectionColor = ui::StoredColor(SelectionColor(), SelectionColorA());
}

// Other content types imply these, and the control derives them itself.
void QVUiInputFieldComponent::ApplyTypeDetails() {
    ui::InputField* field = Field();
    // Setting these for another content type would override what that type stands for, so the
    // stored details wait until the type is Custom.
    if (!field || ContentType() != InputContentType::Custom) return;
    field->SetInputType(static_cast<ui::InputType>(InputType()));
    field->SetKeyboardType(static_cast<ui::KeyboardType>(KeyboardType()));
    field->SetCharacterValidation(static_cast<ui::CharacterValidation>(CharacterValidation()));
}

void QVUiInputFieldComponent::ApplyPlaceholder() {
    // A part that is missing or not awake yet leaves the control as it was. This is no error: the
    // part sets the reference again when it wakes.
    ui::InputField* field = Field();
    Node* node = field ? PartNode(Entity(), Placeholder()) : nullptr;
    if (auto* text = node ? node->GetComponent<ui::Text>() : nullptr) field->SetPlaceholder(text);
}

void QVUiInputFieldComponent::ApplyTextComponent() {
    ui::InputField* field = Field();
    Node* node = field ? PartNode(Entity(), TextComponent()) : nullptr;
    auto* text = node ? node->GetComponent<ui::Text>() : nullptr;
    if (!text) return;
    field->SetTextComponent(text);
    // A newly bound text has to show the value that is already stored. Without the notice, the
    // typing connection stays quiet and the value is not written back to itself.
    if (!InputFieldtext().empty()) field->SetTextWithoutNotify(InputFieldtext());
}

void QVUiInputFieldComponent::ApplyTextArea() {
    ui::InputField* field = Field();
    Node* node = field ? PartNode(Entity(), TextArea()) : nullptr;
    // The part needs only a rectangle here, not a text, so any widget with one can serve as the
    // viewport.
    if (auto* rect = node ? ui::RectTransform::Of(*node) : nullptr) field->SetTextViewport(rect);
}

void QVUiInputFieldComponent::OnDescendantRemoved(const QVEntity& descendant) {
    // Each link is told of every descendant that goes, whichever it is, and gets its property
    // along with the GUID to compare. OnDescendantAdded does the same for those that come.
    textAreaLink_.Removed(TextArea, descendant.GetGuid());
    textComponentLink_.Removed(TextComponent, descendant.GetGuid());
    placeholderLink_.Removed(Placeholder, descendant.GetGuid());
}

void QVUiInputFieldComponent::OnDescendantAdded(const QVEntity& descendant) {
    textAreaLink_.Added(TextArea, descendant.GetGuid());
    textComponentLink_.Added(TextComponent, descendant.GetGuid());
    placeholderLink_.Added(Placeholder, descendant.GetGuid());
}

void QVUiInputField::Awake() {
    QVBaseUi::Awake();
    // Must come before the field wakes: this adds the image to the node, and the field takes it as
    // its target graphic only if it is already there.
    UiImage.Awake();
    UiInputField.Awake();
    // In the editor, outside play, the screen's fields keep still while those in the world react.
    OnUIStateChange(ControlReacts(*this));
    // Maps of the current format give a field both of its texts; one that lacks them cannot be typed into.
    if (LacksPartInPlay(UiInputField.TextComponent()) || LacksPartInPlay(UiInputField.Placeholder())) {
        UiInputField.Interactable.Set(false);
    }
}

void QVUiInputField::Asleep() {
    // The field goes first, while the widget is still awake, because giving up the focus needs the
    // listener on its node.
    UiInputField.Asleep();
    QVBaseUi::Asleep();
}

void QVUiInputField::OnUIStateChange(bool on) {
    // Goes through the property, not straight to the control, so the stored Enable changes as
    // well.
    UiInputField.Enable.Set(on);
}

void QVUiInputField::AdoptText(const QVEntity& text) {
    QVUiInputFieldComponent& field = UiInputField;
    const int32_t version = field.GetVersion();
    // The order in which texts arrive decides their roles. For example, in a map of version 3, a
    // field without a version of its own takes the first text, say GUID 51, as its text component
    // and moves to 4. The second, GUID 52, becomes the placeholder and the version returns to 0. A
    // third finds version 3 again, but the text component is no longer 0, so nothing changes.
    if (version <= 3 && field.TextComponent() == 0) {
        field.TextComponent.Set(text.GetGuid());
        field.SetVersion(4);
    } else if (version == 4 && field.Placeholder() == 0) {
        // Reached only at version 4, so a field never takes its first text as the placeholder
        // while it still waits for a text component at version 3 or below.
        field.Placeholder.Set(text.GetGuid());
        field.SetVersion(0);
    }
}

}  // namespace qv
