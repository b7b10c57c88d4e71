/*
 * Gives scripts their functions, methods and events for players, characters and teams. The helper
 * functions take GUIDs and the owner that names a world, and look the entities up again at each
 * call; when one is not found, commands do nothing and lookups of a single entity give kNone.
 * ByPlayer and ByCharacter turn functions that take a reference into that form. BindPlayerObjects
 * offers some of the same actions on player objects, and BindPlayers puts all the groups on one
 * ScriptApi.
 */
#include "characters/players/players.h"
#include "characters/avatar/avatar.h"
#include "characters/avatar/avatar_events.h"
#include "characters/avatar/commands/move_commands.h"
#include "characters/players/player.h"
#include "characters/players/script_functions/script_functions.h"
#include "characters/players/teams/team.h"
#include "characters/players/teams/team_child.h"
#include "core/object_model/entity_manager.h"
#include "core/object_model/hierarchy/root_obj_service.h"
#include "core/runtime/app_service.h"
#include "core/runtime/game_services.h"
#include "core/scene_format/enums/avatar_enums.h"
#include "scripting/api/entity_actions.h"
#include "scripting/api/script_api.h"

namespace qv {
namespace {

using namespace ScriptApiHelper;

QVPlayer* FindPlayer(int32_t guid, int32_t owner) {
    return CoreFunction::GetQVEntityByGuid<QVPlayer>(guid, owner);
}

/// A function of a player found by GUID, as a function of GUID, arguments and world.
template <class... Arguments>
auto ByPlayer(void (*function)(QVPlayer&, Arguments...)) {
    // The owner comes last, after the function's own arguments, so PlayerMove is called with guid,
    // dir, originInput, autoTurn, owner. A pack may stand before the last parameter here because
    // its types are already known from the function pointer and are not deduced from the call.
    return [function](int32_t guid, Arguments... arguments, int32_t owner) {
        if (QVPlayer* player = FindPlayer(guid, owner)) function(*player, arguments...);
    };
}

/// The same with the player's avatar, which must be one.
template <class... Arguments>
auto ByCharacter(void (*function)(QVAvatar&, Arguments...)) {
    return [function](int32_t guid, Arguments... arguments, int32_t owner) {
        const QVPlayer* player = FindPlayer(guid, owner);
        // The character is asked for at each call, so the function acts on the avatar that the
        // player has now. A player without one is passed over like an unknown GUID.
        if (QVAvatar* avatar = player ? player->GetCharacter() : nullptr) function(*avatar, arguments...);
    };
}

// What counts as appearance. A new class of clothing that passes IsA for none of these must be
// added, or ClearAvatarAppearance will leave it on the avatar.
constexpr int16_t kClothing[] = {QVShoesIndex,      QVShirtIndex,    QVPantsIndex,
                                 QVBodyColorsIndex, QVBodySizeIndex, QVAccessoryIndex};

void ClearAvatarAppearance(QVAvatar& avatar) {
    for (QVEntity* descendant : avatar.GetDescendants()) {
        const bool isClothing = std::ranges::any_of(kClothing, [&](int16_t index) { return descendant->IsA(index); });
        if (isClothing) Destroy(*descendant);
    }
}

// Written out instead of wrapped by ByPlayer, because the second GUID has to be looked up in the
// same world too. If it finds no avatar, the player gets the default character.
void LoadCharacter(int32_t guid, int32_t avatarGuid, int32_t owner) {
    if (QVPlayer* player = FindPlayer(guid, owner)) {
        player->LoadCharacter(CoreFunction::GetQVEntityByGuid<QVAvatar>(avatarGuid, owner));
    }
}

void PlayerJump(QVAvatar& avatar) {
    CoreFunction::Jump(avatar);
}

void PlayerMove(QVAvatar& avatar, Vector2 dir, Vector2 originInput, bool autoTurn) {
    // Script arithmetic can yield NaN or infinity, for instance by dividing zero by zero. One such
    // component discards the whole vector: (NaN, 1) becomes Vector2{}, not (0, 1). Each of the two
    // vectors is judged by itself.
    const auto finite = [](Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y) ? v : Vector2{}; };
    CoreFunction::Move(avatar.GetGuid(), finite(dir), finite(originInput), autoTurn, avatar.owner);
}

/// Ends the avatar's input movement; a walk along a path goes on.
void BreakClientAutoLogic(QVAvatar& avatar) {
    // The same call as PlayerMove makes, with both vectors empty and autoTurn on.
    CoreFunction::Move(avatar.GetGuid(), {}, {}, true, avatar.owner);
}

void RemoveAvatar(QVAvatar& avatar) {
    Destroy(avatar);
}

void BindPlayerCommands(lua::TableBinder helper) {
    // The texts list the arguments as a script passes them, so guid and owner appear even where
    // the C++ function takes only an avatar; the wrapper uses them up.
    helper.Function("ClearAvatarAppearance", ByCharacter(&ClearAvatarAppearance), "guid, owner: of the player's avatar")
        .Function("LoadCharacter", &LoadCharacter, "guid, avatarGuid, owner: a copy of that avatar, or the default")
        .Function("PlayerJump", ByCharacter(&PlayerJump), "guid, owner")
        .Function("PlayerMove", ByCharacter(&PlayerMove), "guid, dir, originInput, autoTurn, owner")
        .Function("BreakClientAutoLogicByPlayer", ByCharacter(&BreakClientAutoLogic),
                  "guid, owner: stops its input movement, not a walk along a path")
        .Function("RemoveAvatar", ByCharacter(&RemoveAvatar), "guid, owner");
}

QVPlayers* FindPlayers(int32_t guid, int32_t owner) {
    return CoreFunction::GetQVEntityByGuid<QVPlayers>(guid, owner);
}

std::optional<lua::SharedList<int32_t>> GetPlayersForLua(int32_t guid, int32_t owner) {
    const QVPlayers* players = FindPlayers(guid, owner);
    // Nil means that there is no such Players root; a root without players gives an empty list. As
    // the next call refills the list, a script that wants to keep the GUIDs has to copy them.
    if (!players) return std::nullopt;
    std::vector<int32_t> guids;
    for (const QVPlayer* player : players->GetPlayers()) guids.push_back(player->GetGuid());
    return lua::SharedList<int32_t>{"players", std::move(guids)};
}

int32_t GetPlayerByAccount(int32_t guid, const std::string& account, int32_t owner) {
    const QVPlayers* players = FindPlayers(guid, owner);
    // Two different misses meet here: without the root the answer is kNone at once, while an
    // unknown account reaches GuidOf as null.
    return players ? GuidOf(players->GetPlayerByAccount(account)) : kNone;
}

int32_t GetPlayerByPlayerUid(int32_t guid, int32_t uid, int32_t owner) {
    const QVPlayers* players = FindPlayers(guid, owner);
    // This scans the players, while the lookup by account goes straight to its map entry.
    return players ? GuidOf(players->GetPlayerByPlayerUid(uid)) : kNone;
}

int32_t GetLocalPlayer(int32_t guid, int32_t owner) {
    const QVPlayers* players = FindPlayers(guid, owner);
    return players ? GuidOf(players->GetLocalPlayer()) : kNone;
}

int32_t GetPlatformAvatarGuid(int32_t owner) {
    const QVEntity* starters = RootObjService::GetRootEntityByType(FrameWorkType::StarterPlayers, owner);
    if (!starters) return kNone;
    for (QVEntity* child : starters->GetChildren()) {
        // Looks at direct children only and compares the exact class index, so an avatar deeper in
        // the tree, or one of another avatar class, is not found. The first match wins.
        if (child->Info.ClassNameIndex() == QVPlatformAvatarIndex) return child->GetGuid();
    }
    return kNone;
}

// getMainPlayerIdForLua is the one function here without an owner: it reads an instance shared by
// the whole process, not a world.
void BindPlayerQueries(lua::TableBinder helper) {
    helper
        .Function("GetPlayersForLua", &GetPlayersForLua,
                  "playersGuid, owner: in the order of their arrival; the next call refills the list")
        .Function("GetPlayerByAccountForLua", &GetPlayerByAccount, "playersGuid, account, owner")
        .Function("GetPlayerByPlayerUidForLua", &GetPlayerByPlayerUid, "playersGuid, playerUid, owner")
        .Function("GetLocalPlayerForLua", &GetLocalPlayer, "playersGuid, owner")
        .Function("getMainPlayerIdForLua", [] { return QVGameMainPlayerService::sharedInstance().PlayerId; })
        .Function("GetPlatformAvatarGuidForLua", &GetPlatformAvatarGuid, "owner");
}

QVTeamChild* FindTeamChild(int32_t guid, int32_t owner) {
    return CoreFunction::GetQVEntityByGuid<QVTeamChild>(guid, owner);
}

/// A team of the world's Team root, by its id.
QVTeamChild* TeamById(int32_t id, int32_t owner) {
    // QVTeam keys its teams by GUID, so the id is the GUID of a team that was registered through
    // AddTeamChild.
    const QVTeam* teams = QVTeam::Of(owner);
    return teams ? teams->GetTeamChildById(id) : nullptr;
}

void JoinTeam(int32_t guid, int32_t teamId, int32_t owner) {
    QVPlayer* player = FindPlayer(guid, owner);
    // The team is looked up only if there is a player, so a team that is not null also proves that
    // the player can be dereferenced below.
    QVTeamChild* team = player ? TeamById(teamId, owner) : nullptr;
    if (team) team->AddPlayer(*player);
}

void LeaveTeam(QVPlayer& player) {
    // The world is taken from the player itself, which lets this one function serve both the
    // helper table and the player's own method. If the player's Team names no registered team,
    // nothing changes.
    if (QVTeamChild* team = TeamById(player.Player.Team(), player.owner)) team->RemovePlayer(player);
}

// Taking the member function as a template argument gives adding and removing the same plain
// signature, which can be bound directly. The team is found by GUID among the world's entities,
// whereas JoinTeam asks the Team root for it.
template <void (QVTeamChild::*kChange)(QVPlayer&)>
void ChangeTeamChild(int32_t guid, int32_t teamGuid, int32_t owner) {
    QVPlayer* player = FindPlayer(guid, owner);
    QVTeamChild* team = FindTeamChild(teamGuid, owner);
    if (player && team) (team->*kChange)(*player);
}

std::optional<lua::SharedList<std::string>> GetTeamPlayers(int32_t teamGuid, int32_t owner) {
    const QVTeamChild* team = FindTeamChild(teamGuid, owner);
    if (!team) return std::nullopt;
    std::vector<std::string> accounts;
    for (const QVPlayer* player : team->GetPlayers()) accounts.push_back(player->Player.Account());
    // Holds accounts, where GetPlayersForLua holds GUIDs. A team without players gives an empty
    // list, an unknown team nil.
    return lua::SharedList<std::string>{"teamPlayers", std::move(accounts)};
}

/// Nil for a Team root without teams, and empty without the root.
std::optional<std::vector<int32_t>> GetTeamGuids(int32_t owner) {
    const QVEntity* teams = RootObjService::GetRootEntityByType(FrameWorkType::Team, owner);
    if (!teams) return std::vector<int32_t>();
    std::vector<int32_t> guids;
    // Every child is taken without a test of its class, so the result follows the tree and not the
    // map that TeamById searches.
    for (const QVEntity* team : teams->GetChildren()) guids.push_back(team->GetGuid());
    return guids.empty() ? std::nullopt : std::optional(std::move(guids));
}

void BindTeams(lua::TableBinder helper) {
    helper.Function("JoinTeam", &JoinTeam, "guid, teamId, owner: into the team of that id under the Team root")
        .Function("LeaveTeam", ByPlayer(&LeaveTeam), "guid, owner")
        .Function("TeamChildAddPlayer", &ChangeTeamChild<&QVTeamChild::AddPlayer>, "guid, teamGuid, owner")
        .Function("TeamChildRemovePlayer", &ChangeTeamChild<&QVTeamChild::RemovePlayer>, "guid, teamGuid, owner")
        .Function("GetTeamPlayersForLua", &GetTeamPlayers,
                  "teamGuid, owner: the accounts in the order in which they joined; the next call refills the list")
        .Function("GetTeamGuidForLua", &GetTeamGuids, "owner: the teams under the Team root");
}

// Shared by players and StarterPlayers, so that both accept the same names for the same modes.
const NameTable kControlTypes =
    NameTable::Of<HandleMode>("Control types", "The `ControlType` of a player: how its camera follows its avatar.",
                              {
                                  {"TheFirstPerson", HandleMode::TheFirstPerson, "from the avatar's eyes"},
                                  {"TheThreePerson", HandleMode::TheThreePerson, "from behind the avatar"},
                              });

void BindPlayerObjects(ObjectBinder players) {
    using Id = QVEventType;
    // Died names its player by uid ("selfuid"), the other two events by the player itself
    // ("self"); PlayerOfUid in BindPlayers turns such a uid back into a player. LoadCharacter may
    // be called without an avatar and then loads the default.
    players.HoldsObject("Avatar")
        .Names("ControlType", kControlTypes)
        .HoldsObject("CharacterGuid")
        .HoldsObject("StartSpawn")
        .HoldsObject("Team")
        .Event("CharacterAdded", Id::Lua_Event_CharacterAdded, "self character:object", "a new avatar is its character")
        .Event("CharacterRemoving", kCharacterRemoving, "self", "its avatar is being destroyed")
        .Event("Died", Id::Lua_Event_PlayerDead, "selfuid character:object", "its avatar's health reached 0")
        .Method(
            "LoadCharacter", [](QVPlayer& player, const QVAvatar* source) { player.LoadCharacter(source); },
            lua::Defaults(std::monostate()), "[avatar]: a copy of that avatar, or the default")
        .Method(
            "JoinTeam", [](QVPlayer& player, QVTeamChild& team) { team.AddPlayer(player); }, "team")
        .Method("LeaveTeam", &LeaveTeam);
}

}  // namespace

