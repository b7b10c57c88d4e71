/*
 * Connects players and teams to the rest of the program. PlayersModule hands over four functions,
 * which register the entity classes, declare the script events, connect the handlers and bind the
 * script functions. The handlers let code for avatars, rooms and settings reach players through
 * hooks and signals. Those for a given player and for a death start from the player GUID stored on
 * the avatar, and do nothing to a player when it finds none.
 */
#include "characters/players/players_module.h"

#include "characters/avatar/avatar.h"
#include "characters/avatar/avatar_hooks.h"
#include "characters/players/backpack.h"
#include "characters/players/character_creation.h"
#include "characters/players/first_person.h"
#include "characters/players/movers/body_movers.h"
#include "characters/players/player.h"
#include "characters/players/player_events.h"
#include "characters/players/players.h"
#include "characters/players/robots.h"
#include "characters/players/starter/starter_players.h"
#include "characters/players/teams/team.h"
#include "characters/players/teams/team_child.h"
#include "core/object_model/entity_manager.h"
#include "net/room/room_hooks.h"
#include "scripting/host/events/event_meanings.h"
#include "scripting/host/script_hooks.h"
#include "world/rendering/camera/starter_camera.h"
#include "world/settings/game_setting_component.h"

#include "characters/players/script_functions/script_functions.h"
#include "scripting/api/script_api.h"

namespace qv {
namespace {

// Accepts a player or an avatar. An entity that is neither, such as a team, gives false.
bool BelongsToLocalPlayer(const QVEntity& entity) {
    if (const auto* player = entity.As<QVPlayer>()) return player->IsLocalPlayer();
    const auto* avatar = entity.As<QVAvatar>();
    return avatar && avatar->IsLocalPlayer();
}

// MaxPlayers is read-only in its schema; this handler carries the game setting into it. Without a
// Players root in that world the number is dropped.
void SetMaxPlayers(int32_t owner, int32_t maxNum) {
    if (QVPlayers* root = QVPlayers::Of(owner)) root->Players.MaxPlayers.Set(maxNum);
}

void TakePlayersAccount(QVAvatar& avatar) {
    // If the GUID finds no player, the avatar keeps the PlayerId it had.
    if (const auto* player = avatar.Resolve<QVPlayer>(avatar.PlayerCharacter.PlayerGuid())) {
        avatar.PlayerId = player->Player.Account();
    }
}

// Works in two steps: the backpack is cleared at once, and the respawn is returned as a function
// for the caller to run. Without a player the returned function is empty, and calling an empty
// std::function throws, so the caller has to test it.
std::function<void()> OnPlayerDied(QVAvatar& avatar) {
    const Handle<QVPlayer> player = avatar.Resolve<QVPlayer>(avatar.PlayerCharacter.PlayerGuid());
    if (!player) return {};
    player->ClearBackPack();
    // Captures the handle and not a pointer, because the player may be gone by the time this runs;
    // the handle is therefore tested again inside.
    return [player] {
        // The world that decides brings the character back; a client's copy hears of the new one from it.
        if (!player || !player->IsServerEntity()) return;
        const QVPlayers* root = QVPlayers::Of(player->owner);
        // The setting is read when the function runs, not at the death, so turning
        // CharacterAutoLoads off in between still prevents the respawn.
        if (root && root->Players.CharacterAutoLoads()) player->LoadCharacter();
    };
}

}  // namespace

void RegisterPlayerClasses() {
    RegisterEntityClass<QVPlayer>();
    RegisterEntityClass<QVPlayers>();
    RegisterEntityClass<QVBackpack>();
    RegisterEntityClass<QVStarterPack>();
    RegisterEntityClass<QVStarterPlayers>();
    RegisterEntityClass<QVStarterCamera>();
    RegisterEntityClass<QVTeam>();
    RegisterEntityClass<QVTeamChild>();
    RegisterEntityClass<QVBody>();
    RegisterEntityClass<QVBodyPosition>();
    RegisterEntityClass<QVBodyForward>();
    RegisterEntityClass<QVBodyVelocity>();
    RegisterEntityClass<QVBodyAngularVelocity>();
}

void ConnectPlayers() {
    RegisterVoiceHandlers();
    ScriptHostHooks::Get().belongsToLocalPlayer = BelongsToLocalPlayer;
    // Nothing here keeps the connections made to the signals, so they can't be undone from this
    // code, and a second call would connect the same handlers again. The hooks that are assigned
    // would only be overwritten.
    QVGameSettingComponent::MaxNumApplied().Connect(SetMaxPlayers).Detach();
    QVCameraComponent::Followed().Connect(HandleTheFirstPerson).Detach();
    RoomHooks::Get().robotCommand.Connect(DoRobotCmd).Detach();
    ConnectAvatarsToPlayers();
}

void ConnectAvatarsToPlayers() {
    AvatarHooks::Get().playerGiven = TakePlayersAccount;
    AvatarHooks::Get().playerDied = OnPlayerDied;
    AvatarHooks::Get().hasPlayer = [](const QVAvatar& avatar) { return QVPlayer::Of(avatar) != nullptr; };
    AvatarHooks::Get().playerHasCharacter = [](int32_t guid, int32_t owner) {
        // An unknown GUID and a player without a character both give false.
        const auto* player = CoreFunction::GetQVEntityByGuid<QVPlayer>(guid, owner);
        return player && player->GetCharacter();
    };
}

void BindPlayersScripts(ScriptApi& api) {
    BindPlayers(api);
}

/// The events that players and teams raise to scripts.
void DeclarePlayerEvents() {
    // The argument text has to agree with what the raising code passes. For example, QVPlayers
    // raises kPlayerEnteredRoom with its own GUID and the account, hence "Players, account".
    static constexpr EventMeaning kEvents[] = {
        {kPlayerJoinedTeam, "AddTeamCallBack", true, "player, team, account", "a player joined a team"},
        {kPlayerLeftTeam, "RemoveTeamCallBack", true, "player, team, account", "a player left a team"},
        {kPlayerIdled, "Idled", true, "player, seconds", "a player has sent no input for that long past two minutes"},
        {kControlTypeChanged, "Lua_Event_ControlTypeChanged", false, "starter player, account",
         "the way a player steers changed"},
        {kTeamPlayerAdded, "Lua_EVENT_TEAM_PlayerAdded", false, "team, account", "a player joined a team"},
        {kTeamPlayerRemoved, "Lua_EVENT_TEAM_PlayerRemoved", false, "team, account", "a player left a team"},
        {kPlayerLeftRoom, "Lua_Event_PlayerLeaveGame", true, "Players, account", "a player left the room"},
        {kPlayerEnteredRoom, "Lua_Event_PlayerAdded", true, "Players, account", "a player entered the room"},
    };
    DeclareEvents(kEvents);
}

Module PlayersModule() {
    // C++ requires designated initialisers in the order in which Module declares its fields, so a
    // new entry can't go just anywhere.
    return {.classes = RegisterPlayerClasses,
            .events = DeclarePlayerEvents,
            .connect = ConnectPlayers,
            .scripts = BindPlayersScripts};
}

}  // namespace qv
