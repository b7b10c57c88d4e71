/*
 * Finds the click trigger under the mouse and raises its script events. Triggers list their
 * parent's GUID with a shared service when they wake or get a new parent, and ask for it to be
 * dropped when they sleep, are removed or move away. UnderMouse reads that list as a filter before
 * it looks up the entity and its trigger child. One list serves both worlds, so dropping a GUID
 * also takes the owner, to look the parent up in the right world.
 */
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
    const int32_t guid = MouseService::ShareInstance().GetMouseHit().guid;
    // Ends the search for an unlisted GUID before any entity is looked up. The list doesn't tell
    // the worlds apart, so the lookup below still has to use the owner.
    if (!ClickTriggerService::ShareInstance().CheckTriggerParentLisitening(guid)) return nullptr;
    const QVEntity* hit = QVEntityManager::GetQVEntityByGuid(guid, owner);
    return hit ? hit->GetChild<QVClickTrigger>() : nullptr;
}

void QVClickTrigger::SendClickTriggerEvents(CLICKTRIGGER_ENUM kind) const {
    LuaCmdService::CallLuaEvent(owner, LuaCmdService::OnlyEventType, kEvent, kind, GetGuid(),
                                ClickDetector.MaxActivationDistance());
}

void QVClickTrigger::Awake() {
    QVEntity::Awake();
    // A trigger that wakes without a parent lists nothing; OnParentChanged does it once there is
    // one.
    if (const QVEntity* parent = GetParent())
        ClickTriggerService::ShareInstance().AddTriggerParentListening(parent->GetGuid());
}

// A trigger that only falls asleep is still its parent's child, which therefore stays listed.
void QVClickTrigger::Asleep() {
    QVEntity::Asleep();
    if (const QVEntity* parent = GetParent()) {
        ClickTriggerService::ShareInstance().RemoveTriggerParentListening(parent->GetGuid(), owner);
    }
}

// By now a destroyed trigger has left its parent's children.
void QVClickTrigger::OnRemove() {
    QVEntity::OnRemove();
    if (const QVEntity* parent = GetParent()) {
        ClickTriggerService::ShareInstance().RemoveTriggerParentListening(parent->GetGuid(), owner);
    }
}

void QVClickTrigger::OnParentChanged(QVEntity* parent, QVEntity* oldParent) {
    QVEntity::OnParentChanged(parent, oldParent);
    ClickTriggerService& service = ClickTriggerService::ShareInstance();
    // Drops the GUID only if this trigger has already left the old parent's children by now;
    // otherwise the service finds it there and keeps the entry.
    if (oldParent) service.RemoveTriggerParentListening(oldParent->GetGuid(), owner);
    if (parent) service.AddTriggerParentListening(parent->GetGuid());
}

ClickTriggerService& ClickTriggerService::ShareInstance() {
    static ClickTriggerService service;
    return service;
}

void ClickTriggerService::AddTriggerParentListening(int32_t parentGuid) {
    // Keeps each GUID in the list once, however many triggers lie under that parent.
    if (!CheckTriggerParentLisitening(parentGuid)) ClickTriggerParentGuids.push_back(parentGuid);
}

void ClickTriggerService::RemoveTriggerParentListening(int32_t parentGuid, int32_t owner) {
    const QVEntity* parent = QVEntityManager::GetQVEntityByGuid(parentGuid, owner);
    // With two triggers under one part, removing the first still finds the second and keeps the
    // GUID; removing the second erases it. A parent that is not found in that world counts as
    // gone.
    if (parent && parent->GetChild<QVClickTrigger>()) return;
    std::erase(ClickTriggerParentGuids, parentGuid);
}

bool ClickTriggerService::CheckTriggerParentLisitening(int32_t guid) const {
    return std::ranges::find(ClickTriggerParentGuids, guid) != ClickTriggerParentGuids.end();
}

}  // namespace qv
