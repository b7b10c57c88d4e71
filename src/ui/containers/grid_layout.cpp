/*
 * Keeps a grid layout group on the parent's layout node in step with the properties stored here.
 * Waking finds or adds the group and then pushes every property into it; a later change pushes
 * only what it concerns. While a group is linked the getters read from it, and otherwise they
 * return the stored value. When the layout falls asleep, the group is taken off the parent it has
 * left.
 */
#include "ui/containers/grid_layout.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/ui_layout_records.h"
#include "engine/scene/node.h"
#include "engine/ui/layout_group.h"
#include "ui/containers/line_layouts.h"
#include "ui/widgets/base_ui.h"

namespace qv {

QVUiGridLayoutsComponent::QVUiGridLayoutsComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVUiGridLayoutsComponent>()) {}

void QVUiGridLayoutsComponent::Describe(Schema<QVUiGridLayoutsComponent>& s) {
    using Self = QVUiGridLayoutsComponent;
    using Old = legacy::UiGridLayoutsComponent;
    s.Component("UiGridLayouts", UiGridLayoutsComponentIndex);
    // The four sides share one handler, since the group takes its padding as a whole.
    s.Field("Left", Key{0}, &Self::Left).Apply(&Self::OnPadding).Getter(&Self::GetLeft).Legacy(&Old::Left);
    s.Field("Right", Key{1}, &Self::Right).Apply(&Self::OnPadding).Getter(&Self::GetRight).Legacy(&Old::Right);
    s.Field("Top", Key{2}, &Self::Top).Apply(&Self::OnPadding).Getter(&Self::GetTop).Legacy(&Old::Top);
    s.Field("Bottom", Key{3}, &Self::Bottom).Apply(&Self::OnPadding).Getter(&Self::GetBottom).Legacy(&Old::Bottom);
    s.Field("CellSize", Key{4}, &Self::CellSize)
        .Range(0, 4096)
        .Apply(&Self::OnCellSize)
        .Getter(&Self::GetCellSize)
        .Legacy(&Old::CellSize);
    s.Field("Spacing", Key{5}, &Self::Spacing).Apply(&Self::OnSpacing).Getter(&Self::GetSpacing).Legacy(&Old::Spacing);
    s.Field("StartCorner", Key{6}, &Self::StartCorner)
        .Apply(&Self::OnStartCorner)
        .Getter(&Self::GetStartCorner)
        .Legacy(&Old::StartCorner);
    s.Field("StartAxis", Key{7}, &Self::StartAxis)
        .Apply(&Self::OnStartAxis)
        .Getter(&Self::GetStartAxis)
        .Legacy(&Old::StartAxis);
    s.Field("ChildAlignment", Key{8}, &Self::ChildAlignment)
        .Apply(&Self::OnChildAlignment)
        .Getter(&Self::GetChildAlignment)
        .Legacy(&Old::ChildAlignment);
    s.Field("Constraint", Key{9}, &Self::Constraint)
        .Apply(&Self::OnConstraint)
        .Getter(&Self::GetConstraint)
        .Legacy(&Old::Constraint);
    s.Field("ConstraintCount", Key{10}, &Self::ConstraintCount)
        .Range(1, 999)
        .Apply(&Self::OnConstraintCount)
        .Getter(&Self::GetConstraintCount)
        .Legacy(&Old::ConstraintCount);
}

// This getter and those below prefer the linked group, so they report what the layout really uses,
// even if the group was changed directly.
int32_t QVUiGridLayoutsComponent::GetLeft() const {
    return Linked() ? Linked()->GetPadding().left : Left();
}
int32_t QVUiGridLayoutsComponent::GetRight() const {
    return Linked() ? Linked()->GetPadding().right : Right();
}
int32_t QVUiGridLayoutsComponent::GetTop() const {
    return Linked() ? Linked()->GetPadding().top : Top();
}
int32_t QVUiGridLayoutsComponent::GetBottom() const {
    return Linked() ? Linked()->GetPadding().bottom : Bottom();
}
Vector2 QVUiGridLayoutsComponent::GetCellSize() const {
    return Linked() ? Linked()->CellSize() : CellSize();
}
Vector2 QVUiGridLayoutsComponent::GetSpacing() const {
    return Linked() ? Linked()->Spacing() : Spacing();
}
GridCorner QVUiGridLayoutsComponent::GetStartCorner() const {
    // The cast carries the bare number across, so the values of `GridCorner` have to match the
    // group's numbering. The same holds for the axis, the alignment and the constraint, here and
    // in their handlers.
    return Linked() ? static_cast<GridCorner>(Linked()->StartCorner()) : StartCorner();
}
GridAxis QVUiGridLayoutsComponent::GetStartAxis() const {
    return Linked() ? static_cast<GridAxis>(Linked()->StartAxis()) : StartAxis();
}
BoxAlignment QVUiGridLayoutsComponent::GetChildAlignment() const {
    return Linked() ? static_cast<BoxAlignment>(Linked()->ChildAlignment()) : ChildAlignment();
}
GridConstraint QVUiGridLayoutsComponent::GetConstraint() const {
    return Linked() ? static_cast<GridConstraint>(Linked()->GetConstraint()) : Constraint();
}
int32_t QVUiGridLayoutsComponent::GetConstraintCount() const {
    return Linked() ? Linked()->ConstraintCount() : ConstraintCount();
}

