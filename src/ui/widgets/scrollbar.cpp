/*
 * Joins a scrollbar widget's stored fields to the engine's ui::Scrollbar. Awake binds the engine
 * control, pushes the stored values into it and only then listens for its changes, which come back
 * into Value. After that, each changed field reaches the control through its Apply method. These
 * methods go through Bound() and do nothing while it is null, as on a server, where Awake binds no
 * control. The widget class below wakes its components in order and tells the handle's tracker
 * which descendants come and go.
 */
#include "ui/widgets/scrollbar.h"

#include <cmath>

#include "core/runtime/app_service.h"
#include "core/scene_format/legacy/ui_widget_records.h"
#include "engine/ui/image.h"
#include "engine/ui/range_controls.h"
#include "engine/ui/rect_transform.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "ui/widgets/range_widget.h"
#include "ui/widgets/selectable_rows.h"

namespace qv {

QVUiScrollbarComponent::QVUiScrollbarComponent(QVEntity& entity)
    : QVUiSelectableComponent(entity, SchemaOf<QVUiScrollbarComponent>()) {}

void QVUiScrollbarComponent::Describe(Schema<QVUiScrollbarComponent>& s) {
    using Self = QVUiScrollbarComponent;
    using Old = legacy::UiScrollbarComponent;
    s.Component("UiScrollbar", UiScrollbarComponentIndex);
    DescribeSelectable<Self, Old>(s, KeysInNameOrder(27, 30, 31, false));
    // The one field listed here with a setter of its own, which refuses NaN before anything is
    // stored.
    s.Field("Value", Key{23}, &Self::Value)
        .Range(0, 1)
        .Setter(&Self::SetValue)
        .Apply(&Self::ApplyValue)
        .Legacy(&Old::Value);
    s.Field("Size", Key{24}, &Self::Size).Range(0, 1).Apply(&Self::ApplySize).Legacy(&Old::Size);
    s.Field("NumberOfSteps", Key{25}, &Self::NumberOfSteps)
        .Range(0, 1000)
        .Apply(&Self::ApplySteps)
        .Legacy(&Old::NumberOfSteps);
    s.Field("Direction", Key{35}, &Self::Direction).Apply(&Self::ApplyDirection).Legacy(&Old::Direction);
    // Setting the same handle again binds it again, now that it may have woken.
    s.Field("Handle", Key{36}, &Self::Handle).Always().Reference().Apply(&Self::ApplyHandle).Legacy(&Old::Handle);
    s.Dropped<std::string>("DisabledTrigger", Key{4});
    s.Dropped<float>("FadeDuration", Key{5});
    s.Dropped<std::string>("HighlightedTrigger", Key{9});
    s.Dropped<std::string>("NormalTrigger", Key{13});
    s.Dropped<std::string>("PressedTrigger", Key{17});
    s.Dropped<std::string>("OnValueChangedEvent", Key{26});
    s.Dropped<int64_t>("GoodsID_DisabledSprite", Key{32});
    s.Dropped<int64_t>("GoodsID_HighlightedSprite", Key{33});
    s.Dropped<int64_t>("GoodsID_PressedSprite", Key{34});
}

// The cast holds because Awake binds a ui::Scrollbar and nothing else. Callers must expect null.
ui::Scrollbar* QVUiScrollbarComponent::Bound() const {
    return static_cast<ui::Scrollbar*>(Control());
}

void QVUiScrollbarComponent::Awake() {
    if (CoreFunction::IsServerAppType()) return;
    ui::Scrollbar* bar = BindControl<ui::Scrollbar>(Entity());
    if (!bar) return;
    // Has to come before the Apply calls, which find the control through Bound() and would
    // otherwise skip their work.
    Bind(bar);
    ApplyValue();
    ApplySize();
    ApplySteps();
    ShowDirection(true);
    ApplyHandle();
    // Only now, so that waking raises nothing.
    ReportValueChanges(bar->onValueChanged, Entity(), kScrollbarValueChanged, [](QVEntity& widget, float value) {
        static_cast<QVUiScrollbar&>(widget).UiScrollbar.Value.Set(value);
    });
}

void QVUiScrollbarComponent::SetValue(float value) {
    // NaN is dropped and the earlier value stays, since NaN compares false with both ends of the
    // range 0 to 1 and would go on to the engine's bar.
    if (!std::isnan(value)) Value.Assign(value);
}

void QVUiScrollbarComponent::ApplyValue() {
    if (ui::Scrollbar* bar = Bound()) bar->SetValue(Value());
}

void QVUiScrollbarComponent::ApplySize() {
    if (ui::Scrollbar* bar = Bound()) bar->SetSize(Size());
}

void QVUiScrollbarComponent::ApplySteps() {
    if (ui::Scrollbar* bar = Bound()) bar->SetNumberOfSteps(NumberOfSteps());
}

void QVUiScrollbarComponent::ApplyDirection() {
    ShowDirection(false);
}

// Shared by waking and by a later change of Direction. The flag is passed on to
// ShowRangeDirection, and only a later change puts the normal colour back.
void QVUiScrollbarComponent::ShowDirection(bool waking) {
    ui::Scrollbar* bar = Bound();
    if (!bar) return;
    ShowRangeDirection(*bar, Entity(), Direction(), waking,
                       [bar](ui::Direction direction, bool flip) { bar->SetDirection(direction, flip); });
    if (!waking) ReVisibleSetNormalColor();
}

// Without a bound bar or a node for the handle, the bar keeps the handle it had. The image is
// optional: if the node has none, the earlier target graphic stays. The rect transform is added
// where it is missing, as the bar needs one to move.
void QVUiScrollbarComponent::ApplyHandle() {
    ui::Scrollbar* bar = Bound();
    Node* handle = PartNode(Entity(), Handle());
    if (!bar || !handle) return;
    if (auto* image = handle->GetComponent<ui::Image>()) bar->SetTargetGraphic(image);
    bar->SetHandleRect(&handle->GetOrAddComponent<ui::RectTransform>());
}

void QVUiScrollbar::Awake() {
    QVBaseUi::Awake();
    UiScrollbar.Awake();
    UiImage.Awake();
    // The hook may be unset. It runs once both components are awake but before Enable is set, so a
    // value that it gives Enable is overwritten by the next line.
    if (const auto& awoke = ScrollbarHooks::Get().awoke) awoke(*this);
    UiScrollbar.Enable.Set(ControlReacts(*this));
    // Only ever switches Interactable off; when the handle is there, the stored choice stands.
    if (LacksPartInPlay(UiScrollbar.Handle())) UiScrollbar.Interactable.Set(false);
}

void QVUiScrollbar::OnRemove() {
    QVBaseUi::OnRemove();
    // The connected callback writes into this widget, so it must not outlive it. DisconnectAll
    // also drops listeners that others have added to the bar.
    if (ui::Scrollbar* bar = UiScrollbar.Bound()) bar->onValueChanged.DisconnectAll();
}

// Counterpart of DoDescendantRemoved: both let the base class go first, then give handlePart_ the
// Handle property and the descendant's guid. A change to one usually needs the same in the other.
void QVUiScrollbar::DoDescendantAdded(QVEntity& moved, QVEntity& descendant) {
    QVBaseUi::DoDescendantAdded(moved, descendant);
    UiScrollbar.handlePart_.Added(UiScrollbar.Handle, descendant.GetGuid());
}

void QVUiScrollbar::DoDescendantRemoved(QVEntity& moved, QVEntity& descendant) {
    QVBaseUi::DoDescendantRemoved(moved, descendant);
    UiScrollbar.handlePart_.Removed(UiScrollbar.Handle, descendant.GetGuid());
}

// One set of hooks for the whole program, made on the first call. Widgets read it as they wake, so
// a hook set later misses those already awake.
ScrollbarHooks& ScrollbarHooks::Get() {
    static ScrollbarHooks hooks;
    return hooks;
}

}  // namespace qv
