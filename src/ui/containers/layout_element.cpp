/*
 * Hands the size settings of a layout element entity to an engine element on its parent widget's
 * node, where the layout around the parent can read them. Waking first finds or adds that element,
 * then pushes the settings into it one at a time and finally flags the grandparent for a refresh.
 * The link has to come first, because an apply step without a linked element does nothing.
 * Components under one parent share the element, so the getters prefer its values to the stored
 * ones. Removal only disables it, which lets a later wake take it up again.
 */
#include "ui/containers/layout_element.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/ui_layout_records.h"
#include "engine/scene/node.h"
#include "engine/ui/layout_element.h"
#include "ui/widgets/base_ui.h"

namespace qv {

QVUiLayoutsElementComponent::QVUiLayoutsElementComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVUiLayoutsElementComponent>()) {}

// Ties each setting to the step that forwards it and to the getter that reads it back. The stored
// ones also name their counterpart in the legacy record; LayoutEnable has none.
void QVUiLayoutsElementComponent::Describe(Schema<QVUiLayoutsElementComponent>& s) {
    using Self = QVUiLayoutsElementComponent;
    using Old = legacy::UiLayoutsElementComponent;
    s.Component("UiLayoutsElement", UiLayoutsElementComponentIndex);
    s.Field("IgnoreLayout", Key{0}, &Self::IgnoreLayout)
        .Apply(&Self::OnIgnoreLayout)
        .Getter(&Self::GetIgnoreLayout)
        .Legacy(&Old::IgnoreLayout);
    s.Field("MinWidth", Key{1}, &Self::MinWidth)
        .Range(0, 4096)
        .Apply(&Self::OnMinWidth)
        .Getter(&Self::GetMinWidth)
        .Legacy(&Old::MinWidth);
    s.Field("MinHeight", Key{2}, &Self::MinHeight)
        .Range(0, 4096)
        .Apply(&Self::OnMinHeight)
        .Getter(&Self::GetMinHeight)
        .Legacy(&Old::MinHeight);
    s.Field("PreferredWidth", Key{3}, &Self::PreferredWidth)
        .Range(0, 4096)
        .Apply(&Self::OnPreferredWidth)
        .Getter(&Self::GetPreferredWidth)
        .Legacy(&Old::PreferredWidth);
    s.Field("PreferredHeight", Key{4}, &Self::PreferredHeight)
        .Range(0, 4096)
        .Apply(&Self::OnPreferredHeight)
        .Getter(&Self::GetPreferredHeight)
        .Legacy(&Old::PreferredHeight);
    s.Field("FlexibleWidth", Key{5}, &Self::FlexibleWidth)
        .Apply(&Self::OnFlexibleWidth)
        .Getter(&Self::GetFlexibleWidth)
        .Legacy(&Old::FlexibleWidth);
    s.Field("FlexibleHeight", Key{6}, &Self::FlexibleHeight)
        .Apply(&Self::OnFlexibleHeight)
        .Getter(&Self::GetFlexibleHeight)
        .Legacy(&Old::FlexibleHeight);
    s.Field("LayoutPriority", Key{7}, &Self::LayoutPriority)
        .Apply(&Self::OnLayoutPriority)
        .Getter(&Self::GetLayoutPriority)
        .Legacy(&Old::LayoutPriority);
    // Its bit can be marked, but the stored keys end at 7: it is never written or read.
    s.Field("LayoutEnable", Key{8}, &Self::LayoutEnable)
        .NotStored()
        .NoClone()
        .Apply(&Self::OnLayoutEnable)
        .Getter(&Self::GetLayoutEnable);
}

// While linked, the getters here answer with the engine element's value, which another component
// under the same parent may have set last. If this one stores MinWidth 50 and the other then
// applies 80, both report 80. Without a link the stored value is returned.
bool QVUiLayoutsElementComponent::GetIgnoreLayout() const {
    return Linked() ? Linked()->IgnoreLayout() : IgnoreLayout();
}
float QVUiLayoutsElementComponent::GetMinWidth() const {
    return Linked() ? Linked()->MinWidth() : MinWidth();
}
float QVUiLayoutsElementComponent::GetMinHeight() const {
    return Linked() ? Linked()->MinHeight() : MinHeight();
}
float QVUiLayoutsElementComponent::GetPreferredWidth() const {
    return Linked() ? Linked()->PreferredWidth() : PreferredWidth();
}
float QVUiLayoutsElementComponent::GetPreferredHeight() const {
    return Linked() ? Linked()->PreferredHeight() : PreferredHeight();
}
float QVUiLayoutsElementComponent::GetFlexibleWidth() const {
    return Linked() ? Linked()->FlexibleWidth() : FlexibleWidth();
}
float QVUiLayoutsElementComponent::GetFlexibleHeight() const {
    return Linked() ? Linked()->FlexibleHeight() : FlexibleHeight();
}
int32_t QVUiLayoutsElementComponent::GetLayoutPriority() const {
    return Linked() ? Linked()->LayoutPriority() : LayoutPriority();
}
// Follows the shared element, so it turns false once OnRemove has disabled that element, although
// the stored LayoutEnable has not changed.
bool QVUiLayoutsElementComponent::GetLayoutEnable() const {
    return Linked() ? Linked()->IsEnabled() : LayoutEnable();
}

