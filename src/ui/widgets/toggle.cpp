/*
 * Keeps a toggle's stored values and the engine's toggle control in step, both ways. Changed
 * fields are pushed to the control by their appliers, and the control's own change signal sets
 * IsOn, so a player's click ends up in the same property that scripts use. On a server no control
 * is bound and the appliers do nothing. The widget also passes on descendants that come and go, so
 * that the references to its two images follow them.
 */
#include "ui/widgets/toggle.h"

#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "core/scene_format/legacy/ui_widget_records.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "ui/widgets/range_widget.h"
#include "ui/widgets/selectable_rows.h"

namespace qv {

QVUiToggleComponent::QVUiToggleComponent(QVEntity& entity)
    : QVUiSelectableComponent(entity, SchemaOf<QVUiToggleComponent>()) {
    // A toggle's states are all white until its author tints them.
    HighlightedColor.Store(Vector3::One());
    PressedColor.Store(Vector3::One());
    DisabledColor.Store(Vector3::One());
    KeepDisabledSpriteWhenEmpty();
}

void QVUiToggleComponent::Describe(Schema<QVUiToggleComponent>& s) {
    using Self = QVUiToggleComponent;
    using Old = legacy::UiToggleComponent;
    s.Component("UiToggle", UiToggleComponentIndex);
    DescribeSelectable<Self, Old>(s, KeysInteractableFirst(-1, 22, 24, 25));
    s.Field("IsOn", Key{17}, &Self::IsOn).Apply(&Self::ApplyIsOn).Legacy(&Old::IsOn);
    s.Field("ToggleTransition", Key{18}, &Self::ToggleTransition)
        .Apply(&Self::ApplyToggleTransition)
        .Legacy(&Old::ToggleTransition);
    // Setting the same part again binds it again, now that it may have woken.
    s.Field("TargetGraphic", Key{30}, &Self::TargetGraphic)
        .Always()
        .Reference()
        .Apply(&Self::ApplyTargetGraphic)
        .Legacy(&Old::TargetGraphic);
    s.Field("Graphic", Key{31}, &Self::Graphic).Always().Reference().Apply(&Self::ApplyGraphic).Legacy(&Old::Graphic);
    s.Dropped<std::string>("PressedTrigger", Key{10});
    s.Dropped<std::string>("NormalTrigger", Key{11});
    s.Dropped<std::string>("HighlightedTrigger", Key{12});
    s.Dropped<std::string>("DisabledTrigger", Key{13});
    s.Dropped<float>("ColorMultiplier", Key{20});
    s.Dropped<float>("FadeDuration", Key{21});
    s.Dropped<int64_t>("GoodsID_PressedSprite", Key{26});
    s.Dropped<int64_t>("GoodsID_HighlightedSprite", Key{27});
    s.Dropped<int64_t>("GoodsID_DisabledSprite", Key{28});
    s.Dropped<std::string>("OnValueChangedEvent", Key{29});
}

// Zero means that no version was set: the toggle then reports the map's format, say 3, and after
// SetVersion(5) it reports 5.
int32_t QVUiToggleComponent::GetVersion() const {
    return version_ != 0 ? version_ : AppConst().CurEntityVersion;
}

ui::Toggle* QVUiToggleComponent::Bound() const {
    return static_cast<ui::Toggle*>(Control());
}

void QVUiToggleComponent::Awake() {
    if (CoreFunction::IsServerAppType()) return;
    ui::Toggle* toggle = BindControl<ui::Toggle>(Entity());
    if (!toggle) return;
    // Must precede the appliers, which reach the control through Bound() and do nothing while it
    // is null.
    Bind(toggle);
    ApplyToggleTransition();
    ApplyIsOn();
    ApplyTargetGraphic();
    ApplyGraphic();
    // Only now, so that waking raises nothing.
    ReportValueChanges(toggle->onValueChanged, Entity(), kToggleSwitched,
                       [](QVEntity& widget, bool on) { static_cast<QVUiToggle&>(widget).UiToggle.IsOn.Set(on); });
}

void QVUiToggleComponent::ApplyIsOn() {
    if (ui::Toggle* toggle = Bound()) toggle->SetIsOn(IsOn());
}

void QVUiToggleComponent::ApplyToggleTransition() {
    // The cast goes by number, so the stored and the engine's enums must keep the same values.
    if (ui::Toggle* toggle = Bound())
        toggle->SetToggleTransition(static_cast<ui::ToggleTransition>(ToggleTransition()));
}

// A part that can't be found leaves the control's present target in place. The Always rule on the
// field lets the same GUID be applied again later.
void QVUiToggleComponent::ApplyTargetGraphic() {
    ui::Toggle* toggle = Bound();
    Node* part = PartNode(Entity(), TargetGraphic());
    if (!toggle || !part) return;
    if (auto* image = part->GetComponent<ui::Image>()) toggle->SetTargetGraphic(image);
    // The state is pushed again whenever the part's node was found, even if it carries no image.
    ApplyIsOn();
}

void QVUiToggleComponent::ApplyGraphic() {
    ui::Toggle* toggle = Bound();
    Node* part = PartNode(Entity(), Graphic());
    if (!toggle || !part) return;
    if (auto* image = part->GetComponent<ui::Image>()) toggle->SetGraphic(image);
}

void QVUiToggle::Awake() {
    QVBaseUi::Awake();
    UiToggle.Awake();
    // Comes after the component has woken, so the control is already bound. A toggle on the screen
    // is disabled outside play; one in a surface or billboard is enabled either way.
    UiToggle.Enable.Set(ControlReacts(*this));
    // This only ever switches input off; a toggle that does name its background keeps the
    // Interactable its author stored.
    if (LacksPartInPlay(UiToggle.TargetGraphic())) UiToggle.Interactable.Set(false);
}

void QVUiToggle::OnRemove() {
    QVBaseUi::OnRemove();
    // Drops every listener, so the control can't call back into a widget that is being removed.
    // Where nothing was bound there is nothing to drop.
    if (ui::Toggle* toggle = UiToggle.Bound()) toggle->onValueChanged.DisconnectAll();
}

void QVUiToggle::DoDescendantAdded(QVEntity& moved, QVEntity& descendant) {
    QVBaseUi::DoDescendantAdded(moved, descendant);
    // Both references are asked, each with its own memory, so one descendant may serve as both
    // parts.
    UiToggle.graphicPart_.Added(UiToggle.Graphic, descendant.GetGuid());
    UiToggle.targetPart_.Added(UiToggle.TargetGraphic, descendant.GetGuid());
}

void QVUiToggle::DoDescendantRemoved(QVEntity& moved, QVEntity& descendant) {
    QVBaseUi::DoDescendantRemoved(moved, descendant);
    // Each reference that named the descendant remembers it here, which is what lets
    // DoDescendantAdded restore it.
    UiToggle.graphicPart_.Removed(UiToggle.Graphic, descendant.GetGuid());
    UiToggle.targetPart_.Removed(UiToggle.TargetGraphic, descendant.GetGuid());
}

}  // namespace qv
