/*
 * Lets the application's Lua modules move the game between the lobby, rooms, local games and the
 * editor. The entry functions read long positional argument lists straight from the Lua stack into
 * `MatchInfo`, `LocalGame` or `ChangedGame`, then pass the filled record to `LuaCallCsharpHelper`.
 * The order of the fields in each `ReadArguments` call is therefore the script interface.
 * `PlayerSuitItem` objects are made by a script first and then passed in as one of those
 * arguments.
 */
#include "app/shell/bindings/bindings.h"

#include <optional>

#include "app/import/resource_startup.h"
#include "app/shell/lua_call_csharp_helper.h"
#include "net/protocol/dynamic_record.h"
#include "net/protocol/records/outfit.h"
#include "scripting/host/lua/binder.h"

namespace qv {
namespace {

using namespace LuaCallCsharpHelper;

/// Reads the arguments of a call, in order, into these places.
template <class... T>
void ReadArguments(lua_State* L, T&... places) {
    // Lua counts arguments from 1, hence the increment before each read. A fold over the comma
    // operator runs from left to right, so the first place gets argument 1, the second argument 2,
    // and so on. The type of each place decides how its argument is converted.
    int index = 0;
    ((places = lua::Get<T>(L, ++index)), ...);
}

// Entering a room and re-entering it take the same arguments, so the native target is a template
// parameter and both share this reader.
template <void (*kEnter)(const MatchInfo&, const std::string&)>
int EnterRoom(lua_State* L) {
    MatchInfo m;
    PlayerSuitItem outfit;
    std::string playerGuid;
    // There are 25 arguments, with the outfit at 16 and the player's GUID at 23. Adding or moving
    // a field shifts each one after it, so the calling scripts must change together with this
    // list.
    ReadArguments(L, m.serverIp, m.serverPort, m.roomId, m.isReconnect, m.matchTimeStamp, m.mapGuid, m.mapMame,
                  m.mapFileName, m.mapFileMd5, m.authorAccount, m.nickName, m.sex, m.cover, m.AccMd5, m.account, outfit,
                  m.fileServerAddr, m.forumServerAddr, m.dataServerAddr, m.matchServerAddr, m.enCdnAddr, m.cnCdnAddr,
                  playerGuid, m.sign, m.gameId);
    m.curUseSuit = outfit.SuitItem;
    m.ItemId = outfit.ItemId;
    m.ItemSubType = outfit.ItemSubType;
    m.RoleTemplate = outfit.RoleTemplate;
    kEnter(m, playerGuid);
    return 0;
}

int EnterLocalGame(lua_State* L) {
    LocalGame game;
    ReadArguments(L, game.uId, game.account, game.nickName, game.playerSuitItem, game.mapFilename, game.sceneName,
                  game.md5, game.mapGuid, game.cover, game.mapAccount);
    ChangeGameStateToLocalGameWorld(game);
    return 0;
}

int EnterOtherGame(lua_State* L) {
    // Starts from a copy of the current match, so what the script does not pass, such as the
    // account and the nickname, carries over to the new game.
    MatchInfo m = ClientNetworkService::Singleton().matchInfo;
    ChangedGame game;
    ReadArguments(L, m.serverIp, m.serverPort, m.roomId, m.matchTimeStamp, m.mapGuid, m.mapMame, m.mapFileName,
                  m.mapFileMd5, m.authorAccount, m.fileServerAddr, m.forumServerAddr, m.dataServerAddr,
                  m.matchServerAddr, m.enCdnAddr, m.cnCdnAddr, m.sign, m.gameId, game.screenType);
    // What the invitation to the new game names; a caller that knows none of it leaves it out.
    const auto named = [L](int index) { return lua::Get<std::optional<std::string>>(L, index).value_or(""); };
    // The list above ends with the screen type at argument 18, so the optional ones start at 19.
    // Nil or a missing argument becomes an empty text. A field added above would shift these four
    // indices too.
    game.mapCreateUserNickName = named(19);
    game.mapCreateUserHeadUrl = named(20);
    m.mapThumb = named(21);
    game.gameName = named(22);
    ChangeScene(m, game);
    return 0;
}

PlayerSuitItem MakeOutfit(const std::optional<proto::DynamicRecord>& suit, uint64_t itemId, uint32_t itemSubType,
                          std::string roleTemplate) {
    // A nil suit gives a null `SuitItem`, while the other three values are kept. The braces fill
    // the fields by position.
    return {suit ? suit->As<proto::SuitItem>() : nullptr, itemId, itemSubType, std::move(roleTemplate)};
}

}  // namespace

void BindGameStates(lua::Binder& binder) {
    binder.Class<PlayerSuitItem>("PlayerSuitItem", lua::Audience::Application)
        .Function("New", &MakeOutfit, "SuitItem, ItemId, ItemSubType, RoleTemplate");
    binder.Table("LuaCallCsharpHelper", lua::Audience::Application)
        .Function("ChangeGameStateToPlatform", &ChangeGameStateToPlatform)
        .Function("ChangeGameStateToGameWorld", &EnterRoom<ChangeGameStateToGameWorld>)
        .Function("ChangeGameStateToReentry", &EnterRoom<ChangeGameStateToReentry>)
        .Function("ChangeGameStateToLocalGameWorld", &EnterLocalGame)
        .Function("ChangeScene", &EnterOtherGame)
        .Function("ChangeGameStateToStudioMain", &ChangeGameStateToStudioMain)
        .Function("ChangeGameStateToStudioTestRoom", &ChangeGameStateToStudioTestRoom)
        .Function("StartDownLoadResStudio", &ResourceLocal::StartDownLoadRes);
    // The same download is also bound above as `StartDownLoadResStudio`, so a change to it reaches
    // callers of both names.
    binder.Table("ResourceLocal", lua::Audience::Application)
        .Function("StartDownLoadRes", &ResourceLocal::StartDownLoadRes);
}

}  // namespace qv
