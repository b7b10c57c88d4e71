/*
 * Drives one engine layout group on the parent widget, horizontal or vertical, from the settings
 * of a row or column entity. Both kinds share one component, told apart by a flag given at
 * construction, and one template that declares their fields. Waking finds or adds the group,
 * pushes the settings into it and then refreshes the parent; the apply steps write only through
 * the link, so it must be made before them. Plain removal works on the linked group, while leaving
 * a former parent searches that parent for the group instead.
 */
#include "ui/containers/line_layouts.h"

#include "core/helpers/language_utils.h"
#include "core/object_model/schema.h"
#include "core/runtime/script_log.h"
#include "core/scene_format/legacy/ui_layout_records.h"
#include "engine/scene/node.h"
#include "engine/ui/layout_group.h"
#include "ui/widgets/base_ui.h"

namespace qv {
namespace {

/// "A grid layout cannot share its parent with a horizontal or vertical layout."
constexpr int32_t kTextLayoutConflict = 60098;

}  // namespace

// Only logs. The caller has to give up adding the group itself, as CheckComponent does by
// returning right after the call.
void ReportLayoutConflict(const QVEntity& layout) {
    LogService::PrintLogErrorLua({.owner = layout.owner, .message = LanguageUtils::GetLanguage(kTextLayoutConflict)});
}

// The flag decides which group is looked up, added and removed, and this is the one place that
// sets it.
QVUiLineLayoutsComponent::QVUiLineLayoutsComponent(QVEntity& entity, const ComponentSchema& schema, bool vertical)
    : QVComponent(entity, schema), vertical_(vertical) {}

// Self is the concrete component and Old its legacy record, while the member pointers lead into
// the shared base. A row and a column therefore get the same field names and the same keys, 0 to
// 9, and differ only in the record they are paired with.
template <class Self, class Old>
void QVUiLineLayoutsComponent::DescribeLine(Schema<Self>& s) {
    using Line = QVUiLineLayoutsComponent;
    s.Field("Left", Key{0}, &Line::Left).Apply(&Line::OnPadding).Getter(&Line::GetLeft).Legacy(&Old::Left);
    s.Field("Right", Key{1}, &Line::Right).Apply(&Line::OnPadding).Getter(&Line::GetRight).Legacy(&Old::Right);
    s.Field("Top", Key{2}, &Line::Top).Apply(&Line::OnPadding).Getter(&Line::GetTop).Legacy(&Old::Top);
    s.Field("Bottom", Key{3}, &Line::Bottom).Apply(&Line::OnPadding).Getter(&Line::GetBottom).Legacy(&Old::Bottom);
    s.Field("Spacing", Key{4}, &Line::Spacing).Apply(&Line::OnSpacing).Getter(&Line::GetSpacing).Legacy(&Old::Spacing);
    s.Field("ChildAlignment", Key{5}, &Line::ChildAlignment)
        .Apply(&Line::OnChildAlignment)
        .Getter(&Line::GetChildAlignment)
        .Legacy(&Old::ChildAlignment);
    s.Field("ChildControlWidth", Key{6}, &Line::ChildControlWidth)
        .Apply(&Line::OnChildControlWidth)
        .Getter(&Line::GetChildControlWidth)
        .Legacy(&Old::ChildControlWidth);
    s.Field("ChildControlHeight", Key{7}, &Line::ChildControlHeight)
        .Apply(&Line::OnChildControlHeight)
        .Getter(&Line::GetChildControlHeight)
        .Legacy(&Old::ChildControlHeight);
    s.Field("ChildForceExpandWidth", Key{8}, &Line::ChildForceExpandWidth)
        .Apply(&Line::OnChildForceExpandWidth)
        .Getter(&Line::GetChildForceExpandWidth)
        .Legacy(&Old::ChildForceExpandWidth);
    s.Field("ChildForceExpandHeight", Key{9}, &Line::ChildForceExpandHeight)
        .Apply(&Line::OnChildForceExpandHeight)
        .Getter(&Line::GetChildForceExpandHeight)
        .Legacy(&Old::ChildForceExpandHeight);
}

// The false makes the shared code work on the horizontal group; the column's constructor passes
// true for the vertical one.
QVUiHorLayoutsComponent::QVUiHorLayoutsComponent(QVEntity& entity)
    : QVUiLineLayoutsComponent(entity, SchemaOf<QVUiHorLayoutsComponent>(), false) {}

void QVUiHorLayoutsComponent::Describe(Schema<QVUiHorLayoutsComponent>& s) {
    s.Component("UiHorLayouts", UiHorLayoutsComponentIndex);
    DescribeLine<QVUiHorLayoutsComponent, legacy::UiHorLayoutsComponent>(s);
}

QVUiVerLayoutsComponent::QVUiVerLayoutsComponent(QVEntity& entity)
    : QVUiLineLayoutsComponent(entity, SchemaOf<QVUiVerLayoutsComponent>(), true) {}

void QVUiVerLayoutsComponent::Describe(Schema<QVUiVerLayoutsComponent>& s) {
    s.Component("UiVerLayouts", UiVerLayoutsComponentIndex);
    DescribeLine<QVUiVerLayoutsComponent, legacy::UiVerLayoutsComponent>(s);
}

// With two rows under one parent, Left 4 in the first and 10 in the second, both report 10 once
// the second has applied its padding, though the first still stores 4.
int32_t QVUiLineLayoutsComponent::GetLeft() const {
    return Linked() ? Linked()->GetPadding().left : Left();
}
int32_t QVUiLineLayoutsComponent::GetRight() const {
    return Linked() ? Linked()->GetPadding().right : Right();
}
int32_t QVUiLineLayoutsComponent::GetTop() const {
    return Linked() ? Linked()->GetPadding().top : Top();
}
int32_t QVUiLineLayoutsComponent::GetBottom() const {
    return Linked() ? Linked()->GetPadding().bottom : Bottom();
}
float QVUiLineLayoutsComponent::GetSpacing() const {
    return Linked() ? Linked()->Spacing() : Spacing();
}
// The alignment crosses to the engine as a plain number, so it is cast back here and cast to int
// in OnChildAlignment.
BoxAlignment QVUiLineLayoutsComponent::GetChildAlignment() const {
    return Linked() ? static_cast<BoxAlignment>(Linked()->ChildAlignment()) : ChildAlignment();
}
bool QVUiLineLayoutsComponent::GetChildControlWidth() const {
    return Linked() ? Linked()->ChildControlWidth() : ChildControlWidth();
}
bool QVUiLineLayoutsComponent::GetChildControlHeight() const {
    return Linked() ? Linked()->ChildControlHeight() : ChildControlHeight();
}
bool QVUiLineLayoutsComponent::GetChildForceExpandWidth() const {
    return Linked() ? Linked()->ChildForceExpandWidth() : ChildForceExpandWidth();
}
bool QVUiLineLayoutsComponent::GetChildForceExpandHeight() const {
    return Linked() ? Linked()->ChildForceExpandHeight() : ChildForceExpandHeight();
}

// The engine takes the four sides together, so a change to one sends them all: with 2 stored on
// each side, setting Left to 8 passes {8, 2, 2, 2}. On a shared group this replaces the other
// three sides as well.
void QVUiLineLayoutsComponent::OnPadding() {
    if (auto* group = Linked()) group->SetPadding({Left(), Right(), Top(), Bottom()});
}
void QVUiLineLayoutsComponent::OnSpacing() {
    if (auto* group = Linked()) group->SetSpacing(Spacing());
}
void QVUiLineLayoutsComponent::OnChildAlignment() {
    if (auto* group = Linked()) group->SetChildAlignment(static_cast<int>(ChildAlignment()));
}
void QVUiLineLayoutsComponent::OnChildControlWidth() {
    if (auto* group = Linked()) group->SetChildControlWidth(ChildControlWidth());
}
void QVUiLineLayoutsComponent::OnChildControlHeight() {
    if (auto* group = Linked()) group->SetChildControlHeight(ChildControlHeight());
}
void QVUiLineLayoutsComponent::OnChildForceExpandWidth() {
    if (auto* group = Linked()) group->SetChildForceExpandWidth(ChildForceExpandWidth());
}
void QVUiLineLayoutsComponent::OnChildForceExpandHeight() {
    if (auto* group = Linked()) group->SetChildForceExpandHeight(ChildForceExpandHeight());
}

// Links the group of this kind, trying the one the host already has before adding one. Without a
// host it returns, and nothing is added or reported.
void QVUiLineLayoutsComponent::CheckComponent() {
    QVUiGraphic* host = LayoutHost(Entity());
    if (!host) return;
    // The casts bring both branches to the common base class, since the conditional needs one type
    // for its two results.
    ui::LineLayoutGroup* kept = vertical_ ? static_cast<ui::LineLayoutGroup*>(host->GetVerticalGroup())
                                          : static_cast<ui::LineLayoutGroup*>(host->GetHorizontalGroup());
    if (kept) {
        group_ = kept;
        // A group that was disabled on removal is switched on again, so that the parent does not
        // gather a second one.
        if (!kept->IsEnabled()) kept->SetEnabled(true);
        return;
    }
    // Rows and columns ask the same question, and only when a group would have to be added; an
    // existing group is reused without it. After a refusal on a first wake there is no link, and
    // the apply steps in Awake do nothing.
    if (!host->CheckAddVerticalGroup()) {
        ReportLayoutConflict(Entity());
        return;
    }
    // OnRemoveFrom asks LayoutTargetOf for a graphic's node too, so that removal looks where the
    // group was put.
    Node& target = LayoutTargetOf(*host);
    if (vertical_) {
        auto& added = target.AddComponent<ui::VerticalLayoutGroup>();
        group_ = &added;
        // The host must learn of the group, because the lookup at the top of this method goes
        // through the host.
        host->AddVerticalGroup(added);
    } else {
        auto& added = target.AddComponent<ui::HorizontalLayoutGroup>();
        group_ = &added;
        host->AddHorizontalGroup(added);
    }
}

void QVUiLineLayoutsComponent::Awake() {
    CheckComponent();
    OnPadding();
    OnSpacing();
    OnChildAlignment();
    OnChildControlWidth();
    OnChildControlHeight();
    OnChildForceExpandWidth();
    OnChildForceExpandHeight();
    // Comes after the last setting, so that the parent is laid out with all of them in place.
    RefreshParentLayout(Entity());
}

// Hands over the link as it stands, which is null if no group was ever linked.
void QVUiLineLayoutsComponent::OnRemove() {
    DisableOnParent(Entity(), Linked());
}

void QVUiLineLayoutsComponent::OnRemoveFrom(QVEntity& former) {
    auto* placed = former.As<QVSceneInfo>();
    if (!placed || !placed->GetGameObject()) return;
    auto* host = former.As<QVUiGraphic>();
    // A former parent that is no graphic has no layout target of its own to ask for, so its own
    // node is searched.
    Node& target = host ? LayoutTargetOf(*host) : *placed->GetGameObject();
    // The group is found by its type on the node and not through group_, so whichever layout added
    // it, it is the one that goes.
    if (vertical_) {
        RemoveGroupFrom(former, target.GetComponent<ui::VerticalLayoutGroup>());
    } else {
        RemoveGroupFrom(former, target.GetComponent<ui::HorizontalLayoutGroup>());
    }
}

void QVUiHorLayouts::Awake() {
    QVBaseUiLayout::Awake();
    UiHorLayouts.Awake();
}

// Without an old parent, or with one that is no QVSceneInfo, only the base step runs.
void QVUiHorLayouts::Asleep() {
    if (QVEntity* former = GetOldParent(); former && former->As<QVSceneInfo>()) UiHorLayouts.OnRemoveFrom(*former);
    QVBaseUiLayout::Asleep();
}

void QVUiVerLayouts::Awake() {
    QVBaseUiLayout::Awake();
    UiVerLayouts.Awake();
}

// Takes the same path as the row; the component's flag leads it to the vertical group.
void QVUiVerLayouts::Asleep() {
    if (QVEntity* former = GetOldParent(); former && former->As<QVSceneInfo>()) UiVerLayouts.OnRemoveFrom(*former);
    QVBaseUiLayout::Asleep();
}

}  // namespace qv
