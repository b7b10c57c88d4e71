/*
 * Wakes the map's starter interface and each player's copy of it, and controls what the editor
 * shows. The starter root applies its stored visibility and orientation when it wakes, and later
 * writes reach the same handlers through the setters. Two signals shared by all components pass
 * the orientation on: one for each write through the setter, one for each value applied in Studio.
 * A player's copy has no such settings and only starts its scripts.
 */
#include "ui/containers/game_ui.h"

#include "core/object_model/object_hooks.h"
#include "core/object_model/schema.h"
#include "core/runtime/app_service.h"
#include "core/scene_format/legacy/ui_layout_records.h"
#include "engine/scene/node.h"
#include "engine/tasks/guarded_call.h"
#include "scripting/host/scripts/script_manager.h"
#include "ui/widgets/base_ui.h"
#include "ui/widgets/screen_root.h"

namespace qv {

QVGameUIActivateComponent::QVGameUIActivateComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVGameUIActivateComponent>()) {}

void QVGameUIActivateComponent::Describe(Schema<QVGameUIActivateComponent>& s) {
    using Self = QVGameUIActivateComponent;
    using Old = legacy::GameUIActivateComponent;
    s.Component("GameUIActivate", GameUIActivateComponentIndex);
    // Writes through the schema take the setter, because a plain write of the property would skip
    // the special case for live co-editing.
    s.Field("IsActivate", Key{0}, &Self::IsActivate)
        .Setter([](Self& self, bool value) { self.SetIsActivate(value); })
        .Apply(&Self::OnIsActivate)
        .Legacy(&Old::isActivate);
    s.Field("ScreenOrientationtype", Key{1}, &Self::ScreenOrientationtype)
        .Setter([](Self& self, ScreenOrientationType value) { self.SetScreenOrientationtype(value); })
        .Apply(&Self::OnScreenOrientationtype)
        .Legacy(&Old::screenOrientationType);
}

Signal<>& QVGameUIActivateComponent::OrientationWritten() {
    // The signal is built at the first call, so a listener can connect before any component
    // exists.
    static Signal<> signal;
    return signal;
}

Signal<ScreenOrientationType>& QVGameUIActivateComponent::OrientationApplied() {
    static Signal<ScreenOrientationType> signal;
    return signal;
}

void QVGameUIActivateComponent::SetIsActivate(bool value) {
    // While editors share the map live, the others make the same change themselves: it is shown here, not sent.
    if (!ObjectHooks::Get().IsTeamEditing()) {
        IsActivate.Assign(value);
        return;
    }
    // `Store` is used in place of `Assign`, so the test for an unchanged value and the call of the
    // handler are made by hand here.
    if (IsActivate() == value) return;
    IsActivate.Store(value);
    if (Executable()) OnIsActivate();
}

void QVGameUIActivateComponent::SetScreenOrientationtype(ScreenOrientationType value) {
    ScreenOrientationtype.Assign(value);
    // Every write, also of the same way up, lays the panels out again and refreshes the editor's view of it.
    OrientationWritten().EmitGuarded();
    ReplaceStudioProperty(kOrientationRefreshKey);
}

void QVGameUIActivateComponent::Awake() {
    OnIsActivate();
    OnScreenOrientationtype();
}

void QVGameUIActivateComponent::OnScreenOrientationtype() {
    if (CoreFunction::IsStudioAppType()) OrientationApplied().EmitGuarded(ScreenOrientationtype());
}

void QVGameUIActivateComponent::OnIsActivate() {
    // A game that is played shows each player's own copy, never the starter interface.
    if (CoreFunction::IsRunPlay()) return;
    UiScreenRoot(Entity().owner).SetActive(IsActivate());
    if (!IsActivate()) return;
    QVUiRectTransformComponent::ReVisibleComponentColorNormal(Entity());
}

bool QVStarterUI::CheckAwake(FrameWorkType /*oldType*/, FrameWorkType newType) {
    return newType == FrameWorkType::GameUI;
}

void QVStarterUI::Awake() {
    FrameworkRoot<FrameWorkType::GameUI>::Awake();
    GameUIActivate.Awake();
}

// The copy wakes below the players, the starter root only below the game interface, so the two
// never wake in the same place.
bool QVGameUI::CheckAwake(FrameWorkType /*oldType*/, FrameWorkType newType) {
    return newType == FrameWorkType::Players;
}

void QVGameUI::Awake() {
    // The folder wakes before the scripts are started, so they begin under a copy that is already
    // awake.
    QVFolder::Awake();
    if (!IsClientEntity()) return;
    GuardedCall("the interface's scripts", [&] { LuaScriptManager::Instance().DoStarterUi(*this); });
}

}  // namespace qv
