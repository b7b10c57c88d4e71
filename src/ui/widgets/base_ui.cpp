#include "ui/widgets/base_ui.h"

#include "core/runtime/app_service.h"
#include "ui/widgets/gui_input.h"
#include "ui/widgets/screen_root.h"

namespace qv {
namespace {

/// The nearest widget from `entity` upward, itself included.
QVBaseUi* NearestWidget(QVEntity* entity) {
    if (!entity) return nullptr;
    if (auto* widget = entity->As<QVBaseUi>()) return widget;
    return static_cast<QVBaseUi*>(
        entity->GetCurAncestry([](QVEntity& ancestor) { return ancestor.IsKindOf(QVBaseUiIndex); }));
}

}  // namespace

void QVBaseUi::Awake() {
    QVUiGraphic::Awake();
    ResetObjParent();
    UiRectTransform.Init();
    if (ListenGuiEvent) InputCallBackBehaviour::EnsureOn(*this);
}

void QVBaseUi::AddGuiListen(int32_t type) {
    ListenGuiEvent = true;
    if (IsActive) InputCallBackBehaviour::EnsureOn(*this);
    if (!GuiEvents) GuiEvents.emplace();
    if (std::ranges::find(*GuiEvents, type) == GuiEvents->end()) GuiEvents->push_back(type);
}

bool QVBaseUi::CheckIfEventListening(int32_t type) const {
    return GuiEvents && std::ranges::find(*GuiEvents, type) != GuiEvents->end();
}

void QVBaseUi::Asleep() {
    UiRectTransform.Asleep();
    QVUiGraphic::Asleep();
}

bool QVBaseUi::CheckAwake(FrameWorkType /*oldType*/, FrameWorkType newType) {
    return !IsActive && IsAwake(newType);
}

// Within a surface or billboard every move makes the widget anew.
bool QVBaseUi::CheckAsleep(FrameWorkType /*oldType*/, FrameWorkType newType) {
    return IsActive && (!IsAwake(newType) || IsIncludeSurfaceGui());
}

void QVBaseUi::ResetObjParent() {
    Node* node = GetGameObject();
    if (!node) return;
    auto* parent = GetParent() ? GetParent()->As<QVSceneInfo>() : nullptr;
    if (!parent) {
        node->SetParent(&UiScreenRoot(owner), Keep::Local);
        return;
    }
    Node* parentNode = parent->GetGameObject();
    if (!IsNormalUI(this)) {
        if (parentNode) node->SetParent(parentNode, Keep::Local);
    } else if (parentNode && parent->IsKindOf(QVBaseUiIndex)) {
        node->SetParent(parentNode, Keep::World);
    } else {
        node->SetParent(&UiScreenRoot(owner), Keep::World);
    }
}

void QVBaseUi::OnParentChanged(QVEntity* parent, QVEntity* oldParent) {
    QVUiGraphic::OnParentChanged(parent, oldParent);
    Node* node = GetGameObject();
    if (!IsActive || !node) return;
    const QVBaseUi* above = NearestWidget(parent);
    Node* aboveNode = above ? above->GetGameObject() : nullptr;
    node->SetParent(aboveNode ? aboveNode : &UiScreenRoot(owner), Keep::Local);
}

void QVBaseUi::TellWidgetsAbove(const QVEntity& part) {
    part.WalkAncestry([&](QVEntity& ancestor) {
        if (auto* widget = ancestor.As<QVBaseUi>()) widget->OnPartAwake(part);
    });
}

bool QVBaseUi::IsIncludeSurfaceGui() const {
    return HasAncestorOfKind(QVSurfaceGuiIndex) || HasAncestorOfKind(QVBillBoardGuiIndex);
}

bool QVBaseUi::IsNormalUI(const QVEntity* entity) {
    const auto* widget = entity ? entity->As<QVBaseUi>() : nullptr;
    return widget && !widget->IsIncludeSurfaceGui();
}

bool QVBaseUi::IsAwake(FrameWorkType tree) const {
    switch (tree) {
        case FrameWorkType::GameUI: return !CoreFunction::IsRunPlay();
        case FrameWorkType::Players: return !IsServerEntity() && HasAncestorOfKind(QVGameUIIndex);
        case FrameWorkType::WorkSpace: return !CoreFunction::IsServerAppType() && IsIncludeSurfaceGui();
        default: return false;
    }
}

bool QVBaseUi::HasAncestorOfKind(int16_t classIndex) const {
    return GetCurAncestry([&](QVEntity& ancestor) { return ancestor.IsKindOf(classIndex); }) != nullptr;
}

}  // namespace qv
