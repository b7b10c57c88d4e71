/*
 * Shows a string through the engine's text control and keeps the two in step. Awake binds the
 * control and pushes every value once; after that the schema runs one of four appliers when a
 * field changes, each covering a group of values that belong together. Without a bound control the
 * appliers do nothing, except that ApplyText still consults the translation hook. The widget wakes
 * its component first and then looks among its ancestors for an input field or a dropdown that
 * names it.
 */
#include "ui/widgets/text.h"

#include "core/object_model/schema.h"
#include "core/runtime/app_service.h"
#include "core/scene_format/legacy/ui_widget_records.h"
#include "engine/ui/text.h"
#include "engine/ui/widget_support.h"
#include "resources/store/game_resource_manager.h"
#include "ui/widgets/dropdown.h"
#include "ui/widgets/input_field.h"

namespace qv {

QVUiTextComponent::QVUiTextComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVUiTextComponent>()) {}

void QVUiTextComponent::Describe(Schema<QVUiTextComponent>& s) {
    using Self = QVUiTextComponent;
    using Old = legacy::UiTextComponent;
    s.Component("UiText", UiTextComponentIndex);
    s.Dropped<bool>("AlignByGeometry", Key{0});
    s.Field("Alignment", Key{1}, &Self::Alignment).Apply(&Self::ApplyLayout).Legacy<Old>([](const Old& old) {
        return static_cast<int32_t>(old.Alignment);
    });
    s.Dropped<std::string>("Fonts", Key{2});
    s.Field("FontSize", Key{3}, &Self::FontSize).Range(2, 1000).Apply(&Self::ApplyLayout).Legacy(&Old::FontSize);
    s.Field("HorizontalOverflow", Key{4}, &Self::HorizontalOverflow)
        .Always()
        .Apply([](Self& self) {
            // Wrapping brings the vertical rule back into force, which counts as a change of it.
            if (self.HorizontalOverflow() == HorizontalTextOverflow::Wrap) self.VerticalOverflow.Mark();
            // ApplyLayout reads both overflow rules, so one call covers the vertical rule too.
            self.ApplyLayout();
        })
        .Legacy(&Old::HorizontalOverflow);
    s.Field("LineSpacing", Key{5}, &Self::LineSpacing).Apply(&Self::ApplyLayout).Legacy(&Old::LineSpacing);
    s.Field("RayCastTarget", Key{6}, &Self::RayCastTarget).Apply(&Self::ApplyLook).Legacy(&Old::RayCastTarget);
    s.Dropped<bool>("ResizeTextForBestFit", Key{7});
    s.Field("SupportRichText", Key{8}, &Self::SupportRichText)
        .ReadOnly()
        .Apply(&Self::ApplyLook)
        .Legacy(&Old::SupportRichText);
    s.Field("Text", Key{9}, &Self::Text).Apply(&Self::ApplyText).Legacy(&Old::Text);
    s.Field("TextColor", Key{10}, &Self::TextColor)
        .Range(0, 255)
        .Color255()
        .Apply(&Self::ApplyLook)
        .Legacy(&Old::TextColor);
    s.Field("TextColorA", Key{11}, &Self::TextColorA).Range(0, 1).Apply(&Self::ApplyLook).Legacy(&Old::TextColorA);
    s.Field("VerticalOverflow", Key{12}, &Self::VerticalOverflow)
        .Always()
        .Apply(&Self::ApplyLayout)
        .Legacy(&Old::VerticalOverflow);
    // This field and the three after it take nothing from the legacy record, so a map of that
    // format leaves them at their defaults.
    s.Field("TextOutline", Key{13}, &Self::TextOutline).Apply(&Self::ApplyLook);
    s.Field("TextScaled", Key{14}, &Self::TextScaled).Apply(&Self::ApplyAutoSize);
    s.Field("TextMax", Key{15}, &Self::TextMax)
        .Range(1, 700)
        .Setter([](Self& self, int32_t value) {
            // A maximum below the minimum is ignored, not clamped; an equal one is taken. To move
            // the range from 1..70 up to 80..100, set TextMax first, since a TextMin of 80 is
            // refused while the maximum is 70.
            if (value >= self.TextMin()) self.TextMax.Assign(value);
        })
        .OnChange(&Self::ApplyAutoSize);
    s.Field("TextMin", Key{16}, &Self::TextMin)
        .Range(1, 700)
        .Setter([](Self& self, int32_t value) {
            // The mirror of TextMax: to move the range down from 80..100 to 10..20, set TextMin
            // first.
            if (value <= self.TextMax()) self.TextMin.Assign(value);
        })
        .OnChange(&Self::ApplyAutoSize);
}

void QVUiTextComponent::Awake() {
    const auto* object = Entity().As<QVSceneInfo>();
    Node* node = object ? object->GetGameObject() : nullptr;
    // An entity without a node leaves the handle null, and Awake ends before anything is applied.
    text_ = node ? &node->GetOrAddComponent<ui::Text>() : nullptr;
    ui::Text* text = Bound();
    if (!text) return;
    text->SetFont(ui::TextFont());
    ApplyLayout();
    ApplyLook();
    ApplyText();
    ApplyAutoSize();
}

