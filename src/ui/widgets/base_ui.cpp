#include "ui/widgets/base_ui.h"

#include "core/runtime/app_service.h"

namespace qv {

bool QVBaseUi::CheckAwake(FrameWorkType /*oldType*/, FrameWorkType newType) {
    return !IsActive && IsAwake(newType);
}

// Within a surface or billboard every move makes the widget anew.
bool QVBaseUi::CheckAsleep(FrameWorkType /*oldType*/, FrameWorkType newType) {
    return IsActive && (!IsAwake(newType) || IsIncludeSurfaceGui());
}

bool QVBaseUi::IsIncludeSurfaceGui() const {
    return HasAncestorOfKind(QVSurfaceGuiIndex) || HasAncestorOfKind(QVBillBoardGuiIndex);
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
