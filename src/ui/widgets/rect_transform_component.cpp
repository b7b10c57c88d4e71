#include "ui/widgets/rect_transform_component.h"

#include <algorithm>
#include <vector>

#include "core/object_model/entity_manager.h"
#include "core/object_model/object_hooks.h"
#include "core/object_model/placed/engine_object_factory.h"
#include "core/object_model/schema.h"
#include "core/scene_format/legacy/ui_layout_records.h"
#include "core/scene_format/legacy/ui_widget_records.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "ui/widgets/base_ui.h"

namespace qv {
namespace {

/// Sliders and scrollbars size their own rectangles from their parts.
bool SizesItself(const QVEntity& entity) {
    return entity.IsKindOf(QVUiSliderIndex) || entity.IsKindOf(QVUiScrollbarIndex);
}

bool HasWorldGuiAncestor(const QVEntity& entity) {
    return entity.GetCurAncestry([](QVEntity& ancestor) {
        return ancestor.IsKindOf(QVBillBoardGuiIndex) || ancestor.IsKindOf(QVSurfaceGuiIndex) ||
               ancestor.IsKindOf(QVFrameEmojiIndex);
    }) != nullptr;
}

/// One partition step around the first element, filling the hole from either end. Equal keys may change places: the
/// stored maps were laid out by exactly this order, so it is kept rather than a stable sort.
int PartitionOnce(std::vector<QVBaseUi*>& list, int begin, int end) {
    QVBaseUi* pivot = list[begin];
    const int32_t key = pivot->UiRectTransform.ZIndex();
    while (begin < end) {
        while (begin < end && list[end]->UiRectTransform.ZIndex() >= key) --end;
        list[begin] = list[end];
        while (begin < end && list[begin]->UiRectTransform.ZIndex() <= key) ++begin;
        list[end] = list[begin];
    }
    list[begin] = pivot;
    return begin;
}

void QuickSort(std::vector<QVBaseUi*>& list, int begin, int end) {
    while (begin < end) {
        const int middle = PartitionOnce(list, begin, end);
        QuickSort(list, begin, middle - 1);
        begin = middle + 1;
    }
}

}  // namespace

QVUiRectTransformComponent::QVUiRectTransformComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVUiRectTransformComponent>()) {}

