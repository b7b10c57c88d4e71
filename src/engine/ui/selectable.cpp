/*
 * Keeps the pointer, press and selection flags of a control and turns them into one state, shown
 * as a tint or an override sprite on a target graphic. The event handlers and setters change a
 * field and then call Refresh, which works out the state with CurrentState and hands it to Show.
 * Enabled selectables also stand in a shared registry, which FindSelectable searches when an arrow
 * key moves the selection. The selection itself belongs to the event system; selected_ only
 * follows its OnSelect and OnDeselect calls.
 */
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace qv::ui {
namespace {

std::vector<Selectable*>& Registry() {
    // Allocated and never freed, so that a selectable disabled during program exit still finds the
    // list to take itself out of.
    static auto* selectables = new std::vector<Selectable*>;
    return *selectables;
}

}  // namespace

const std::vector<Selectable*>& Selectable::All() {
    // This is the live list: enabling or disabling a selectable while walking it invalidates the
    // iterators.
    return Registry();
}

void Selectable::OnCreate() {
    GetNode().GetOrAddComponent<RectTransform>();
    // A target that is already set stays; otherwise the graphic on the same node is used, if there
    // is one.
    if (!target_) {
        target_ = GetNode().GetComponent<Graphic>();
    }
}

void Selectable::OnEnable() {
    Registry().push_back(this);
    Refresh();
}

void Selectable::OnDisable() {
    std::erase(Registry(), this);
    // Cleared so that the control does not come back highlighted or pressed from a pointer that
    // has since gone.
    pointerInside_ = pointerDown_ = false;
    if (Graphic* target = target_.Get()) {
        // Refresh does nothing on a disabled component, so the look is taken off by hand.
        target->SetTint(Color::White());
        if (auto* image = dynamic_cast<Image*>(target)) {
            image->SetOverrideSprite(nullptr);
        }
    }
}

void Selectable::CopySelectable(const Selectable& original) {
    interactable_ = original.interactable_;
    transition_ = original.transition_;
    colors_ = original.colors_;
    sprites_ = original.sprites_;
    navigation_ = original.navigation_;
    // The clone's target is its own node's graphic when the original showed on its own node's.
    if (original.target_ && &original.target_->GetNode() == &original.GetNode()) {
        target_ = GetNode().GetComponent<Graphic>();
    }
    SetEnabled(original.IsEnabled());
    // The fields above were set directly, without the setters that would have refreshed the look.
    Refresh();
}

void Selectable::SetInteractable(bool interactable) {
    interactable_ = interactable;
    // A control that can no longer be operated gives up the selection, so that the keyboard does
    // not stay on it.
    if (!interactable && EventSystem::Current().Selected() == &GetNode()) {
        EventSystem::Current().SetSelected(nullptr);
    }
    Refresh();
}

bool Selectable::IsInteractable() const {
    if (!interactable_) {
        return false;
    }
    // Starts at the control's own node, so a group there counts too.
    for (const Node* node = &GetNode(); node; node = node->Parent()) {
        if (const CanvasGroup* group = node->GetComponent<CanvasGroup>()) {
            if (!group->interactable) {
                return false;
            }
            // Tested after the group's own flag: such a group can still disable the control, but
            // the groups above it no longer can.
            if (group->ignoreParentGroups) {
                break;
            }
        }
    }
    return true;
}

void Selectable::SetTransition(Transition transition) {
    // The old transition's look goes first, so that a tint or a sprite does not stay behind.
    if (Graphic* target = target_.Get()) {
        target->SetTint(Color::White());
        if (auto* image = dynamic_cast<Image*>(target)) {
            image->SetOverrideSprite(nullptr);
        }
    }
    transition_ = transition;
    Refresh();
}

void Selectable::SetColors(const ColorBlock& colors) {
    colors_ = colors;
    Refresh();
}

void Selectable::SetSprites(SpriteState sprites) {
    sprites_ = std::move(sprites);
    Refresh();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    // The old graphic is restored only when it is really replaced; setting the same one again just
    // refreshes it.
    if (Graphic* old = target_.Get(); old && old != graphic) {
        old->SetTint(Color::White());
        if (auto* image = dynamic_cast<Image*>(old)) {
            image->SetOverrideSprite(nullptr);
        }
    }
    target_ = graphic;
    Refresh();
}

Selectable::State Selectable::CurrentState() const {
    // The order is the priority. A control that is pressed and selected shows as pressed; when the
    // held pointer slides off it shows as selected, and as pressed again when the pointer returns.
    if (!IsInteractable()) return State::Disabled;
    if (IsPressed()) return State::Pressed;
    if (selected_) return State::Selected;
    if (pointerInside_) return State::Highlighted;
    return State::Normal;
}

void Selectable::Refresh() {
    // Changes made while inactive are only stored; OnEnable shows them later.
    if (IsActiveAndEnabled()) {
        Show(CurrentState());
    }
}

void Selectable::Show(State state) {
    Graphic* target = target_.Get();
    if (target && transition_ == Transition::ColorTint) {
        // Indexed by State, so the order has to match that enum; the same holds for the sprites
        // below.
        const Color* colors[] = {&colors_.normal, &colors_.highlighted, &colors_.pressed, &colors_.selected,
                                 &colors_.disabled};
        target->SetTint(*colors[static_cast<int>(state)] * colors_.colorMultiplier);
    }
    // The cast of a null target gives null, so this needs no check of its own.
    if (auto* image = dynamic_cast<Image*>(target); image && transition_ == Transition::SpriteSwap) {
        const SpritePtr* sprites[] = {nullptr, &sprites_.highlighted, &sprites_.pressed, &sprites_.selected,
                                      &sprites_.disabled};
        const SpritePtr* chosen = sprites[static_cast<int>(state)];
        // Null, for the normal state or a state without a sprite, brings back the image's own.
        image->SetOverrideSprite(chosen ? *chosen : nullptr);
    }
    // Called on each refresh, even with no target or an unchanged state, so an override has to
    // bear repeats.
    StateChanged(state);
}

void Selectable::Select() {
    EventSystem::Current().SetSelected(&GetNode());
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    Refresh();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    Refresh();
}

void Selectable::OnPointerDown(PointerEventData& data) {
    if (data.button != PointerEventData::Button::Left) {
        return;
    }
    // With navigation off, a press works the control without taking the selection.
    if (IsInteractable() && navigation_.mode != Navigation::Mode::None) {
        Select();
    }
    // Set even when the control is disabled; CurrentState puts Disabled first, so the press does
    // not show.
    pointerDown_ = true;
    Refresh();
}

void Selectable::OnPointerUp(PointerEventData& data) {
    if (data.button == PointerEventData::Button::Left) {
        pointerDown_ = false;
        Refresh();
    }
}

void Selectable::OnSelect(BaseEventData&) {
    selected_ = true;
    Refresh();
}

void Selectable::OnDeselect(BaseEventData&) {
    selected_ = false;
    Refresh();
}

Selectable* Selectable::FindSelectable(Vector3 direction) const {
    direction = direction.Normalized();
    const Node& node = GetNode();
    const Vector3 origin = node.Position();
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* other : Registry()) {
        if (other == this || !other->IsInteractable() || other->navigation_.mode == Navigation::Mode::None) {
            continue;
        }
        const Vector3 offset = other->GetNode().Position() - origin;
        const float along = Vector3::Dot(direction, offset);
        // Leaves out what lies behind or exactly beside. It also drops anything at the same
        // position, so the division below never has a zero distance.
        if (along <= 0) {
            continue;
        }
        // Nearer and straighter ahead scores higher.
        const float score = along / offset.SqrMagnitude();
        // The score is the cosine of the angle divided by the distance. A control 100 straight
        // ahead gets 100 / 10000 = 0.01, and one 60 ahead and 80 aside gets 0.006. On a tie the
        // one enabled earlier wins.
        if (score > bestScore) {
            bestScore = score;
            best = other;
        }
    }
    return best;
}

