#pragma once

#include <functional>
#include <string>

#include "core/object_model/component.h"
#include "core/scene_format/enums/ui_enums.h"
#include "engine/math/vector3.h"
#include "engine/scene/handle.h"
#include "ui/widgets/base_ui.h"

namespace qv {

namespace ui {
class Text;
}

/// What a text shows and how: its string, size, colour, alignment, overflow and outline.
class QVUiTextComponent : public QVComponent {
public:
    explicit QVUiTextComponent(QVEntity& entity);
    static void Describe(Schema<QVUiTextComponent>& s);

    /// A stored nine-position anchor: 0 upper left to 8 lower right; any other number is the middle.
    Property<int32_t> Alignment{this, 4};
    Property<int32_t> FontSize{this, 18};
    Property<HorizontalTextOverflow> HorizontalOverflow{this};
    Property<float> LineSpacing{this, 1};
    /// The pointer passes through it.
    Property<bool> RayCastTarget{this, true};
    /// Off, colour tags are ignored; the other tags still apply.
    Property<bool> SupportRichText{this, true};
    Property<std::string> Text{this, "showText"};
    Property<Vector3> TextColor{this};
    Property<float> TextColorA{this, 1};
    Property<VerticalTextOverflow> VerticalOverflow{this, VerticalTextOverflow::Overflow};
    Property<TextOutLine> TextOutline{this};
    /// The size follows the box, between TextMin and TextMax.
    Property<bool> TextScaled{this};
    Property<int32_t> TextMax{this, 70};
    Property<int32_t> TextMin{this, 1};

    /// Binds the text of the widget's node, adding one, and applies every value.
    void Awake();
    /// The bound text, or null.
    ui::Text* Bound() const { return text_.Get(); }

private:
    void ApplyLayout();
    void ApplyLook();
    void ApplyText();
    void ApplyAutoSize();

    Handle<ui::Text> text_;
};

/// A widget that shows a string.
class QVUiText : public QVBaseUi {
public:
    static void Describe(ClassSchema& s) { s.Class("UiText", QVUiTextIndex); }
    QVUiTextComponent UiText{*this};

    void Awake() override;

    // A widget above that woke before this text found nothing to bind; each of these binds it now.

    /// In a map of an older format, the first text child of an input field becomes its text and the second its
    /// placeholder.
    void CheckPlaceholderAndTextComponent(QVEntity& parent);
    /// An input field that names this text (with `guid`) as its placeholder, else as its text, binds it.
    static void CheckParentUiInputField(QVEntity* parent, int32_t guid);
    static void CheckGrandpaUiInputField(QVEntity* parent, int32_t guid);
    /// The nearest dropdown above that names it as its caption, else as its item text, binds it.
    static void CheckParentUiDropDown(QVEntity& text, int32_t guid);
};

/// What the folders above make of the strings that texts show.
struct UiTextHooks {
    /// Told of each string that a text applies; gives the string to show and keep in its place, a translation for
    /// one. Unset, the string shows as it is.
    std::function<std::string(const QVEntity& text, const std::string& value)> applyText;

    static UiTextHooks& Get();
};

}  // namespace qv