void QVUiRectTransformComponent::Describe(Schema<QVUiRectTransformComponent>& s) {
    using Self = QVUiRectTransformComponent;
    using Old = legacy::UiRectTransfromComponent;
    s.Component("UiRectTransform", UiRectTransfromComponentIndex);
    s.Field("AnchoredPosition", Key{0}, &Self::AnchoredPosition)
        .Always()
        .Apply(&Self::ApplyAnchoredPosition)
        .Getter(&Self::GetAnchoredPosition)
        .Legacy(&Old::AnchoredPosition);
    s.Field("AnchoredPosition3D", Key{1}, &Self::AnchoredPosition3D)
        .Setter([](Self&, Vector3) {})
        .Getter(&Self::GetAnchoredPosition3D)
        .Marks(Marking::Never)
        .ReadOnly();
    s.Field("AnchorMin", Key{3}, &Self::AnchorMin)
        .Always()
        .Range(0, 1)
        .Setter([](Self& self, Vector2 value) { self.SetAnchor(self.AnchorMin, value); })
        .Apply(&Self::ApplyAnchorMin)
        .Getter(&Self::GetAnchorMin)
        .Legacy(&Old::AnchorMin);
    s.Field("LocalPosition", Key{4}, &Self::LocalPosition)
        .Marks(Marking::Never)
        .ReadOnly()
        .Getter(&Self::GetLocalPosition)
        .Legacy(&Old::LocalPosition);
    s.Field("LocalScale", Key{5}, &Self::LocalScale)
        .Range(0, 50)
        .Apply(&Self::ApplyLocalScale)
        .Getter(&Self::GetLocalScale)
        .Legacy(&Old::LocalScale);
    s.Field("OffsetMax", Key{6}, &Self::OffsetMax)
        .ReadOnly()
        .Apply(&Self::ApplyOffsetMax)
        .Getter(&Self::GetOffsetMax)
        .Legacy(&Old::OffsetMax);
    s.Field("OffsetMin", Key{7}, &Self::OffsetMin)
        .ReadOnly()
        .Apply(&Self::ApplyOffsetMin)
        .Getter(&Self::GetOffsetMin)
        .Legacy(&Old::OffsetMin);
    s.Field("Pivot", Key{8}, &Self::Pivot)
        .Range(0, 1)
        .Apply(&Self::ApplyPivot)
        .Getter(&Self::GetPivot)
        .Legacy(&Old::Pivot);
    s.Field("Position", Key{9}, &Self::Position)
        .Always()
        .Apply(&Self::ApplyPosition)
        .Getter(&Self::GetPosition)
        .Legacy(&Old::Position);
    s.Field("SizeDelta", Key{10}, &Self::SizeDelta)
        .Always()
        .Range(-4096, 4096)
        .Apply(&Self::ApplySizeDelta)
        .Getter(&Self::GetSizeDelta)
        .Legacy(&Old::SizeDelta);
    s.Field("Rotation", Key{11}, &Self::Rotation)
        .Euler()
        .ReadOnly()
        .Apply(&Self::ApplyRotation)
        .Getter(&Self::GetRotation)
        .Legacy(&Old::Rotation);
    s.Field("IsVisible", Key{12}, &Self::IsVisible).Apply(&Self::ApplyIsVisible).Legacy(&Old::IsVisable);
    s.Field("LocalEulerAngles", Key{13}, &Self::LocalEulerAngles)
        .Apply(&Self::ApplyLocalEulerAngles)
        .Legacy(&Old::LocalEulerAngles);
    s.Field("ZIndex", Key{14}, &Self::ZIndex).Apply(&Self::ApplyZIndex).Legacy(&Old::ZIndex);
    s.Field("RelativeSize", Key{15}, &Self::RelativeSize).ReadOnly().Legacy(&Old::RelativeSize);
    s.Field("AnchorMax", Key{16}, &Self::AnchorMax)
        .Always()
        .Range(0, 1)
        .Setter([](Self& self, Vector2 value) { self.SetAnchor(self.AnchorMax, value); })
        .Apply(&Self::ApplyAnchorMax)
        .Getter(&Self::GetAnchorMax)
        .Legacy(&Old::AnchorMax);
}

void QVUiRectTransformComponent::SetAnchor(Property<Vector2>& anchor, Vector2 value) {
    if (CheckLayoutGroupComponent()) return;
    const bool isMin = &anchor == &AnchorMin;
    RelativeSize.Set(isMin ? GetAnchorMax() - value : value - GetAnchorMin());
    anchor.Assign(value);
}

// Only an enabled group places the widget: a layout that was deleted leaves its group disabled on the parent, and the
// anchors are the widget's own again.
bool QVUiRectTransformComponent::CheckLayoutGroupComponent() const {
    const QVEntity* parent = Entity().GetParent();
    if (!parent || parent->IsKindOf(QVUiScrollRectIndex)) return false;
    const auto* placed = parent->As<QVSceneInfo>();
    const Node* node = placed ? placed->GetGameObject() : nullptr;
    if (!node) return false;
    const std::vector<ui::LayoutGroup*> groups = node->GetComponents<ui::LayoutGroup>();
    return std::ranges::any_of(groups, [](const ui::LayoutGroup* group) { return group->IsEnabled(); });
}

Node* QVUiRectTransformComponent::OwnNode() const {
    const auto* object = Entity().As<QVSceneInfo>();
    return object ? object->GetGameObject() : nullptr;
}