void BindPlayers(ScriptApi& api) {
    // The object layer's signals name a player by its uid in some events.
    api.GetBinder().Table("__host", lua::Audience::Maps).Function("PlayerOfUid", [state = api.GetState()](int32_t uid) {
        // The world is read from the state at each call and not while binding, so the Players root
        // need not exist yet when BindPlayers runs.
        const QVPlayers* players = QVPlayers::Of(state->World());
        return GuidOf(players ? players->GetPlayerByPlayerUid(uid) : nullptr);
    });
    // A client's own player; the server has none.
    api.Table("World").StaticProperty("LocalPlayer", [state = api.GetState()]() -> QVEntity* {
        const QVPlayers* players = state->Type() == lua::StateType::Server ? nullptr : QVPlayers::Of(state->World());
        return players ? players->GetLocalPlayer() : nullptr;
    });
    BindPlayerObjects(api.Objects(QVPlayerIndex));
    // For example, with players 1, 2 and 3 in the room, 2 leaves and the next to come gets 2, not
    // 4.
    constexpr const char* kUid =
        "the player's number in this room: the lowest from 1 that no player there has when they come, so another "
        "visit may get another; key a player's saved data by Account";
    api.Objects(QVPlayerIndex).Describe("PlayerUid", kUid);
    api.Objects(QVAvatarIndex).Describe("PlayerUid", "the PlayerUid of the player whose character it is, -1 for none");
    api.Objects(QVTeamChildIndex)
        .Describe("StartSpawnRelation",
                  "the spawn point where a player who joins the team starts from then on; nil leaves the player's "
                  "StartSpawn as it was");
    api.Objects(QVStarterPlayersIndex).Names("ControlType", kControlTypes);
    api.Objects(QVAvatarIndex)
        .Property(
            "Player", [](const QVAvatar& avatar) { return QVPlayer::Of(avatar); },
            "the player whose character it is, or nil");
    // The three groups are given the same helper table, so a function name used in one must not be
    // used in another.
    BindPlayerCommands(api.Helper());
    BindPlayerQueries(api.Helper());
    BindTeams(api.Helper());
}

}  // namespace qv
