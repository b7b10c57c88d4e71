#include "characters/players/player_component.h"

#include "characters/players/player.h"
#include "core/object_model/schema.h"
#include "core/scene_format/legacy/player_records.h"

namespace qv {

QVPlayerComponent::QVPlayerComponent(QVPlayer& player) : QVComponent(player, SchemaOf<QVPlayerComponent>()) {}

// A copy of a player is nobody, so nothing here is cloned.
void QVPlayerComponent::Describe(Schema<QVPlayerComponent>& s) {
    using Self = QVPlayerComponent;
    using Old = legacy::PlayerComponent;
    s.Component("Player", PlayerComponentIndex);
    s.Field("PlayerUid", Key{0}, &Self::PlayerUid).NoClone().ReadOnly().Legacy(&Old::PlayerUid);
    s.Field("CharacterGuid", Key{1}, &Self::CharacterGuid).NoClone().Legacy(&Old::CharacterGuid);
    s.Field("Account", Key{2}, &Self::Account).NoClone().ReadOnly().Legacy(&Old::Account);
    s.Field("NickName", Key{3}, &Self::NickName).NoClone().ReadOnly().Legacy(&Old::NickName);
    s.Field("blnInit", Key{4}, &Self::blnInit).NoClone().Legacy(&Old::blnInit);
    s.Field("ControlType", Key{5}, &Self::ControlType).NoClone().Legacy(&Old::ControlType);
    s.Field("Avatar", Key{6}, &Self::Avatar).NoClone().ReadOnly().Legacy(&Old::Avatar);
    s.Field("StartSpawn", Key{7}, &Self::StartSpawn).NoClone().Legacy(&Old::StartSpawn);
    // A plain setter, also while the team that it names is gone: a player whose team was removed still joins another.
    s.Field("Team", Key{8}, &Self::Team).NoClone().ReadOnly().Legacy(&Old::Team);
    s.Field("TeamSideColor", Key{9}, &Self::TeamSideColor).NoClone().ReadOnly().Color255().Legacy(&Old::TeamSideColor);
    s.Field("Icon", Key{10}, &Self::Icon).NoClone().ReadOnly();
    s.Field("VoiceChannel", Key{11}, &Self::VoiceChannel).NoClone().NoScript().Apply([](Self& self) {
        static_cast<QVPlayer&>(self.Entity()).Voice.OnVoiceChannel();
    });
    s.Field("UserCode", Key{12}, &Self::UserCode).NoClone();
}

}  // namespace qv