void Selectable::OnMove(AxisEventData& data) {
    const Navigation::Mode mode = navigation_.mode;
    const bool horizontal = data.moveDir == MoveDirection::Left || data.moveDir == MoveDirection::Right;
    Node* next = nullptr;
    if (mode == Navigation::Mode::Explicit) {
        const Handle<Node>* targets[] = {&navigation_.selectOnLeft, &navigation_.selectOnUp, &navigation_.selectOnRight,
                                         &navigation_.selectOnDown};
        // The direction serves as an index into the table, so the table's order has to match
        // MoveDirection, and None is kept out.
        next = data.moveDir == MoveDirection::None ? nullptr : targets[static_cast<int>(data.moveDir)]->Get();
    } else if (mode == Navigation::Mode::Automatic || (mode == Navigation::Mode::Horizontal && horizontal) ||
               (mode == Navigation::Mode::Vertical && !horizontal)) {
        // The direction is turned with the node, so on a rotated control it follows the control's
        // own axes.
        const Vector3 direction = GetNode().TransformDirection({data.moveVector.x, data.moveVector.y, 0});
        if (Selectable* found = FindSelectable(direction)) {
            next = &found->GetNode();
        }
    }
    if (next) {
        // Marked as used only when there is somewhere to go.
        data.used = true;
        EventSystem::Current().SetSelected(next);
    }
}

}  // namespace qv::ui
