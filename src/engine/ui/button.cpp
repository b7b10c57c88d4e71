/*
 * Left clicks and submits share one path, which emits nothing while the button is inactive,
 * disabled or not interactable.
 */
#include "engine/ui/button.h"

#include "engine/scene/node.h"

namespace qv::ui {

void Button::CloneOnto(Node& copy) const {
    // Listeners of onClick are not copied here.
    copy.AddComponent<Button>().CopySelectable(*this);
}

void Button::Press() {
    if (IsActiveAndEnabled() && IsInteractable()) {
        onClick.Emit();
    }
}

void Button::OnPointerClick(PointerEventData& data) {
    if (data.button == PointerEventData::Button::Left) {
        Press();
    }
}

void Button::OnSubmit(BaseEventData&) {
    Press();
}

}  // namespace qv::ui
