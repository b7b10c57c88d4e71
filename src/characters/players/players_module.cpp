#include "characters/players/players_module.h"

#include "characters/avatar/avatar.h"
#include "characters/avatar/avatar_hooks.h"
#include "characters/players/backpack.h"
#include "characters/players/first_person.h"
#include "characters/players/movers/body_movers.h"
#include "characters/players/player.h"
#include "characters/players/players.h"
#include "characters/players/robots.h"
#include "characters/players/starter/starter_camera.h"
#include "characters/players/starter/starter_players.h"
#include "characters/players/teams/team.h"
#include "characters/players/teams/team_child.h"
#include "net/room/room_hooks.h"
#include "scripting/host/script_hooks.h"
#include "world/settings/game_setting_component.h"

#include "characters/players/script_functions/script_functions.h"
#include "scripting/api/script_api.h"

namespace qv {
namespace {

bool BelongsToLocalPlayer(const QVEntity& entity) {
    if (const auto* player = entity.As<QVPlayer>()) return player->IsLocalPlayer();
    const auto* avatar = entity.As<QVAvatar>();
    return avatar && avatar->IsLocalPlayer();
}

void SetMaxPlayers(int32_t owner, int32_t maxNum) {
    if (QVPlayers* root = QVPlayers::Of(owner)) root->Players.MaxPlayers.Set(maxNum);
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
    QVGameSettingComponent::MaxNumApplied().Connect(SetMaxPlayers).Detach();
    QVCameraComponent::Followed().Connect(HandleTheFirstPerson).Detach();
    RoomHooks::Get().robotCommand.Connect(DoRobotCmd).Detach();
    AvatarHooks::Get().moveSpeedChanged.Connect(&QVPlayerStateManagerComponent::NoteMoveSpeed).Detach();
}

void BindPlayersScripts(ScriptApi& api) {
    BindPlayers(api);
}

Module PlayersModule() {
    return {.classes = RegisterPlayerClasses, .connect = ConnectPlayers, .scripts = BindPlayersScripts};
}

}  // namespace qv
