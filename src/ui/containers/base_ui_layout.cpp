#include "ui/containers/base_ui_layout.h"

#include "ui/widgets/base_ui.h"

namespace qv {

bool QVBaseUiLayout::CheckAwake(FrameWorkType oldType, FrameWorkType newType) {
    if (oldType != newType) return !IsActive;
    const bool playerInterface = newType == FrameWorkType::PlayerUI ||
                                 (newType == FrameWorkType::Players && GetCurAncestry([](QVEntity& ancestor) {
                                                                           return ancestor.IsKindOf(QVGameUIIndex);
                                                                       }) != nullptr);
    if (playerInterface) return !IsServerEntity() && !IsActive;
    return newType == FrameWorkType::WorkSpace && !IsActive && !QVBaseUi::IsNormalUI(GetParent());
}

bool QVBaseUiLayout::CheckAsleep(FrameWorkType oldType, FrameWorkType newType) {
    return GoTree.Parent() != GoTree.OldParentId() || oldType != newType;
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

QVSceneInfo* QVBaseUiLayout::PlacedParent() const {
    QVEntity* parent = GetParent();
    auto* placed = parent ? parent->As<QVSceneInfo>() : nullptr;
    return placed && placed->GetGameObject() ? placed : nullptr;
}

QVUiGraphic* QVBaseUiLayout::GraphicParent() const {
    QVEntity* parent = GetParent();
    auto* graphic = parent ? parent->As<QVUiGraphic>() : nullptr;
    return graphic && graphic->GetGameObject() ? graphic : nullptr;
}

Node* QVBaseUiLayout::TargetOf(QVSceneInfo& parent) {
    const auto* graphic = parent.As<QVUiGraphic>();
    Node* target = graphic ? graphic->LayoutTarget() : nullptr;
    return target ? target : parent.GetGameObject();
}

void QVBaseUiLayout::RefreshParentLayout() const {
    if (auto* widget = GetParent() ? GetParent()->As<QVBaseUi>() : nullptr; widget && widget->GetGameObject()) {
        widget->SetUiRefreshLayout(true);
    }
}

}  // namespace qv
