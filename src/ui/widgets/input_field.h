#pragma once

#include <string>

#include "core/scene_format/enums/ui_enums.h"
#include "engine/scene/signal.h"
#include "resources/store/asset_counters.h"
#include "ui/widgets/base_ui.h"
#include "ui/widgets/image_component.h"
#include "ui/widgets/selectable_component.h"
#include "ui/widgets/widget_parts.h"

namespace qv {

namespace ui {
class InputField;
}
class QVInputFieldFocusListener;

/// What an input field takes and shows: its text, the rules for what may be typed, its caret and selection, and the
/// texts and rectangle below it that show the text and the placeholder. Typing changes the text here silently: it is
/// neither marked nor sent, and no script hears of it.
class QVUiInputFieldComponent : public QVUiSelectableComponent {
public:
    explicit QVUiInputFieldComponent(QVEntity& entity);
    static void Describe(Schema<QVUiInputFieldComponent>& s);

    Property<std::string> InputFieldtext{this};
    /// In UTF-16 units; 0 for none.
    Property<int32_t> CharacterLimit{this};
    /// Also sets the line type that the content implies.
    Property<InputContentType> ContentType{this};
    /// A multi-line type turns a content type other than standard or autocorrected into standard.
    Property<InputLineType> LineType{this};
    /// In pixels.
    Property<int32_t> CaretWidth{this, 3};
    Property<bool> CustomCaretColor{this};
    Property<Vector3> CaretColor{this, Vector3::One()};
    Property<float> CaretColorA{this, 1};
    Property<Vector3> SelectionColor{this, {0.5215687f, 0.4078431f, 0.4078431f}};
    Property<float> SelectionColorA{this, 0.5f};
    /// Kept for phones, whose on-screen keyboard may hide its own line of input; a desktop has none.
    Property<bool> ShouldHideMobileInput{this};
    Property<bool> ReadOnly{this};
    /// GUIDs of the text that shows the placeholder, the text that shows what is typed, and the rectangle that it
    /// scrolls in: normally two texts and an image below the field. -1 while the part is away.
    Property<int32_t> Placeholder{this};
    Property<int32_t> TextComponent{this};
    Property<int32_t> TextArea{this};
    /// Read from the control while there is one. Applied with a custom content type only.
    Property<TextInputType> InputType{this};
    Property<ScreenKeyboardType> KeyboardType{this};
    Property<InputValidation> CharacterValidation{this};

    /// The stored format of the field's texts: 0 means the version of the map that is being played.
    int32_t GetVersion() const;
    void SetVersion(int32_t version) { version_ = version; }

    /// Binds the input field of the widget's node, adding one, and applies every value. Nothing on a server.
    void Awake();
    /// Forgets the control, and gives the keyboard back to the game if the field had it.
    void Asleep();
    /// The field was hidden: if it had the keyboard, the game has it again.
    void GiveUpFocus();
    /// The bound control, or null.
    ui::InputField* Field() const { return field_.Get(); }

    void OnDescendantRemoved(const QVEntity& descendant);
    void OnDescendantAdded(const QVEntity& descendant);

private:
    void ApplyText();
    void ApplyLimits();
    void ApplyContentType();
    void SetLineType(InputLineType type);
    void ApplyCaret();
    void ApplyTypeDetails();
    void ApplyPlaceholder();
    void ApplyTextComponent();
    void ApplyTextArea();

    Handle<ui::InputField> field_;
    Handle<QVInputFieldFocusListener> listener_;
    Subscription typing_;
    int32_t version_ = 0;
    PartReference placeholderLink_;
    PartReference textComponentLink_;
    PartReference textAreaLink_;
};

/// A box that the player types into. Scripts read what was typed from `InputFieldtext`.
class QVUiInputField : public QVBaseUi, public QVPreLoadAssetListener {
public:
    static void Describe(ClassSchema& s) { s.Class("UiInputField", QVUiInputFieldIndex); }
    QVUiImageComponent UiImage{*this};
    QVUiInputFieldComponent UiInputField{*this};

    void Awake() override;
    void Asleep() override;
    bool CheckPointerTransmit() const override { return true; }
    void PreLoad() override {
        UiImage.PreLoad();
        UiInputField.PreLoad();
    }
    void OnReVisibleComponentColorNormal() override { UiInputField.ReVisibleSetNormalColor(); }
    void OnHidden() override { UiInputField.GiveUpFocus(); }
    void DoDescendantRemoved(QVEntity& /*moved*/, QVEntity& descendant) override {
        UiInputField.OnDescendantRemoved(descendant);
    }
    void DoDescendantAdded(QVEntity& /*moved*/, QVEntity& descendant) override {
        UiInputField.OnDescendantAdded(descendant);
    }

    /// A text that has woken below it becomes its text, or then its placeholder, in maps of the older format.
    void AdoptText(const QVEntity& text);

private:
    void OnUIStateChange(bool on);
};

}  // namespace qv
