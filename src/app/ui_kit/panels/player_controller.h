#pragma once

#include "engine/scene/behaviour.h"
#include "engine/scene/handle.h"

namespace qv::ui {
class RectTransform;
}

namespace qv {

/// The player card: its child "Main" is the card that the opening places, and each showing fills the card with the
/// player whom the scripts last asked to show.
class PlayerController final : public Behaviour {
public:
    ui::RectTransform* MainPanelRect() const { return mainPanelRect_.Get(); }

private:
    void OnCreate() override;
    void OnEnable() override;

    Handle<ui::RectTransform> mainPanelRect_;
};

}  // namespace qv