void QVUiTextComponent::ApplyLayout() {
    ui::Text* text = Bound();
    if (!text) return;
    const bool wrap = HorizontalOverflow() == HorizontalTextOverflow::Wrap;
    text->SetAlignment(ui::AlignmentFromStored(Alignment()));
    text->SetFontSize(static_cast<float>(FontSize()));
    text->SetLineSpacing(LineSpacing());
    text->SetWordWrap(wrap);
    // The vertical rule counts only while the text wraps. With wrapping on, any rule but Overflow
    // truncates; with it off, the same rule truncates nothing.
    text->SetTruncate(wrap && VerticalOverflow() != VerticalTextOverflow::Overflow);
}

void QVUiTextComponent::ApplyLook() {
    ui::Text* text = Bound();
    if (!text) return;
    // Both stored flags mean the opposite of the engine's.
    text->SetRaycastTarget(!RayCastTarget());
    text->SetOverrideColorTags(!SupportRichText());
    text->SetColor(ui::StoredColor(TextColor(), TextColorA()));
    // In the world a text draws with the other world widgets, as one batch with them, and its outline gives way.
    const auto* widget = Entity().As<QVBaseUi>();
    if (widget && widget->IsIncludeSurfaceGui()) {
        text->SetMaterial(GameResourceManager::Instance().SurfaceGuiMaterial());
    } else if (auto material = ui::TextOutlineMaterial(static_cast<int32_t>(TextOutline()))) {
        text->SetMaterial(material);
    }
}

// The hook runs even with no control bound, so the kept string can change there too. Once
// replaced, the original is gone from Text: the next apply hands the hook the string it gave
// before.
void QVUiTextComponent::ApplyText() {
    if (const auto& translate = UiTextHooks::Get().applyText) {
        // The string shown is kept as the text's own, unmarked: each peer shows its own language.
        std::string shown = translate(Entity(), Text());
        if (shown != Text()) Text.Store(std::move(shown));
    }
    // Text is read afresh, as the hook may have replaced it and `shown` may have been moved from.
    if (ui::Text* text = Bound()) text->SetText(Text());
}

// One set of hooks for the process, made on first use, so it can be filled in at any point of
// start-up.
UiTextHooks& UiTextHooks::Get() {
    static UiTextHooks hooks;
    return hooks;
}

void QVUiTextComponent::ApplyAutoSize() {
    ui::Text* text = Bound();
    if (!text) return;
    text->SetAutoSize(TextScaled());
    // The bounds are handed over even while auto-sizing is off, so switching it on later finds
    // them current.
    text->SetAutoSizeBounds(static_cast<float>(TextMin()), static_cast<float>(TextMax()));
}

// The text binds its own control before the ancestors are searched, because what they bind is that
// control.
void QVUiText::Awake() {
    QVBaseUi::Awake();
    UiText.Awake();
    UiRectTransform.Init();
    QVEntity* parent = GetParent();
    if (!parent) return;
    // Adoption comes first: it can make the field name this text, and the check after it compares
    // the field's references with this text's GUID.
    CheckPlaceholderAndTextComponent(*parent);
    CheckParentUiInputField(parent, GetGuid());
    CheckGrandpaUiInputField(parent, GetGuid());
    CheckParentUiDropDown(*this, GetGuid());
}

void QVUiText::CheckPlaceholderAndTextComponent(QVEntity& parent) {
    if (auto* field = parent.As<QVUiInputField>()) field->AdoptText(*this);
}

void QVUiText::CheckParentUiInputField(QVEntity* parent, int32_t guid) {
    if (auto* field = parent ? parent->As<QVUiInputField>() : nullptr) {
        BindAgain(guid, field->UiInputField.Placeholder, &field->UiInputField.TextComponent);
    }
}

// Covers a field with one widget between it and the text. A null parent is passed on as null,
// which the check accepts.
void QVUiText::CheckGrandpaUiInputField(QVEntity* parent, int32_t guid) {
    CheckParentUiInputField(parent ? parent->GetParent() : nullptr, guid);
}

void QVUiText::CheckParentUiDropDown(QVEntity& text, int32_t guid) {
    bool bound = false;
    text.WalkAncestry([&](QVEntity& ancestor) {
        // The callback can't end the walk, so `bound` keeps dropdowns farther up from being tried
        // after one has bound the text. A dropdown that doesn't bind it leaves the flag false, and
        // the search goes on above it.
        if (auto* dropdown = ancestor.As<QVUiDropdown>(); dropdown && !bound) {
            bound = BindAgain(guid, dropdown->UiDropdown.CaptionText, &dropdown->UiDropdown.ItemText);
        }
    });
}

}  // namespace qv
