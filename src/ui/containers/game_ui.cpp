#include "ui/containers/game_ui.h"

#include "core/object_model/schema.h"
#include "core/scene_format/legacy/ui_layout_records.h"
#include "engine/tasks/guarded_call.h"
#include "scripting/host/scripts/script_manager.h"

namespace qv {

QVGameUIActivateComponent::QVGameUIActivateComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVGameUIActivateComponent>()) {}

void QVGameUIActivateComponent::Describe(Schema<QVGameUIActivateComponent>& s) {
    using Self = QVGameUIActivateComponent;
    using Old = legacy::GameUIActivateComponent;
    s.Component("GameUIActivate", GameUIActivateComponentIndex);
    s.Field("IsActivate", Key{0}, &Self::IsActivate).Legacy(&Old::isActivate);
    s.Field("ScreenOrientationtype", Key{1}, &Self::ScreenOrientationtype).Legacy(&Old::screenOrientationType);
}

bool QVGameUI::CheckAwake(FrameWorkType /*oldType*/, FrameWorkType newType) {
    return newType == FrameWorkType::Players;
}

void QVGameUI::Awake() {
    QVFolder::Awake();
    if (!IsClientEntity()) return;
    GuardedCall("the interface's scripts", [&] { LuaScriptManager::Instance().DoStarterUi(*this); });
}

}  // namespace qv
