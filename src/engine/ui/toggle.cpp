/*
 * Keeps a toggle's state, its check mark and its group in step. Clicks, submits and the state
 * setters meet in Set, which may refuse, and otherwise has the group switch the others off,
 * updates the graphic and emits last. Toggles and groups refer to each other by handles, which are
 * tested before use.
 */
#include "engine/ui/toggle.h"

#include "engine/scene/node.h"
#include "engine/ui/alpha_fade.h"
#include "engine/ui/graphic.h"

namespace qv::ui {

void Toggle::CloneOnto(Node& copy) const {
    Toggle& clone = copy.AddComponent<Toggle>();
    clone.CopySelectable(*this);
    clone.isOn_ = isOn_;
    clone.toggleTransition_ = toggleTransition_;
    clone.ShowGraphic();
}

void Toggle::SetGraphic(Graphic* graphic) {
    graphic_ = graphic;
    ShowGraphic();
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.Get()) {
        old->Unregister(*this);
    }
    group_ = group;
    if (group) {
        group->Register(*this);
        // A toggle that joins while on wins over the member that was on, which is switched off
        // with notification.
        if (isOn_) {
            group->ToggleOn(*this, true);
        }
    }
}

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) {
        return;
    }
    ToggleGroup* group = group_.Get();
    // The last toggle that is on in a group that forbids none stays on.
    if (!on && group && !group->allowSwitchOff && group->ActiveToggles().size() <= 1 && IsActiveAndEnabled()) {
        return;
    }
    isOn_ = on;
    if (on && group) {
        group->ToggleOn(*this, notify);
    }
    ShowGraphic();
    if (notify) {
        onValueChanged.Emit(isOn_);
    }
}

void Toggle::ShowGraphic() {
    if (Graphic* graphic = graphic_.Get()) {
        AlphaFade::To(*graphic, isOn_ ? 1.0f : 0.0f, toggleTransition_ == ToggleTransition::Fade ? 0.1f : 0.0f);
    }
}

void Toggle::OnPointerClick(PointerEventData& data) {
    if (data.button == PointerEventData::Button::Left && IsActiveAndEnabled() && IsInteractable()) {
        SetIsOn(!isOn_);
    }
}

void Toggle::OnSubmit(BaseEventData&) {
    if (IsActiveAndEnabled() && IsInteractable()) {
        SetIsOn(!isOn_);
    }
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (const Handle<Toggle>& toggle : toggles_) {
        if (toggle && toggle->IsOn() && toggle->IsActiveAndEnabled()) {
            on.push_back(toggle.Get());
        }
    }
    return on;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool allowed = allowSwitchOff;
    // Lifted for the loop, as Set would otherwise refuse to switch off the last one.
    allowSwitchOff = true;
    // Goes through a copy, since a signal handler may add or remove members meanwhile.
    for (const Handle<Toggle>& toggle : std::vector(toggles_)) {
        if (toggle) {
            toggle->Set(false, notify);
        }
    }
    allowSwitchOff = allowed;
}

void ToggleGroup::Register(Toggle& toggle) {
    // Handles of toggles that are gone are swept out here.
    std::erase_if(toggles_, [](const Handle<Toggle>& member) { return !member; });
    toggles_.emplace_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) {
    std::erase(toggles_, Handle<Toggle>(&toggle));
}

void ToggleGroup::ToggleOn(Toggle& toggle, bool notify) {
    for (const Handle<Toggle>& member : std::vector(toggles_)) {
        if (member && member.Get() != &toggle && member->IsOn()) {
            // Written directly because Set could refuse: if the new toggle is inactive, this
            // member would count as the last one on.
            member->isOn_ = false;
            member->ShowGraphic();
            if (notify) {
                member->onValueChanged.Emit(false);
            }
        }
    }
}

}  // namespace qv::ui