void QVUiRectTransformComponent::Init() {
    Node* node = OwnNode();
    if (!node) {
        rect_ = nullptr;
        return;
    }
    if (!rect_) rect_ = &node->GetOrAddComponent<ui::RectTransform>();
    // The order decides how stored maps look where the values disagree: the anchored position comes last.
    ApplyAnchorMin();
    ApplyLocalScale();
    ApplyOffsetMax();
    ApplyOffsetMin();
    ApplyPivot();
    ApplyPosition();
    if (!SizesItself(Entity())) ApplySizeDelta();
    ApplyRotation();
    ApplyIsVisible();
    ApplyLocalEulerAngles();
    ApplyZIndex();
    ApplyAnchorMax();
    ApplyAnchoredPosition();
    if (auto* rect = Linked()) {
        const Vector3 position = rect->AnchoredPosition3D();
        if (position.z != 0) rect->SetAnchoredPosition3D({position.x, position.y, 0});
    }
}

// The order is that of the stored maps: the anchored position comes after everything that moves it.
void QVUiRectTransformComponent::SetValue() {
    AnchorMin.Set(GetAnchorMin());
    LocalPosition.Set(GetLocalPosition());
    LocalScale.Set(GetLocalScale());
    OffsetMax.Set(GetOffsetMax());
    OffsetMin.Set(GetOffsetMin());
    Pivot.Set(GetPivot());
    SizeDelta.Set(GetSizeDelta());
    Rotation.Set(GetRotation());
    IsVisible.Set(IsVisible());
    LocalEulerAngles.Set(LocalEulerAngles());
    ZIndex.Set(ZIndex());
    AnchorMax.Set(GetAnchorMax());
    RelativeSize.Set(RelativeSize());
    AnchoredPosition.Set(GetAnchoredPosition());
    AnchoredPosition3D.Set(GetAnchoredPosition3D());
}

void QVUiRectTransformComponent::SyncFromAnchor() {
    const ui::RectTransform* rect = Linked();
    if (!rect) return;
    AnchorMin.Store(rect->AnchorMin());
    AnchorMax.Store(rect->AnchorMax());
    AnchorMin.Mark();
    AnchorMax.Mark();
}

void QVUiRectTransformComponent::Set_Value() {
    if (ObjectHooks::Get().IsEditRecordingOff()) return;
    AnchoredPosition.Store(GetAnchoredPosition());
    AnchoredPosition3D.Store(GetAnchoredPosition3D());
    AnchorMin.Store(GetAnchorMin());
    LocalPosition.Store(GetLocalPosition());
    LocalScale.Store(GetLocalScale());
    OffsetMax.Store(GetOffsetMax());
    OffsetMin.Store(GetOffsetMin());
    Pivot.Store(GetPivot());
    Position.Store(GetPosition());
    SizeDelta.Store(GetSizeDelta());
    Rotation.Store(GetRotation());
    AnchorMax.Store(GetAnchorMax());
}

void QVUiRectTransformComponent::SetRemoveLayOutChildComponentData() {
    const ui::RectTransform* rect = Linked();
    if (!rect) return;
    AnchorMax.Set(rect->AnchorMax());
    AnchorMin.Set(rect->AnchorMin());
    AnchoredPosition.Set(rect->AnchoredPosition());
    AnchoredPosition3D.Set(rect->AnchoredPosition3D());
}

void QVUiRectTransformComponent::Asleep() {
    rect_ = nullptr;
}

