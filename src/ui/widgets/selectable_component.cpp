#include "ui/widgets/selectable_component.h"

#include "core/object_model/placed/scene_info.h"
#include "engine/ui/selectable.h"
#include "engine/ui/widget_support.h"
#include "resources/store/local_resources.h"
#include "ui/widgets/image_component.h"
#include "world/materials/texture_requests.h"

namespace qv {

QVUiSelectableComponent::QVUiSelectableComponent(QVEntity& entity, const ComponentSchema& schema)
    : QVComponent(entity, schema) {}

void QVUiSelectableComponent::Bind(ui::Selectable* control) {
    control_ = control;
    if (!control) return;
    // The state sprites are sliced like the widget's own picture.
    if (const auto* image = static_cast<const QVUiImageComponent*>(Entity().FindComponent(UiImageComponentIndex))) {
        border_ = image->Border();
    }
    ApplyColors();
    ApplySprites();
    ApplyEnable();
    ApplyNavigation();
    ApplyTransition();
    ApplyInteractable();
}

Vector3 QVUiSelectableComponent::LiveColor(const Property<Vector3>& stored, Color ui::ColorBlock::*state) const {
    const ui::Selectable* control = Control();
    if (!control) return stored();
    const Color& colour = control->Colors().*state;
    return {colour.r, colour.g, colour.b};
}

float QVUiSelectableComponent::LiveAlpha(const Property<float>& stored, Color ui::ColorBlock::*state) const {
    const ui::Selectable* control = Control();
    return control ? (control->Colors().*state).a : stored();
}

bool QVUiSelectableComponent::LiveInteractable() const {
    const ui::Selectable* control = Control();
    return control ? control->Interactable() : Interactable();
}

bool QVUiSelectableComponent::LiveEnable() const {
    const ui::Selectable* control = Control();
    return control ? control->IsEnabled() : Enable();
}

// The control knows more transitions than a widget stores; scripts see its number as it is.
UITransition QVUiSelectableComponent::LiveTransition() const {
    const ui::Selectable* control = Control();
    return control ? static_cast<UITransition>(control->GetTransition()) : Transition();
}

void QVUiSelectableComponent::ApplyColors() {
    ui::Selectable* control = Control();
    if (!control) return;
    ui::ColorBlock colors = control->Colors();
    colors.normal = ui::StoredColor(NormalColor(), NormalColorA());
    colors.highlighted = ui::StoredColor(HighlightedColor(), HighlightedColorA());
    colors.pressed = ui::StoredColor(PressedColor(), PressedColorA());
    colors.disabled = ui::StoredColor(DisabledColor(), DisabledColorA());
    colors.colorMultiplier = ColorMultiplier();
    control->SetColors(colors);
}

void QVUiSelectableComponent::ApplyInteractable() {
    if (ui::Selectable* control = Control()) control->SetInteractable(Interactable());
}

void QVUiSelectableComponent::ApplyEnable() {
    if (ui::Selectable* control = Control()) control->SetEnabled(Enable());
}

void QVUiSelectableComponent::ApplyNavigation() {
    ui::Selectable* control = Control();
    if (!control) return;
    const auto mode = neverNavigates_ ? ui::Navigation::Mode::None : static_cast<ui::Navigation::Mode>(Navigation());
    control->SetNavigation({.mode = mode});
}

void QVUiSelectableComponent::ApplyTransition() {
    ui::Selectable* control = Control();
    if (!control) return;
    control->SetTransition(static_cast<ui::Transition>(Transition()));
    switch (control->GetTransition()) {
        case ui::Transition::ColorTint:
            // A tinted control shows its disabled state on the widget's own picture; the stored sprite stays for a
            // later swap.
            ApplySprite(State::Disabled);
            break;
        case ui::Transition::SpriteSwap: {
            ApplySprite(State::Disabled);
            Node& node = control->GetNode();
            const bool active = node.IsActiveSelf();
            node.SetActive(!active);
            node.SetActive(active);
            break;
        }
        default:
            // No states to show, or an animation that shows them.
            break;
    }
}

void QVUiSelectableComponent::SetTransition(UITransition transition) {
    if (transition == Transition()) return;
    // Only a bound control needs the detour: on a sleeping widget, and so always on the server, it would store and
    // send an Interactable that nobody asked for.
    if (Control() && transition == UITransition::ColorTint && Transition() == UITransition::SpriteSwap &&
        !Interactable()) {
        Interactable.Set(true);
        isSetInteractable_ = true;
    }
    Transition.Assign(transition);
    ApplyTransition();
    if (isSetInteractable_) {
        isSetInteractable_ = false;
        Interactable.Set(false);
    }
}

void QVUiSelectableComponent::SetSprite(Property<std::string>& sprite, const std::string& id) {
    if (id.empty()) {
        // An empty id is taken even over an empty one: marked, and shown again.
        if (!sprite.Assign(id)) {
            sprite.Mark();
            if (Executable()) ApplySprites();
        }
    } else if (id.starts_with("qvid") && id != sprite()) {
        sprite.Assign(id);
    }
}

void QVUiSelectableComponent::SetBorder(Vector4 border) {
    if (border == border_) return;
    border_ = border;
    if (Transition() == UITransition::SpriteSwap) ApplySprites();
}

void QVUiSelectableComponent::ApplySprites() {
    ApplySprite(State::Highlighted);
    ApplySprite(State::Pressed);
    ApplySprite(State::Disabled);
}

void QVUiSelectableComponent::ApplySprite(State state) {
    if (!Control()) return;
    Property<std::string>& id = state == State::Highlighted ? HighlightedSprite
                                : state == State::Pressed   ? PressedSprite
                                                            : DisabledSprite;
    const bool tinted = state == State::Disabled && Transition() != UITransition::SpriteSwap;
    const std::string requested = tinted ? std::string() : id();
    if (state == State::Disabled && requested.empty() && keepsDisabledWhenEmpty_) return;
    ShowSprite(state);
    RequestCurrentTexture(
        Entity(), requested,
        [this, state, &id, requested, tinted](render::TexturePtr texture) {
            // The highlighted and the disabled texture count in the editor's statistics whatever became of the
            // control; the pressed one only where it is shown, and not at all for the widgets that leave it out.
            const bool counted = state != State::Pressed;
            // A late answer for an id that was replaced meanwhile is dropped, as the image drops it.
            const bool current = tinted ? Transition() != UITransition::SpriteSwap : id() == requested;
            if (!Control() || !current) return counted;
            if (!texture) texture = QVLocalResourceService::GetWhiteTexture();
            ui::SpriteState sprites = Control()->Sprites();
            ui::SpritePtr sprite = ui::SpriteFromTexture(std::move(texture), border_);
            (state == State::Highlighted ? sprites.highlighted
             : state == State::Pressed   ? sprites.pressed
                                         : sprites.disabled) = std::move(sprite);
            Control()->SetSprites(std::move(sprites));
            return counted || countsPressedSprite_;
        },
        PriorityEnum::UI);
}

// Until its texture comes, a state shows nothing over the widget's own picture.
void QVUiSelectableComponent::ShowSprite(State state) {
    ui::SpriteState sprites = Control()->Sprites();
    (state == State::Highlighted ? sprites.highlighted
     : state == State::Pressed   ? sprites.pressed
                                 : sprites.disabled) = ui::TransparentSprite();
    Control()->SetSprites(std::move(sprites));
}

void QVUiSelectableComponent::PreLoad() {
    for (const std::string& id : {HighlightedSprite(), DisabledSprite(), PressedSprite()}) {
        if (!id.empty()) PreloadTexture(Entity(), id);
    }
}

void QVUiSelectableComponent::ReVisibleSetNormalColor() {
    ui::Selectable* control = Control();
    if (!control) return;
    ui::ColorBlock colors = control->Colors();
    const float alpha = NormalColorA() > 0.5f ? NormalColorA() - 0.1f : NormalColorA() + 0.1f;
    colors.normal = ui::StoredColor(NormalColor(), alpha);
    control->SetColors(colors);
    ApplyColors();
}

}  // namespace qv