// Any side gives the group the whole padding from the four stored ones.
void QVUiGridLayoutsComponent::OnPadding() {
    // The stored sides are read, not `GetLeft` and its fellows, which would return the group's old
    // padding. If `Left` is set to 8 while the group still has 0, `Left()` gives 8 but `GetLeft()`
    // gives 0, and the change would be lost.
    if (auto* group = Linked()) group->SetPadding({Left(), Right(), Top(), Bottom()});
}
void QVUiGridLayoutsComponent::OnCellSize() {
    // Without a group the value just stays stored, and `Awake` pushes it once a group is linked.
    // The other handlers work the same way.
    if (auto* group = Linked()) group->SetCellSize(CellSize());
}
void QVUiGridLayoutsComponent::OnSpacing() {
    if (auto* group = Linked()) group->SetSpacing(Spacing());
}
void QVUiGridLayoutsComponent::OnStartCorner() {
    if (auto* group = Linked()) group->SetStartCorner(static_cast<int>(StartCorner()));
}
void QVUiGridLayoutsComponent::OnStartAxis() {
    if (auto* group = Linked()) group->SetStartAxis(static_cast<int>(StartAxis()));
}
void QVUiGridLayoutsComponent::OnChildAlignment() {
    if (auto* group = Linked()) group->SetChildAlignment(static_cast<int>(ChildAlignment()));
}
void QVUiGridLayoutsComponent::OnConstraint() {
    if (auto* group = Linked()) group->SetConstraint(static_cast<int>(Constraint()));
}
void QVUiGridLayoutsComponent::OnConstraintCount() {
    if (auto* group = Linked()) group->SetConstraintCount(ConstraintCount());
}

void QVUiGridLayoutsComponent::AddOrEnableComponent() {
    QVUiGraphic* host = LayoutHost(Entity());
    if (!host) return;
    // A group that the host already keeps is taken over, not doubled. It may have been disabled
    // when a layout was removed, so it is enabled again.
    if (ui::GridLayoutGroup* kept = host->GetGridGroup()) {
        group_ = kept;
        if (!kept->IsEnabled()) kept->SetEnabled(true);
        return;
    }
    // When the host refuses a grid, the conflict is reported and `group_` is left as it was. If it
    // was empty, the pushes in `Awake` do nothing and the getters return the stored values.
    if (!host->CheckAddGridGroup()) {
        ReportLayoutConflict(Entity());
        return;
    }
    auto& added = LayoutTargetOf(*host).AddComponent<ui::GridLayoutGroup>();
    group_ = &added;
    // The host is told of the new group so that a later waking finds it through `GetGridGroup` and
    // does not add another.
    host->AddGridGroup(added);
}

void QVUiGridLayoutsComponent::Awake() {
    // The group must be linked before the pushes below, which skip an empty link. The parent's
    // layout is refreshed last, when all the values are in place.
    AddOrEnableComponent();
    OnPadding();
    OnCellSize();
    OnSpacing();
    OnStartCorner();
    OnStartAxis();
    OnChildAlignment();
    OnConstraint();
    OnConstraintCount();
    RefreshParentLayout(Entity());
}

void QVUiGridLayoutsComponent::OnRemove() {
    // This works on the present parent and the linked group. `OnRemoveFrom` serves a parent
    // already left, which has to be passed in because the entity no longer leads to it.
    DisableOnParent(Entity(), Linked());
}

void QVUiGridLayoutsComponent::OnRemoveFrom(QVEntity& former) {
    auto* placed = former.As<QVSceneInfo>();
    if (!placed || !placed->GetGameObject()) return;
    auto* host = former.As<QVUiGraphic>();
    // The group is looked for on the node where `AddOrEnableComponent` puts it, which need not be
    // the host's own. A former parent that is no `QVUiGraphic` has no layout target, so its own
    // node is searched.
    Node& target = host ? LayoutTargetOf(*host) : *placed->GetGameObject();
    RemoveGroupFrom(former, target.GetComponent<ui::GridLayoutGroup>());
}

void QVUiGridLayouts::Awake() {
    QVBaseUiLayout::Awake();
    UiGridLayouts.Awake();
}

void QVUiGridLayouts::Asleep() {
    // Only a placed former parent can have a node with a group on it, so others are passed over.
    // The cleaning comes before the base class goes to sleep.
    if (QVEntity* former = GetOldParent(); former && former->As<QVSceneInfo>()) UiGridLayouts.OnRemoveFrom(*former);
    QVBaseUiLayout::Asleep();
}

}  // namespace qv