Vector2 QVUiRectTransformComponent::GetAnchoredPosition() const {
    return Linked() ? Linked()->AnchoredPosition() : AnchoredPosition();
}
Vector3 QVUiRectTransformComponent::GetAnchoredPosition3D() const {
    return Linked() ? Linked()->AnchoredPosition3D() : AnchoredPosition3D();
}
Vector2 QVUiRectTransformComponent::GetAnchorMin() const {
    return Linked() ? Linked()->AnchorMin() : AnchorMin();
}
Vector2 QVUiRectTransformComponent::GetAnchorMax() const {
    return Linked() ? Linked()->AnchorMax() : AnchorMax();
}
Vector2 QVUiRectTransformComponent::GetPivot() const {
    return Linked() ? Linked()->Pivot() : Pivot();
}
Vector2 QVUiRectTransformComponent::GetOffsetMin() const {
    return Linked() ? Linked()->OffsetMin() : OffsetMin();
}
Vector2 QVUiRectTransformComponent::GetOffsetMax() const {
    return Linked() ? Linked()->OffsetMax() : OffsetMax();
}
Vector2 QVUiRectTransformComponent::GetSizeDelta() const {
    ui::RectTransform* rect = Linked();
    if (!rect) return SizeDelta();
    // A size that a fitter sets is read as the fitter would set it now, not as the last layout pass left it.
    const ui::ContentSizeFitter* fitter = rect->GetNode().GetComponent<ui::ContentSizeFitter>();
    if (fitter && fitter->IsActiveAndEnabled()) ui::LayoutRebuilder::ForceRebuild(*rect);
    return rect->SizeDelta();
}
Vector3 QVUiRectTransformComponent::GetLocalPosition() const {
    return Linked() ? Linked()->GetNode().LocalPosition() : LocalPosition();
}
Vector3 QVUiRectTransformComponent::GetLocalScale() const {
    return Linked() ? Linked()->GetNode().LocalScale() : LocalScale();
}
Vector3 QVUiRectTransformComponent::GetPosition() const {
    return Linked() ? Linked()->GetNode().Position() : Position();
}
Quaternion QVUiRectTransformComponent::GetRotation() const {
    return Linked() ? Linked()->GetNode().Rotation() : Rotation();
}

void QVUiRectTransformComponent::ApplyAnchoredPosition() {
    if (auto* rect = Linked()) rect->SetAnchoredPosition(AnchoredPosition());
}
void QVUiRectTransformComponent::ApplyAnchorMin() {
    if (auto* rect = Linked()) rect->SetAnchorMin(AnchorMin());
}
void QVUiRectTransformComponent::ApplyAnchorMax() {
    if (auto* rect = Linked()) rect->SetAnchorMax(AnchorMax());
}
void QVUiRectTransformComponent::ApplyLocalScale() {
    if (auto* rect = Linked()) rect->GetNode().SetLocalScale(LocalScale());
}
void QVUiRectTransformComponent::ApplyOffsetMax() {
    if (auto* rect = Linked()) rect->SetOffsetMax(OffsetMax());
}
void QVUiRectTransformComponent::ApplyOffsetMin() {
    if (auto* rect = Linked()) rect->SetOffsetMin(OffsetMin());
}
void QVUiRectTransformComponent::ApplyPivot() {
    if (auto* rect = Linked()) rect->SetPivot(Pivot());
}
void QVUiRectTransformComponent::ApplySizeDelta() {
    if (auto* rect = Linked()) rect->SetSizeDelta(SizeDelta());
}

// Under a world interface the interface places its widgets itself, and only the plane of the screen counts.
void QVUiRectTransformComponent::ApplyPosition() {
    auto* rect = Linked();
    if (!rect || HasWorldGuiAncestor(Entity())) return;
    rect->SetPosition({Position().x, Position().y, 0});
}

void QVUiRectTransformComponent::ApplyRotation() {
    auto* rect = Linked();
    if (!rect || QVBaseUi::IsBillboard(&Entity())) return;
    rect->GetNode().SetRotation(Rotation());
}

void QVUiRectTransformComponent::ApplyLocalEulerAngles() {
    if (auto* rect = Linked()) rect->GetNode().SetLocalRotation(Quaternion::Euler(LocalEulerAngles()));
}

