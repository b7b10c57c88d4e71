#include "ui/widgets/range_widget.h"

#include "engine/ui/selectable.h"
#include "ui/widgets/base_ui.h"

namespace qv {

void ShowRangeDirection(ui::Selectable& control, QVEntity& widget, DirectionSlider direction, bool waking,
                        const std::function<void(ui::Direction, bool)>& set) {
    const auto stored = static_cast<int32_t>(direction);
    if (stored < 0 || stored > 3) return;
    auto* owner = widget.As<QVBaseUi>();
    set(static_cast<ui::Direction>(stored), !waking);
    // Off and on again, so that the control forgets a press that the old layout began.
    const bool enabled = control.IsEnabled();
    control.SetEnabled(!enabled);
    control.SetEnabled(enabled);
    if (!owner) return;
    QVUiRectTransformComponent& rect = owner->UiRectTransform;
    if (waking) {
        rect.ApplyStoredSize();
    } else {
        rect.SizeDelta.Set(rect.GetSizeDelta());
    }
}

}  // namespace qv
