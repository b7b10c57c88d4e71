#pragma once

#include "core/scene_format/enums/ui_enums.h"
#include "resources/store/asset_counters.h"
#include "scripting/host/events/event_type.h"
#include "ui/widgets/base_ui.h"
#include "ui/widgets/selectable_component.h"
#include "ui/widgets/widget_parts.h"

namespace qv {

/// The number under which scripts hear that a slider's value changed; the folder's module declares what it means. Never
/// renumber: scripts rely on it.
inline constexpr auto kSliderValueChanged = QVEventType{56};

namespace ui {
class Slider;
}

/// A value between two bounds. Its fill and its handle are two widgets, normally its children, that it names by
/// GUID: the fill grows to the value and the handle stands at it, and the state tints act on the handle.
class QVUiSliderComponent : public QVUiSelectableComponent {
public:
    explicit QVUiSliderComponent(QVEntity& entity);
    static void Describe(Schema<QVUiSliderComponent>& s);

    /// Never below 0; within the bounds once shown.
    Property<float> Value{this};
    /// Never below 0, and never above the maximum.
    Property<float> minValue{this};
    Property<float> maxValue{this, 1};
    /// The value and both bounds are whole numbers.
    Property<bool> wholeNumbersSlider{this};
    Property<DirectionSlider> Direction{this};
    /// The GUIDs of the fill and of the handle.
    Property<int32_t> FillRect{this, -234463056};
    Property<int32_t> HandleRect{this, 1757520578};

    /// Binds the slider control of the widget's node, adding one, and applies every value. Nothing on a server.
    void Awake();
    /// The bound control, or null.
    ui::Slider* Bound() const;

private:
    friend class QVUiSlider;

    void SetValue(float value);
    void SetMinValue(float value);
    void SetMaxValue(float value);
    void SetWholeNumbers(bool whole);
    void ApplyValue();
    void ApplyBounds();
    void ApplyDirection();
    void ApplyFillRect();
    void ApplyHandleRect();
    void ShowDirection(bool waking);

    PartReference fillPart_;
    PartReference handlePart_;
};

/// A widget whose handle players drag between two bounds. Each change of its value, by the player or by a script,
/// raises `ValueChanged` (56) with the value in the scripts of its side.
class QVUiSlider : public QVBaseUi, public QVPreLoadAssetListener {
public:
    static void Describe(ClassSchema& s) { s.Class("UiSlider", QVUiSliderIndex); }
    QVUiSliderComponent UiSlider{*this};

    void Awake() override;
    void OnRemove() override;
    void DoDescendantAdded(QVEntity& moved, QVEntity& descendant) override;
    void DoDescendantRemoved(QVEntity& moved, QVEntity& descendant) override;
    bool CheckPointerTransmit() const override { return true; }
    void PreLoad() override { UiSlider.PreLoad(); }
    void OnReVisibleComponentColorNormal() override { UiSlider.ReVisibleSetNormalColor(); }
};

}  // namespace qv