// Without a linked element the apply steps return without effect. The value stays in its property,
// and Awake pushes it when there is a link.
void QVUiLayoutsElementComponent::OnIgnoreLayout() {
    if (ui::LayoutElement* element = Linked()) element->SetIgnoreLayout(IgnoreLayout());
}
void QVUiLayoutsElementComponent::OnMinWidth() {
    if (ui::LayoutElement* element = Linked()) element->SetMinWidth(MinWidth());
}
void QVUiLayoutsElementComponent::OnMinHeight() {
    if (ui::LayoutElement* element = Linked()) element->SetMinHeight(MinHeight());
}
void QVUiLayoutsElementComponent::OnPreferredWidth() {
    if (ui::LayoutElement* element = Linked()) element->SetPreferredWidth(PreferredWidth());
}
void QVUiLayoutsElementComponent::OnPreferredHeight() {
    if (ui::LayoutElement* element = Linked()) element->SetPreferredHeight(PreferredHeight());
}
void QVUiLayoutsElementComponent::OnFlexibleWidth() {
    if (ui::LayoutElement* element = Linked()) element->SetFlexibleWidth(FlexibleWidth());
}
void QVUiLayoutsElementComponent::OnFlexibleHeight() {
    if (ui::LayoutElement* element = Linked()) element->SetFlexibleHeight(FlexibleHeight());
}
void QVUiLayoutsElementComponent::OnLayoutPriority() {
    if (ui::LayoutElement* element = Linked()) element->SetLayoutPriority(LayoutPriority());
}

void QVUiLayoutsElementComponent::OnLayoutEnable() {
    if (ui::LayoutElement* element = Linked()) element->SetEnabled(LayoutEnable());
}

// The element goes on the parent's own node, also for a world interface: it is the parent that is laid out.
void QVUiLayoutsElementComponent::AddOrEnableComponent() {
    // Only a parent that is a QVUiGraphic and has a node can carry the element; under another
    // parent none is looked up or added.
    QVEntity* parent = Entity().GetParent();
    auto* graphic = parent ? parent->As<QVUiGraphic>() : nullptr;
    Node* node = graphic ? graphic->GetGameObject() : nullptr;
    if (!node) return;
    // An element the graphic already knows is used again, so that a second component does not add
    // its own and one disabled by an earlier removal comes back on.
    if (ui::LayoutElement* kept = graphic->GetLayoutsElement()) {
        element_ = kept;
        if (!kept->IsEnabled()) kept->SetEnabled(true);
        return;
    }
    auto& added = node->AddComponent<ui::LayoutElement>();
    element_ = &added;
    // The graphic has to be told of the new element, because the lookup above asks the graphic and
    // not the node.
    graphic->AddLayoutsElement(added);
}

// Flags the parent's parent, since these settings change how the parent is placed and not how its
// children are. Without a node on the parent, or with a grandparent that is no QVBaseUi, nothing
// is flagged.
void QVUiLayoutsElementComponent::OnAddUiRefreshLayout() {
    const QVEntity* parent = Entity().GetParent();
    const auto* placed = parent ? parent->As<QVSceneInfo>() : nullptr;
    if (!placed || !placed->GetGameObject()) return;
    if (auto* grandparent = parent->GetParent() ? parent->GetParent()->As<QVBaseUi>() : nullptr) {
        grandparent->SetIsUiRefreshLayout(true);
    }
}

void QVUiLayoutsElementComponent::Awake() {
    AddOrEnableComponent();
    OnIgnoreLayout();
    OnMinWidth();
    OnMinHeight();
    OnPreferredWidth();
    OnPreferredHeight();
    OnFlexibleWidth();
    OnFlexibleHeight();
    OnLayoutPriority();
    // Has to follow AddOrEnableComponent, which enables a kept element regardless of the setting;
    // a stored false switches it off again here.
    OnLayoutEnable();
    OnAddUiRefreshLayout();
}

// Asleep passes the former parent and OnRemove the current one. The argument only serves to check
// that the parent still has a node; the element that gets disabled is the linked one.
void QVUiLayoutsElementComponent::OnRemove(QVEntity& parent) {
    const auto* placed = parent.As<QVSceneInfo>();
    if (!placed || !placed->GetGameObject()) return;
    if (ui::LayoutElement* element = Linked(); element && element->IsEnabled()) element->SetEnabled(false);
    OnAddUiRefreshLayout();
}

void QVUiLayoutsElement::Awake() {
    QVBaseUiLayout::Awake();
    UiLayoutsElement.Awake();
}

// The engine element is disabled here only if this entity is not destroyed and its old parent was
// a QVUiGraphic. The base step runs in either case.
void QVUiLayoutsElement::Asleep() {
    if (QVEntity* former = GetOldParent(); !IsDestroyed() && former && former->As<QVUiGraphic>()) {
        UiLayoutsElement.OnRemove(*former);
    }
    QVBaseUiLayout::Asleep();
}

void QVUiLayoutsElement::OnRemove() {
    if (QVEntity* parent = GetParent(); parent && parent->As<QVUiGraphic>()) UiLayoutsElement.OnRemove(*parent);
    QVBaseUiLayout::OnRemove();
}

}  // namespace qv
