#pragma once

#include <vector>

#include "engine/scene/signal.h"
#include "engine/ui/selectable.h"

namespace qv::ui {

class ToggleGroup;

/// How the check mark comes and goes.
enum class ToggleTransition : int32_t { None, Fade };

/// A selectable that is on or off, and shows its graphic while on.
class Toggle final : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    /// Emitted with the new state whenever it changes, by the pointer, the keyboard or the program.
    Signal<bool> onValueChanged;

    bool IsOn() const { return isOn_; }
    /// Notifies like a click when the state changes.
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    /// The check mark, shown while on.
    Graphic* GetGraphic() const { return graphic_.Get(); }
    void SetGraphic(Graphic* graphic);
    ToggleTransition GetToggleTransition() const { return toggleTransition_; }
    /// A fading check mark takes 0.1 s of real time to come or go; otherwise it does so at once.
    void SetToggleTransition(ToggleTransition transition) { toggleTransition_ = transition; }
    ToggleGroup* Group() const { return group_.Get(); }
    /// Null takes it out of its group.
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& data) override;
    void OnSubmit(BaseEventData& data) override;

private:
    friend class ToggleGroup;

    void CloneOnto(Node& copy) const override;
    void Set(bool on, bool notify);
    void ShowGraphic();

    bool isOn_ = true;
    ToggleTransition toggleTransition_ = ToggleTransition::Fade;
    Handle<Graphic> graphic_;
    Handle<ToggleGroup> group_;
};

/// Keeps at most one of its toggles on.
class ToggleGroup final : public Component {
public:
    /// Whether the toggle that is on may be switched off, leaving none on.
    bool allowSwitchOff = false;

    /// The members that are on and active.
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);

private:
    friend class Toggle;

    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    /// Switches the others off because this one came on.
    void ToggleOn(Toggle& toggle, bool notify);

    std::vector<Handle<Toggle>> toggles_;
};

}  // namespace qv::ui
