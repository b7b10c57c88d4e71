#include "world/input/click_trigger.h"

#include "core/object_model/entity_manager.h"
#include "core/object_model/schema.h"
#include "core/scene_format/legacy/physics_records.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "world/input/input_helper.h"
#include "world/input/mouse_service.h"

namespace qv {

QVClickDetectorComponent::QVClickDetectorComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVClickDetectorComponent>()) {}

void QVClickDetectorComponent::Describe(Schema<QVClickDetectorComponent>& s) {
    using Self = QVClickDetectorComponent;
    using Old = legacy::ClickDetectorComponent;
    s.Component("ClickDetector", ClickDetectorComponentIndex);
    s.Field("MaxActivationDistance", Key{0}, &Self::MaxActivationDistance).Legacy(&Old::MaxActivationDistance);
    s.Field("CursorIcon", {Key{1}, ScriptIndex{2}}, &Self::CursorIcon).Legacy(&Old::CursorIcon);
}

QVClickTrigger* QVClickTrigger::UnderMouse(int32_t owner) {
    if (InputHelper::IsPointerOverGameObject(InputHelper::kMousePointer)) return nullptr;
    const QVEntity* hit = QVEntityManager::GetQVEntityByGuid(MouseService::ShareInstance().GetMouseHit().guid, owner);
    return hit ? hit->GetChild<QVClickTrigger>() : nullptr;
}

void QVClickTrigger::SendClickTriggerEvents(CLICKTRIGGER_ENUM kind) const {
    LuaCmdService::CallLuaEvent(owner, LuaCmdService::OnlyEventType, kEvent, kind, GetGuid(),
                                ClickDetector.MaxActivationDistance());
}

}  // namespace qv
