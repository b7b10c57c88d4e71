/*
 * Keeps a world's players in a map by account and answers every lookup from it or from the
 * separate handle to the local player. Awake subscribes to the add and remove events; their
 * handlers change the map first and raise the script event last, so the map is up to date when
 * scripts are told. The entries are handles that can be empty, so the readers test them. The
 * settings component passes a change of OpenVoice on to the local player's voice.
 */
#include "characters/players/players.h"

#include "characters/players/player.h"
#include "characters/players/player_events.h"
#include "core/object_model/schema.h"
#include "core/runtime/log_service.h"
#include "core/scene_format/legacy/player_records.h"
#include "scripting/host/events/lua_cmd_service.h"

namespace qv {

using LuaCmdService::ConcatGuid;

QVPlayersComponent::QVPlayersComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVPlayersComponent>()) {}

void QVPlayersComponent::Describe(Schema<QVPlayersComponent>& s) {
    using Self = QVPlayersComponent;
    using Old = legacy::PlayersComponent;
    s.Component("Players", PlayersComponentIndex);
    s.Field("CharacterAutoLoads", Key{0}, &Self::CharacterAutoLoads).Legacy(&Old::CharacterAutoLoads);
    s.Field("MaxPlayers", Key{1}, &Self::MaxPlayers).ReadOnly().Legacy(&Old::MaxPlayers);
    s.Field("MinPlayers", Key{2}, &Self::MinPlayers).ReadOnly().Legacy(&Old::MinPlayers);
    s.Field("OpenVoice", Key{3}, &Self::OpenVoice).NoClone().OnChange(&Self::OnOpenVoice);
}

// Runs on a change of OpenVoice. A world without a local player has nobody to switch, so the
// change goes no further there.
void QVPlayersComponent::OnOpenVoice() {
    QVPlayer* local = static_cast<QVPlayers&>(Entity()).GetLocalPlayer();
    if (!local) return;
    LogService::Log("客户端玩家打开语音 OnOpenVoice");
    local->Voice.SetServerEnable(OpenVoice());
}

QVPlayers* QVPlayers::Of(int32_t owner) {
    return dynamic_cast<QVPlayers*>(RootObjService::GetRootEntityByType(FrameWorkType::Players, owner));
}

std::vector<QVPlayer*> QVPlayers::GetPlayers() const {
    std::vector<QVPlayer*> players;
    for (const auto& [account, player] : players_) {
        // Empty handles are left out, so callers need no null test, but the list can be shorter
        // than the map.
        if (player) players.push_back(player.Get());
    }
    return players;
}

QVPlayer* QVPlayers::GetLocalPlayer() const {
    return localPlayer_.Get();
}

QVPlayer* QVPlayers::GetPlayerByAccount(const std::string& account) const {
    const Handle<QVPlayer>* player = players_.Find(account);
    return player ? player->Get() : nullptr;
}

QVPlayer* QVPlayers::GetPlayerByPlayerUid(int32_t uid) const {
    return FindPlayer([&](const QVPlayer& player) { return player.Player.PlayerUid() == uid; });
}

QVPlayer* QVPlayers::GetPlayerByUserCode(const std::string& code) const {
    return FindPlayer([&](const QVPlayer& player) { return player.Player.UserCode() == code; });
}

// A scan in map order that stops at the first match. Uid and user code are not keys of the map, so
// they need it; an account is found directly.
QVPlayer* QVPlayers::FindPlayer(const std::function<bool(const QVPlayer&)>& matches) const {
    for (const auto& [account, player] : players_) {
        if (player && matches(*player)) return player.Get();
    }
    return nullptr;
}

void QVPlayers::Awake() {
    FrameworkRoot::Awake();
    AddEventRegist(EventTypeAddPlayer,
                   [this](QVEntity*, const std::any& player) { OnAddPlayer(*std::any_cast<QVPlayer*>(player)); });
    AddEventRegist(EventTypeRemovePlayer,
                   [this](QVEntity*, const std::any& player) { OnRemovePlayer(*std::any_cast<QVPlayer*>(player)); });
}

void QVPlayers::OnAddPlayer(QVPlayer& player) {
    const std::string account = player.Player.Account();
    // A second arrival under the same account replaces the handle, so the older player is no
    // longer found here.
    players_[account] = player;
    if (player.IsLocalPlayer()) localPlayer_ = player;
    LogService::Log("Lua_Event_PlayerAdded{0}", GetGuid());
    // The server's scripts hear from QVPlayerService, once the player is complete.
    LuaCmdService::ProcessLuaEvent(CLIENT_OWNER, ConcatGuid, kPlayerEnteredRoom, GetGuid(), account);
}

void QVPlayers::OnRemovePlayer(const QVPlayer& player) {
    const std::string& account = player.Player.Account();
    players_.Remove(account);
    // Raised in this root's own world, whichever it is, while the arrival above goes to the client
    // world.
    LuaCmdService::ProcessLuaEvent(owner, ConcatGuid, kPlayerLeftRoom, GetGuid(), account);
}

}  // namespace qv
