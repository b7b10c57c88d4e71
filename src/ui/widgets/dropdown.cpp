/*
 * Ties the stored fields of a dropdown to an engine control and to the widgets below it that serve
 * as its parts. Awake binds the control, then pushes the options, the parts and the value into it,
 * and listens for picks last. While the control is bound, a changed field runs its Apply method
 * again; while it is not, these methods return early and the field is merely stored. Pictures of
 * options arrive later and are put into the list that is current by then. Parts may wake after the
 * dropdown, so the Apply methods tolerate a missing one and are run again when its GUID is set.
 */
#include "ui/widgets/dropdown.h"

#include "core/object_model/schema.h"
#include "core/runtime/app_service.h"
#include "core/scene_format/legacy/ui_widget_records.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widget_support.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "ui/widgets/image.h"
#include "ui/widgets/selectable_rows.h"
#include "ui/widgets/text.h"
#include "ui/widgets/widget_parts.h"
#include "world/materials/texture_requests.h"

namespace qv {
namespace {

// Null stands both for a part without a node and for a node without that component, so callers
// need a single test.
template <class T>
T* PartComponent(const QVEntity& widget, int32_t guid) {
    Node* node = PartNode(widget, guid);
    return node ? node->GetComponent<T>() : nullptr;
}

// A missing list becomes an empty one, while a missing entry becomes an empty text so that the
// others keep their positions: A, nothing, C turns into "A", "", "C".
std::vector<std::string> FromLegacy(const OptionalList<OptionalString>& list) {
    std::vector<std::string> texts;
    if (list) {
        for (const OptionalString& text : *list) texts.push_back(text.value_or(""));
    }
    return texts;
}

}  // namespace

QVUiDropdownComponent::QVUiDropdownComponent(QVEntity& entity)
    : QVUiSelectableComponent(entity, SchemaOf<QVUiDropdownComponent>()) {
    Enable.Store(true);
    LeavePressedSpriteUncounted();
}

void QVUiDropdownComponent::Describe(Schema<QVUiDropdownComponent>& s) {
    using Self = QVUiDropdownComponent;
    using Old = legacy::UiDropdownComponent;
    s.Component("UiDropdown", UiDropdownComponentIndex);
    DescribeSelectable<Self, Old>(s, KeysInteractableFirst(17, 25, 28, 29, false));
    s.Dropped<std::string>("PressedTrigger", Key{10});
    s.Dropped<std::string>("NormalTrigger", Key{11});
    s.Dropped<std::string>("HighlightedTrigger", Key{12});
    s.Dropped<std::string>("DisabledTrigger", Key{13});
    s.Dropped<float>("FadeDuration", Key{18});
    // While a control is bound, readers get the number that it holds; the stored one answers
    // before waking and after Asleep.
    s.Field("value", Key{20}, &Self::value)
        .Getter([](const Self& self) { return self.Bound() ? self.Bound()->Value() : self.value(); })
        .Apply(&Self::ApplyValue)
        .Legacy(&Old::value);
    s.Field("TextOption", Key{21}, &Self::TextOption).Legacy(&Old::TextOption);
    s.Field("SpriteName", Key{22}, &Self::SpriteName).Legacy(&Old::SpriteName);
    s.Dropped<std::string>("OnValueChangedEvent", Key{23});
    // The texts, the pictures and the count share SetOptionList, so a change to one of them
    // rebuilds the options from all three.
    s.Field("OptionsList", Key{26}, &Self::OptionsList)
        .Always()
        .Apply(&Self::SetOptionList)
        .Legacy<Old>([](const Old& old) { return FromLegacy(old.OptionsList); });
    s.Dropped<int64_t>("GoodsID_PressedSprite", Key{30});
    s.Dropped<int64_t>("GoodsID_HighlightedSprite", Key{31});
    s.Dropped<int64_t>("GoodsID_DisabledSprite", Key{32});
    s.Field("DropdownItemCount", Key{33}, &Self::DropdownItemCount)
        .Range(1, 50)
        .Apply(&Self::SetOptionList)
        .Legacy(&Old::DropdownItemCount);
    s.Field("OptionsSpriteList", Key{34}, &Self::OptionsSpriteList)
        .Always()
        .Apply(&Self::SetOptionList)
        .Legacy<Old>([](const Old& old) { return FromLegacy(old.OptionsSpriteList); });
    // Each part sets its GUID again when it wakes, to be bound: an equal value counts.
    s.Field("Template", Key{35}, &Self::Template)
        .Always()
        .Reference()
        .Apply(&Self::ApplyTemplate)
        .Legacy(&Old::Template);
    s.Field("CaptionText", Key{36}, &Self::CaptionText)
        .Always()
        .Reference()
        .Apply(&Self::ApplyCaptionText)
        .Legacy(&Old::CaptionText);
    s.Field("CaptionImage", Key{37}, &Self::CaptionImage)
        .Always()
        .Reference()
        .Apply(&Self::ApplyCaptionImage)
        .Legacy(&Old::CaptionImage);
    s.Field("ItemText", Key{38}, &Self::ItemText)
        .Always()
        .Reference()
        .Apply(&Self::ApplyItemText)
        .Legacy(&Old::ItemText);
    s.Field("ItemImage", Key{39}, &Self::ItemImage)
        .Always()
        .Reference()
        .Apply(&Self::ApplyItemImage)
        .Legacy(&Old::ItemImage);
}

void QVUiDropdownComponent::Awake() {
    if (CoreFunction::IsServerAppType()) return;
    const auto* object = Entity().As<QVSceneInfo>();
    Node* node = object ? object->GetGameObject() : nullptr;
    // Without a node the handle is emptied, so that Bound() returns null and no stale control is
    // used.
    control_ = node ? &node->GetOrAddComponent<ui::Dropdown>() : nullptr;
    ui::Dropdown* control = Bound();
    if (!control) return;
    if (auto* image = node->GetComponent<ui::Image>()) control->SetTargetGraphic(image);
    Bind(control);
    // The options go in before the value, which is an index into them. If the item image is found,
    // ApplyItemImage builds them a second time; pictures requested by the first build then carry
    // an outdated number and are ignored.
    SetOptionList();
    ApplyTemplate();
    ApplyCaptionText();
    ApplyCaptionImage();
    ApplyItemText();
    ApplyItemImage();
    ApplyValue();
    // Only now, so that taking the stored choice at waking is no pick.
    picks_ = control->onValueChanged.Connect([this](int index) { OnPick(index); });
}

void QVUiDropdownComponent::Asleep() {
    // From here on Bound() is null: later changes of fields are stored without touching the
    // control, and pictures still on their way are dropped. Awake binds and applies everything
    // anew.
    picks_.Disconnect();
    control_.Reset();
}

// A pick is the player's alone: it is kept without a mark, so it is neither saved nor sent.
void QVUiDropdownComponent::OnPick(int index) {
    value.Store(index);
    const int32_t guid = Entity().GetGuid();
    // Picking the third option stores 2 and tells the scripts 3.
    LuaCmdService::ProcessLuaEvent(Owner(), LuaCmdService::ConcatGuid, kDropdownPicked, guid, index + 1);
    if (ui::Dropdown* control = Bound()) {
        // The control's selected colour is replaced by its normal one, so a dropdown that stays
        // selected after a pick does not keep a highlighted look.
        ui::ColorBlock colors = control->Colors();
        colors.selected = colors.normal;
        control->SetColors(colors);
    }
}

void QVUiDropdownComponent::ApplyValue() {
    if (ui::Dropdown* control = Bound()) control->SetValue(value());
}

void QVUiDropdownComponent::SetOptionList() {
    ui::Dropdown* control = Bound();
    if (!control) return;
    // Options without a picture of their own use the source image of the item image's widget. It
    // stays empty if that part is not found, and then nothing is requested for them.
    std::string defaultImage;
    if (auto* image = PartComponent<ui::Image>(Entity(), ItemImage())) {
        control->SetItemImage(image);
        if (const auto* item = Entity().Resolve<QVUiImage>(ItemImage())) defaultImage = item->UiImage.SourceImage();
    }
    // The lists are brought to the count in place: that is no change of theirs.
    std::vector<std::string>& texts = OptionsList.Edit();
    std::vector<std::string>& images = OptionsSpriteList.Edit();
    const auto count = static_cast<size_t>(DropdownItemCount());
    std::vector<ui::Dropdown::Option> options;
    std::vector<std::string> requested;
    for (size_t i = 0; i < count; ++i) {
        // With a count of 4 and three stored texts, the fourth becomes "Option 4" and its picture
        // an empty id.
        if (i >= texts.size()) texts.push_back(fmt::format("Option {}", i + 1));
        if (i >= images.size()) images.emplace_back();
        // An entry with neither text nor picture gets no row, so the control's indexes run over
        // the remaining ones: with "A", "", "C" and no pictures, C has index 1. `requested` grows
        // together with `options`, which keeps their indexes equal for the loop below.
        if (texts[i].empty() && images[i].empty()) continue;
        options.push_back({.text = texts[i], .image = nullptr});
        requested.push_back(images[i].empty() ? defaultImage : images[i]);
    }
    // Both lists hold at least `count` entries by now, so this only cuts. Texts cut off are lost:
    // lowering the count to 3 and raising it to 4 again yields "Option 4".
    texts.resize(count);
    images.resize(count);
    // The choice is read before the options are replaced and put back silently, since a rebuild
    // must not reach OnPick as if the player had chosen.
    const int shown = control->Value();
    control->SetOptions(std::move(options));
    control->SetValueWithoutNotify(shown);

    const uint32_t built = ++optionsBuilt_;
    for (size_t i = 0; i < requested.size(); ++i) {
        if (requested[i].empty()) continue;
        RequestTexture(
            Entity(), requested[i],
            [this, built, i](render::TexturePtr texture) {
                // The control is looked up again because the dropdown may have gone to sleep while
                // the picture loaded.
                ui::Dropdown* control = Bound();
                if (!control || !texture || built != optionsBuilt_) return;
                // The list is copied, changed in one entry and set as a whole. This does not
                // advance optionsBuilt_, so the other pictures of the same build are still
                // accepted.
                std::vector<ui::Dropdown::Option> options = control->Options();
                if (i >= options.size()) return;
                options[i].image = ui::SpriteFromTexture(std::move(texture), {0, 0, 1, 1});
                control->SetOptions(std::move(options));
            },
            PriorityEnum::UI);
    }
}

void QVUiDropdownComponent::ApplyTemplate() {
    ui::Dropdown* control = Bound();
    const auto* part = control ? Entity().Resolve<QVBaseUi>(Template()) : nullptr;
    Node* node = part ? part->GetGameObject() : nullptr;
    ui::RectTransform* rect = node ? ui::RectTransform::Of(*node) : nullptr;
    // If the part, its node or its rectangle is missing, the control keeps the template that it
    // had.
    if (!rect) return;
    control->SetTemplate(rect);
    // While playing it shows only as the open list's copy; in the editor it shows as its author left it.
    if (!CoreFunction::IsRunPlay()) node->SetActive(part->UiRectTransform.IsVisible());
}

void QVUiDropdownComponent::ApplyCaptionText() {
    ui::Dropdown* control = Bound();
    if (!control) return;
    const auto* part = Entity().Resolve<QVUiText>(CaptionText());
    ui::Text* text = part ? part->UiText.Bound() : nullptr;
    // The author's text is copied before the control gets the caption, as the control may write
    // the chosen option into it. If the part is not found, the copy is empty, and outside play a
    // caption that is still bound is blanked.
    const std::string caption = text ? part->UiText.Text() : std::string();
    if (text) control->SetCaptionText(text);
    // While a map is edited its caption shows what its author wrote there, not the chosen option.
    if (ui::Text* shown = control->CaptionText(); shown && !CoreFunction::IsRunPlay()) shown->SetText(caption);
}

void QVUiDropdownComponent::ApplyCaptionImage() {
    ui::Dropdown* control = Bound();
    // The caption's image waits until the item image has a node. ApplyItemImage calls this method
    // again for that reason, so the two parts may wake in either order.
    if (!control || !PartNode(Entity(), ItemImage())) return;
    if (auto* image = PartComponent<ui::Image>(Entity(), CaptionImage())) control->SetCaptionImage(image);
}

void QVUiDropdownComponent::ApplyItemText() {
    ui::Dropdown* control = Bound();
    if (auto* text = control ? PartComponent<ui::Text>(Entity(), ItemText()) : nullptr) control->SetItemText(text);
}

void QVUiDropdownComponent::ApplyItemImage() {
    ui::Dropdown* control = Bound();
    auto* image = control ? PartComponent<ui::Image>(Entity(), ItemImage()) : nullptr;
    if (!image) return;
    control->SetItemImage(image);
    // The item image supplies the default picture, so options built before it was there have to be
    // built again.
    SetOptionList();
    ApplyCaptionImage();
}

// The pairs point into this component and are meant for immediate use, as both handlers below do;
// do not keep them beyond its life.
std::array<std::pair<Property<int32_t>*, PartReference*>, 5> QVUiDropdownComponent::Parts() {
    return {{{&Template, &templateLink_},
             {&CaptionText, &captionTextLink_},
             {&CaptionImage, &captionImageLink_},
             {&ItemText, &itemTextLink_},
             {&ItemImage, &itemImageLink_}}};
}

// A dropdown stores 0 for a part that is away.
void QVUiDropdownComponent::OnDescendantRemoved(const QVEntity& descendant) {
    for (auto [reference, link] : Parts()) link->Removed(*reference, descendant.GetGuid(), 0);
}

void QVUiDropdownComponent::OnDescendantAdded(const QVEntity& descendant) {
    for (auto [reference, link] : Parts()) link->Added(*reference, descendant.GetGuid());
}

void QVUiDropdown::Awake() {
    QVBaseUi::Awake();
    // The image wakes before the dropdown, whose Awake looks for an image on the node to tint.
    UiImage.Awake();
    UiDropdown.Awake();
    // In the editor, outside play, a dropdown on the screen keeps still while those in the world react.
    UiDropdown.Enable.Set(ControlReacts(*this));
    // Maps of the current format give a dropdown all of its parts; one that lacks any cannot be opened.
    for (int32_t part : {UiDropdown.Template(), UiDropdown.CaptionText(), UiDropdown.CaptionImage(),
                         UiDropdown.ItemText(), UiDropdown.ItemImage()}) {
        // One missing part is enough to switch the dropdown off, and this loop does not switch it
        // on again. It runs after the component's Awake.
        if (LacksPartInPlay(part)) UiDropdown.Interactable.Set(false);
    }
}

void QVUiDropdown::Asleep() {
    // The component lets go of its control before the base goes to sleep, the reverse of the order
    // in Awake.
    UiDropdown.Asleep();
    QVBaseUi::Asleep();
}

}  // namespace qv