void QVUiRectTransformComponent::ApplyIsVisible() {
    auto* rect = Linked();
    if (!rect) return;
    Node& node = rect->GetNode();
    if (node.IsActiveSelf() != IsVisible()) node.SetActive(IsVisible());
    auto* widget = Entity().As<QVBaseUi>();
    if (!widget) return;
    if (IsVisible()) {
        ReVisibleComponentColorNormal(*widget);
    } else {
        // A focused field anywhere below gives the keyboard back; an unfocused one leaves another field's focus be.
        widget->OnHidden();
        Entity().WalkDescendant<QVBaseUi>([](QVBaseUi& below) { below.OnHidden(); });
        ReActiveParent();
    }
}

// Each widget before the ones below it, as the tree lists them; a map's tree may be deep, so no recursion.
void QVUiRectTransformComponent::ReVisibleComponentColorNormal(QVEntity& entity) {
    std::vector<Handle<QVEntity>> pending{Handle<QVEntity>(&entity)};
    while (!pending.empty()) {
        QVEntity* next = pending.back().Get();
        pending.pop_back();
        if (!next) continue;
        if (auto* widget = next->As<QVBaseUi>()) widget->OnReVisibleComponentColorNormal();
        const std::vector<QVEntity*> children = next->GetChildren();
        for (auto child = children.rbegin(); child != children.rend(); ++child) pending.emplace_back(*child);
    }
}

void QVUiRectTransformComponent::ReActiveParent() const {
    if (Entity().GoTree.ServiceType() != FrameWorkType::WorkSpace) return;
    const QVEntity* parent = Entity().GetParent();
    const auto* placed = parent ? parent->As<QVSceneInfo>() : nullptr;
    Node* node = placed ? placed->GetGameObject() : nullptr;
    if (!node) return;
    node->SetActive(!node->IsActiveSelf());
    node->SetActive(!node->IsActiveSelf());
}

void QVUiRectTransformComponent::OnQVEntitySceneChanged() {
    auto* rect = Linked();
    if (!rect) return;
    rect->GetNode().SetActive(IsVisible() && Entity().owner == QVEntityManager::CurSceneType());
}

void QVUiRectTransformComponent::ApplyZIndex() {
    if (Linked()) SortSiblings();
}

void QVUiRectTransformComponent::SortSiblings() const {
    const Node* node = OwnNode();
    const Node* parent = node ? node->Parent() : nullptr;
    if (!parent) return;
    // A world interface keeps its widgets under a child of its own; one that was just hung on its node is moved there
    // first, so that it is ordered among the others rather than left after them.
    QVEntity* owner = GameObjectExtensions::GetQVEntity(parent);
    if (auto* host = owner ? owner->As<QVUiGraphic>() : nullptr) {
        if (const Node* target = host->ZOrderTarget()) parent = target;
    }
    // One list for the whole process, as the sort runs on every change of a ZIndex.
    static std::vector<QVBaseUi*> list;
    list.clear();
    // Whether the widgets are the first children, in their present order, with anything else after them.
    bool widgetsLead = true;
    bool otherSeen = false;
    for (Node* child : parent->Children()) {
        QVEntity* entity = GameObjectExtensions::GetQVEntity(child);
        if (auto* widget = entity ? entity->As<QVBaseUi>() : nullptr) {
            widgetsLead = widgetsLead && !otherSeen;
            list.push_back(widget);
        } else {
            otherSeen = true;
        }
    }
    // The partition leaves a list that is in order as it is, and would take quadratic time over equal keys, which every
    // wake of a long list of widgets pays: such a list is left alone, and so are the children when nothing would move.
    const bool sorted =
        std::ranges::is_sorted(list, {}, [](const QVBaseUi* widget) { return widget->UiRectTransform.ZIndex(); });
    if (sorted && widgetsLead) {
        list.clear();
        return;
    }
    if (!sorted) QuickSort(list, 0, static_cast<int>(list.size()) - 1);
    int index = 0;
    for (QVBaseUi* widget : list) {
        if (Node* own = widget->GetGameObject()) own->SetSiblingIndex(index++);
    }
    list.clear();
}

}  // namespace qv
