/*
 * Keeps team membership in two places that change together: the team's list of players, keyed by
 * account, and the GUID of the team on the player. AddPlayer first has the old team run
 * RemovePlayer, then writes the player's fields and the list, and raises the script events last.
 * Waking and sleeping enter the team in the map's team root and take it out again.
 */
#include "characters/players/teams/team_child.h"

#include "characters/players/player.h"
#include "characters/players/player_events.h"
#include "characters/players/teams/team.h"
#include "core/object_model/schema.h"
#include "core/scene_format/legacy/player_records.h"
#include "scripting/host/events/lua_cmd_service.h"
#include "world/parts/spawn/spawn.h"

namespace qv {

using namespace LuaCmdService;

QVTeamChildComponent::QVTeamChildComponent(QVEntity& entity) : QVComponent(entity, SchemaOf<QVTeamChildComponent>()) {}

void QVTeamChildComponent::Describe(Schema<QVTeamChildComponent>& s) {
    using Self = QVTeamChildComponent;
    using Old = legacy::TeamChildComponent;
    s.Component("TeamChild", TeamChildComponentIndex);
    // Key and ScriptIndex are numbered separately: this field has key 0 and script index 1, the
    // next one key 1 and script index 0.
    s.Field("InternalRalations", {Key{0}, ScriptIndex{1}}, &Self::InternalRalations)
        .ReadOnly()
        .Legacy(&Old::InternalRalations);
    s.Field("ExternalRalations", {Key{1}, ScriptIndex{0}}, &Self::ExternalRalations)
        .ReadOnly()
        .Legacy(&Old::ExternalRalations);
    s.Field("TeamColor", {Key{2}, ScriptIndex{3}}, &Self::TeamColor).Range(0, 255).Color255().Legacy(&Old::TeamColor);
    s.Field("TeamNumber", {Key{3}, ScriptIndex{4}}, &Self::TeamNumber).Range(1, 30).Legacy(&Old::TeamNumber);
    s.Field("StartSpawnRelation", {Key{4}, ScriptIndex{2}}, &Self::StartSpawnRelation)
        .Reference()
        .Legacy(&Old::StartSpawnRelation);
}

void QVTeamChild::AddPlayer(QVPlayer& player) {
    const std::string account = player.Player.Account();
    // A repeated join stops here, so scripts don't hear of it twice.
    if (players_.Contains(account)) return;
    if (auto* present = Resolve<QVTeamChild>(player.Player.Team())) {
        present->RemovePlayer(player);
        // A script that heard of that has had the last word if it removed either, or found the player a team.
        if (IsDestroyed() || player.IsDestroyed()) return;
        // The list is asked as well as the GUID, because RemovePlayer leaves the GUID alone when
        // its team doesn't list the account. Such a leftover GUID doesn't block the join.
        if (const auto* next = Resolve<QVTeamChild>(player.Player.Team()); next && next->players_.Contains(account))
            return;
    }

    player.Player.Team.Set(GetGuid());
    player.Player.TeamSideColor.Set(TeamChild.TeamColor());
    // Without a valid spawn point the player keeps the StartSpawn they had.
    if (Resolve<QVSpawn>(TeamChild.StartSpawnRelation())) player.Player.StartSpawn.Set(TeamChild.StartSpawnRelation());
    players_[account] = player;
    player.SetTeamChildObj(*this);
    ProcessLuaEvent(owner, ConcatGuid, kPlayerJoinedTeam, player.GetGuid(), player.Player.Team(), account);
    CallLuaEvent(owner, OnlyEventType, kTeamPlayerAdded, GetGuid(), account);
}

void QVTeamChild::RemovePlayer(QVPlayer& player) {
    const std::string account = player.Player.Account();
    // A player this team doesn't list keeps their Team value, which may name another team.
    if (!players_.Remove(account)) return;
    player.Player.Team.Set(0);
    ProcessLuaEvent(owner, ConcatGuid, kPlayerLeftTeam, player.GetGuid(), GetGuid(), account);
    CallLuaEvent(owner, OnlyEventType, kTeamPlayerRemoved, GetGuid(), account);
}

std::vector<QVPlayer*> QVTeamChild::GetPlayers() const {
    std::vector<QVPlayer*> players;
    for (const auto& [account, player] : players_) {
        // An entry outlives its player, so empty handles are skipped.
        if (player) players.push_back(player.Get());
    }
    return players;
}

void QVTeamChild::Awake() {
    QVEntity::Awake();
    if (QVTeam* root = QVTeam::Of(owner)) root->AddTeamChild(*this);
}

void QVTeamChild::Asleep() {
    if (QVTeam* root = QVTeam::Of(owner)) root->RemoveTeamChild(*this);
    QVEntity::Asleep();
}

bool QVTeamChild::CheckAwake(FrameWorkType oldType, FrameWorkType newType) {
    // A move from one place under Team to another wakes nothing, so the team isn't added to the
    // root twice.
    return newType == FrameWorkType::Team && oldType != FrameWorkType::Team;
}

bool QVTeamChild::CheckAsleep(FrameWorkType oldType, FrameWorkType newType) {
    return oldType == FrameWorkType::Team && newType != FrameWorkType::Team;
}

}  // namespace qv
