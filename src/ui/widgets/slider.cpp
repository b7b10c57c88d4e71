/*
 * Stores a slider's value, bounds, direction and parts, and drives the engine control of the
 * widget's node with them. Script writes pass through the setters, which repair the stored values
 * and then push them to the control; drags come back from the control's change event into the same
 * `Value`. The control is bound in the component's `Awake`, and until then the apply methods
 * return without effect. The widget itself wakes the component, decides whether it reacts, and
 * tells its part references which descendants come and go.
 */
#include "ui/widgets/slider.h"

#include <cmath>

#include "core/runtime/app_service.h"
#include "core/scene_format/legacy/ui_widget_records.h"
#include "engine/ui/image.h"
#include "engine/ui/range_controls.h"
#include "engine/ui/rect_transform.h"
#include "ui/widgets/range_widget.h"
#include "ui/widgets/selectable_rows.h"

namespace qv {
namespace {

/// To the nearest whole number, halves to the even one.
float Whole(float value) {
    // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(value);
}

}  // namespace

QVUiSliderComponent::QVUiSliderComponent(QVEntity& entity)
    : QVUiSelectableComponent(entity, SchemaOf<QVUiSliderComponent>()) {
    // Replaces the shared near-white default with a pale yellow before any stored data is read.
    HighlightedColor.Store({0.96f, 0.96f, 0.6f});
}

void QVUiSliderComponent::Describe(Schema<QVUiSliderComponent>& s) {
    using Self = QVUiSliderComponent;
    using Old = legacy::UiSliderComponent;
    s.Component("UiSlider", UiSliderComponentIndex);
    // The -1 leaves out the shared `ColorMultiplier` row, since key 24 is declared as dropped
    // below; `Enable`, `Navigation` and `Transition` take 28, 31 and 32. Scripts can only read
    // `Enable`, as `scriptsEnable` stays false.
    DescribeSelectable<Self, Old>(s, KeysInteractableFirst(-1, 28, 31, 32));
    // The rules of the value and the bounds compare, clamp and mark by themselves.
    s.Field("Value", Key{20}, &Self::Value).Always().Setter(&Self::SetValue).Legacy(&Old::Value);
    s.Field("minValue", Key{25}, &Self::minValue).Always().Setter(&Self::SetMinValue).Legacy(&Old::minValue);
    s.Field("maxValue", Key{26}, &Self::maxValue).Always().Setter(&Self::SetMaxValue).Legacy(&Old::maxValue);
    s.Field("wholeNumbersSlider", Key{27}, &Self::wholeNumbersSlider)
        .Always()
        .Setter(&Self::SetWholeNumbers)
        .Legacy(&Old::wholeNumbersSlider);
    s.Field("Direction", Key{29}, &Self::Direction).Apply(&Self::ApplyDirection).Legacy(&Old::Direction);
    // Setting the same part again binds it again, now that it may have woken.
    s.Field("FillRect", Key{36}, &Self::FillRect)
        .Always()
        .Reference()
        .Apply(&Self::ApplyFillRect)
        .Legacy(&Old::FillRect);
    s.Field("HandleRect", Key{37}, &Self::HandleRect)
        .Always()
        .Reference()
        .Apply(&Self::ApplyHandleRect)
        .Legacy(&Old::HandleRect);
    // Older data may still hold these keys, so they stay taken: a new row needs a number of its
    // own.
    s.Dropped<std::string>("PressedTrigger", Key{10});
    s.Dropped<std::string>("NormalTrigger", Key{11});
    s.Dropped<std::string>("HighlightedTrigger", Key{12});
    s.Dropped<std::string>("DisabledTrigger", Key{13});
    s.Dropped<std::string>("OnValueChangedEvent", Key{23});
    s.Dropped<float>("ColorMultiplier", Key{24});
    s.Dropped<int64_t>("GoodsID_PressedSprite", Key{33});
    s.Dropped<int64_t>("GoodsID_HighlightedSprite", Key{34});
    s.Dropped<int64_t>("GoodsID_DisabledSprite", Key{35});
    s.Dropped<float>("FadeDuration", Key{38});
}

ui::Slider* QVUiSliderComponent::Bound() const {
    // The cast holds because `Awake` binds nothing but a `ui::Slider`; an unbound control stays
    // null.
    return static_cast<ui::Slider*>(Control());
}

void QVUiSliderComponent::Awake() {
    if (CoreFunction::IsServerAppType()) return;
    auto* object = Entity().As<QVSceneInfo>();
    Node* node = object ? object->GetGameObject() : nullptr;
    if (!node) return;
    // Tested before the slider is added below, so a node that already has one keeps its picture as
    // it is.
    if (!node->GetComponent<ui::Slider>()) {
        // An invisible picture over the whole slider, so that a press anywhere on it moves the handle there.
        auto& image = node->GetOrAddComponent<ui::Image>();
        Color color = image.GetColor();
        color.a = 0;
        image.SetColor(color);
    }
    auto& slider = node->GetOrAddComponent<ui::Slider>();
    // Binding comes first, as every step after it reaches the control through `Bound`.
    Bind(&slider);
    ApplyBounds();
    ApplyValue();
    ShowDirection(true);
    ApplyFillRect();
    ApplyHandleRect();
    // Only now, so that waking raises nothing.
    ReportValueChanges(slider.onValueChanged, Entity(), kSliderValueChanged, [](QVEntity& widget, float value) {
        static_cast<QVUiSlider&>(widget).UiSlider.Value.Set(value);
    });
}

// A negative value is 0 at once; the bounds clamp it only when it is shown.
void QVUiSliderComponent::SetValue(float value) {
    // Also ends the round trip of a drag: the control reports a value, it is stored and shown, and
    // the same value coming back stops here.
    if (value == Value()) return;
    Value.Assign(value < 0 ? 0 : value);
    if (Executable()) ApplyValue();
}

void QVUiSliderComponent::SetMinValue(float value) {
    if (value == minValue()) return;
    minValue.Store(value);
    // A minimum above the maximum pushes it up: with bounds 0 to 10, a minimum of 12 gives 12 to
    // 12. A negative one becomes 0.
    if (value > maxValue()) {
        maxValue.Set(value);
    } else if (value < 0) {
        minValue.Store(0);
    }
    if (wholeNumbersSlider()) minValue.Store(Whole(minValue()));
    // Marked once the value is clamped and rounded, so that what is marked is the final minimum.
    minValue.Mark();
    if (Executable()) ApplyBounds();
}

// With whole numbers the maximum is rounded first. Either way a minimum above it comes down to it, so that the
// bounds never cross.
void QVUiSliderComponent::SetMaxValue(float value) {
    if (value == maxValue()) return;
    if (wholeNumbersSlider()) value = Whole(value);
    // Compared after rounding: with whole numbers and a minimum of 3, a maximum of 2.5 becomes 2
    // and takes the minimum down to 2.
    if (minValue() > value) minValue.Set(value);
    maxValue.Store(value < 0 ? 0 : value);
    maxValue.Mark();
    if (Executable()) ApplyBounds();
}

void QVUiSliderComponent::SetWholeNumbers(bool whole) {
    if (whole == wholeNumbersSlider()) return;
    // Stored before the bounds are set, because their setters read this flag to decide whether to
    // round. Bounds of 3.4 and 3.6 become 3 and 4, and switching the flag off later does not bring
    // the fractions back.
    wholeNumbersSlider.Store(whole);
    if (whole) {
        minValue.Set(Whole(minValue()));
        maxValue.Set(Whole(maxValue()));
    }
    wholeNumbersSlider.Mark();
    if (Executable()) ApplyBounds();
}

void QVUiSliderComponent::ApplyBounds() {
    ui::Slider* slider = Bound();
    if (!slider) return;
    slider->SetWholeNumbers(wholeNumbersSlider());
    slider->SetMinValue(minValue());
    slider->SetMaxValue(maxValue());
}

void QVUiSliderComponent::ApplyValue() {
    ui::Slider* slider = Bound();
    if (!slider) return;
    // Clamps the stored value too, not just the shown one: with bounds 2 to 10, 1 becomes 2 and 12
    // becomes 10. Without a bound control the method has already returned, and the value stays as
    // it was set.
    if (Value() < minValue()) {
        Value.Store(minValue());
    } else if (Value() > maxValue()) {
        Value.Store(maxValue());
    }
    slider->SetValue(Value());
}

void QVUiSliderComponent::ApplyDirection() {
    ShowDirection(false);
}

void QVUiSliderComponent::ShowDirection(bool waking) {
    ui::Slider* slider = Bound();
    if (!slider) return;
    ShowRangeDirection(*slider, Entity(), Direction(), waking,
                       [slider](ui::Direction direction, bool flip) { slider->SetDirection(direction, flip); });
    // Redraws the tint after a change of direction; at waking, `Bind` has just applied the
    // colours.
    if (!waking) ReVisibleSetNormalColor();
}

void QVUiSliderComponent::ApplyFillRect() {
    ui::Slider* slider = Bound();
    Node* fill = PartNode(Entity(), FillRect());
    auto* rect = fill ? ui::RectTransform::Of(*fill) : nullptr;
    // A part that is missing or has no rect transform leaves the control's earlier fill in place.
    if (slider && rect) slider->SetFillRect(rect);
}

void QVUiSliderComponent::ApplyHandleRect() {
    ui::Slider* slider = Bound();
    Node* handle = PartNode(Entity(), HandleRect());
    if (!slider || !handle) return;
    if (auto* rect = ui::RectTransform::Of(*handle)) slider->SetHandleRect(rect);
    // The handle's picture becomes the control's target graphic, in place of the invisible one
    // over the whole slider.
    if (auto* image = handle->GetComponent<ui::Image>()) slider->SetTargetGraphic(image);
}

void QVUiSlider::Awake() {
    QVBaseUi::Awake();
    UiSlider.Awake();
    // Follows the component's waking and so overrides the stored `Enable` that `Bind` applied.
    UiSlider.Enable.Set(ControlReacts(*this));
    if (LacksPartInPlay(UiSlider.HandleRect()) || LacksPartInPlay(UiSlider.FillRect())) {
        UiSlider.Interactable.Set(false);
    }
}

void QVUiSlider::OnRemove() {
    QVBaseUi::OnRemove();
    // Null if the slider never bound a control, as on a server; otherwise no later change reaches
    // the removed widget.
    if (ui::Slider* slider = UiSlider.Bound()) slider->onValueChanged.DisconnectAll();
}

void QVUiSlider::DoDescendantAdded(QVEntity& moved, QVEntity& descendant) {
    QVBaseUi::DoDescendantAdded(moved, descendant);
    UiSlider.handlePart_.Added(UiSlider.HandleRect, descendant.GetGuid());
    UiSlider.fillPart_.Added(UiSlider.FillRect, descendant.GetGuid());
}

void QVUiSlider::DoDescendantRemoved(QVEntity& moved, QVEntity& descendant) {
    QVBaseUi::DoDescendantRemoved(moved, descendant);
    UiSlider.handlePart_.Removed(UiSlider.HandleRect, descendant.GetGuid());
    UiSlider.fillPart_.Removed(UiSlider.FillRect, descendant.GetGuid());
}

}  // namespace qv
