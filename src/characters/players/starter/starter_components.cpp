/*
 * Declares the fields of the two settings components that the StarterPlayers root holds and
 * players get copies of, ties them to their legacy records, and raises a script event when a
 * player's ControlType changes.
 */
#include "characters/players/starter/starter_components.h"

#include "characters/players/player.h"
#include "characters/players/player_events.h"
#include "core/object_model/schema.h"
#include "core/scene_format/legacy/player_records.h"
#include "scripting/host/events/lua_cmd_service.h"

namespace qv {

QVStarterPlayerComponent::QVStarterPlayerComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVStarterPlayerComponent>()) {}

void QVStarterPlayerComponent::Describe(Schema<QVStarterPlayerComponent>& s) {
    using Self = QVStarterPlayerComponent;
    using Old = legacy::StarterPlayerComponent;
    s.Component("StarterPlayer", StarterPlayerComponentIndex);
    s.Field("ControlType", Key{0}, &Self::ControlType).OnChange(&Self::OnControlType).Legacy(&Old::ControlType);
    s.Field("MouseLockSwitch", Key{1}, &Self::MouseLockSwitch).Legacy(&Old::MouseLockSwitch);
}

void QVStarterPlayerComponent::OnControlType() {
    // The StarterPlayers root has this component too but is no QVPlayer, so a change to the
    // template raises nothing. For a player, the account goes along to tell scripts whose control
    // type changed.
    if (const auto* player = Entity().As<QVPlayer>()) {
        LuaCmdService::CallLuaEvent(Owner(), LuaCmdService::OnlyEventType, kControlTypeChanged, GetObjGuid(),
                                    player->Player.Account());
    }
}

QVPlayerPropertyComponent::QVPlayerPropertyComponent(QVEntity& entity)
    : QVComponent(entity, SchemaOf<QVPlayerPropertyComponent>()) {}

void QVPlayerPropertyComponent::Describe(Schema<QVPlayerPropertyComponent>& s) {
    s.Component("PlayerProperty", PlayerPropertyComponentIndex);
    // Read-only, unlike the two fields of the StarterPlayer component.
    s.Field("ExternalRalatioType", Key{0}, &QVPlayerPropertyComponent::ExternalRalatioType)
        .ReadOnly()
        .Legacy(&legacy::PlayerPropertyComponent::ExternalRalatioType);
}

}  // namespace qv
