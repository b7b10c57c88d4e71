#include "ui/containers/base_ui_layout.h"

#include "engine/scene/component.h"
#include "ui/widgets/base_ui.h"

namespace qv {

bool QVBaseUiLayout::CheckAwake(FrameWorkType oldType, FrameWorkType newType) {
    if (oldType != newType) return !IsActive;
    const bool playerInterface = newType == FrameWorkType::PlayerUI ||
                                 (newType == FrameWorkType::Players && GetCurAncestry([](QVEntity& ancestor) {
                                                                           return ancestor.IsKindOf(QVGameUIIndex);
                                                                       }) != nullptr);
    if (playerInterface) return !IsServerEntity() && !IsActive;
    return newType == FrameWorkType::WorkSpace && !IsActive && !IsNormalUI(GetParent());
}

bool QVBaseUiLayout::CheckAsleep(FrameWorkType oldType, FrameWorkType newType) {
    return GoTree.Parent() != GoTree.OldParentId() || oldType != newType;
}

bool QVBaseUiLayout::IsNormalUI(const QVEntity* entity) {
    return QVBaseUi::IsNormalUI(entity);
}

void QVBaseUiLayout::RefreshChildRectTransform(QVEntity& former) {
    const auto* placed = former.As<QVSceneInfo>();
    if (!placed || !placed->GetGameObject()) return;
    for (QVEntity* below : former.GetDescendants()) {
        if (auto* widget = below->As<QVBaseUi>()) {
            widget->UiRectTransform.SetValue();
            widget->UiRectTransform.SyncFromAnchor();
        }
    }
}

QVUiGraphic* LayoutHost(const QVEntity& layout) {
    QVEntity* parent = layout.GetParent();
    auto* host = parent ? parent->As<QVUiGraphic>() : nullptr;
    return host && host->GetGameObject() ? host : nullptr;
}

Node& LayoutTargetOf(QVUiGraphic& host) {
    Node* target = host.LayoutTarget();
    return target ? *target : *host.GetGameObject();
}

void RefreshParentLayout(const QVEntity& layout) {
    QVEntity* parent = layout.GetParent();
    if (auto* widget = parent ? parent->As<QVBaseUi>() : nullptr; widget && widget->GetGameObject()) {
        widget->SetIsUiRefreshLayout(true);
    }
}

void RemoveGroupFrom(QVEntity& former, Component* group) {
    if (!group) return;
    if (auto* host = former.As<QVUiGraphic>()) {
        host->DestroyLayoutComponent(*group);
    } else {
        group->SetEnabled(false);
        group->Destroy();
    }
    QVBaseUiLayout::RefreshChildRectTransform(former);
}

void DisableOnParent(const QVEntity& layout, Component* group) {
    const QVEntity* parent = layout.GetParent();
    const auto* placed = parent ? parent->As<QVSceneInfo>() : nullptr;
    if (placed && placed->GetGameObject() && group && group->IsEnabled()) group->SetEnabled(false);
}

}  // namespace qv
