#pragma once

#include "engine/scene/signal.h"
#include "engine/ui/selectable.h"

namespace qv::ui {

/// A selectable that is clicked or submitted.
class Button final : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    /// Emitted by a left click or the submit key while it is interactable, and by `Press`.
    Signal<> onClick;

    /// Acts as if it were clicked, if it is interactable.
    void Press();

    void OnPointerClick(PointerEventData& data) override;
    void OnSubmit(BaseEventData& data) override;

private:
    void CloneOnto(Node& copy) const override;
};

}  // namespace qv::ui
