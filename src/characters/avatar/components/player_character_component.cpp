/*
 * Ties an avatar to a player by a uid and the GUID of the player entity, and answers whether that
 * player is there. A change of the uid is reported to the server's player table, and a change of
 * the GUID goes out through an avatar hook. IsPlayer keeps its last lookup in found_.
 */
#include "characters/avatar/components/player_character_component.h"

#include "characters/avatar/avatar.h"
#include "characters/avatar/avatar_hooks.h"
#include "core/object_model/guid_changes.h"
#include "core/object_model/schema.h"
#include "core/scene_format/legacy/player_records.h"
#include "net/room/player_mgr.h"

namespace qv {

QVPlayerCharacterComponent::QVPlayerCharacterComponent(QVAvatar& avatar)
    : QVComponent(avatar, SchemaOf<QVPlayerCharacterComponent>()) {}

void QVPlayerCharacterComponent::Describe(Schema<QVPlayerCharacterComponent>& s) {
    using Self = QVPlayerCharacterComponent;
    using Old = legacy::PlayerCharacterComponent;
    s.Component("PlayerCharacter", PlayerCharacterComponentIndex);
    // A clone of the avatar takes over neither of these two fields, so it does not become a second
    // avatar of the same player.
    s.Field("PlayerUid", Key{0}, &Self::PlayerUid).NoClone().OnChange(&Self::OnPlayerUid).Legacy(&Old::PlayerUid);
    s.Field("PlayerGuid", Key{1}, &Self::PlayerGuid).NoClone().OnChange(&Self::OnPlayerGuid).Legacy(&Old::PlayerUid);
}

bool QVPlayerCharacterComponent::IsPlayer() const {
    if (PlayerUid() == kNoPlayer) return false;
    // Asked several times in every step, and a GUID's slot in the world's table is seldom in the cache; the answer
    // holds until the GUID or the tables change.
    const Found now{PlayerGuid(), Entity().owner, QVEntityManager::GuidChanges(), false};
    // A failed lookup is kept too, so with the same GUID and world a player entity that arrives
    // later is noticed only because GuidChanges has moved on.
    if (!found_ || found_->guid != now.guid || found_->owner != now.owner || found_->guidChanges != now.guidChanges) {
        found_ = now;
        found_->found = Entity().Resolve(now.guid) != nullptr;
    }
    return found_->found;
}

void QVPlayerCharacterComponent::OnPlayerUid() {
    if (Entity().IsServerEntity()) PlayerMgr::SetPlayerEntityGuid(PlayerUid(), GetObjGuid());
}

void QVPlayerCharacterComponent::OnPlayerGuid() {
    AvatarHooks::Call(AvatarHooks::Get().playerGiven, static_cast<QVAvatar&>(Entity()));
}

}  // namespace qv
