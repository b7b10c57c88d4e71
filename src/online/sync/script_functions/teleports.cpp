/*
 * Serves the script calls that move players to another place and that look up players or the data
 * stored for them. The networked functions branch on `owner`: on a client they send a message, and
 * the server's handler of that message calls the same function again with SERVER_OWNER. There the
 * request goes out to the data store or the room service, and for lookups and deletions a callback
 * raises the script event on the server and sends the answer on. Teleports differ: their data must
 * be stored first, and the scene change follows from that callback.
 */
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

#include "core/runtime/game_services.h"
#include "core/runtime/log_service.h"
#include "engine/base/text.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/game_data.h"
#include "net/protocol/records/match.h"
#include "net/protocol/records/result_codes.h"
#include "net/room/input_msg_system.h"
#include "net/room/messages/teleport_messages.h"
#include "net/room/output_msg_system.h"
#include "net/room/player_mgr.h"
#include "online/sync/script_functions/script_functions.h"
#include "online/sync/server/physic_network_service_helper.h"
#include "online/sync/server/server_state.h"
#include "online/sync/teleport/teleport_helper.h"
#include "scripting/api/script_api.h"
#include "scripting/host/events/lua_cmd_service.h"

namespace qv {
namespace {

using Accounts = std::vector<std::string>;

/// The answer goes to every player when the call came from no client.
constexpr int32_t kNoClient = -1;

TeleportHelper& Teleports() {
    return TeleportHelper::Instance();
}

/// Posts the record to the data store's route; `then` gets the answer, unless what came back is none. A room of no
/// game has no data there, and asks nothing.
template <class Reply>
void AskDataStore(std::string_view route, const auto& request, auto then) {
    if (request.gameGuid == 0) {
        return LogService::LogWarning("No {0}: the room belongs to no game", route);
    }
    const ServerConfigSetting& config = PhysicNetworkServiceHelper::Singleton().config;
    const std::string url = config.Keyed(TeleportHelper::GetDataStoreServerInfoUrl() + std::string(route));
    // The callback owns `then`, and the functions passed in copy what they use, because the
    // callers' reference parameters may be gone when the answer comes.
    Teleports().wwwPostReqest(url, ProtoTool::GetPacket(request), [then = std::move(then)](ByteView body) {
        // A body that does not decode as Reply ends here, so neither an event nor a message
        // follows.
        if (const auto answer = ProtoTool::TryGetStruct<Reply>(body)) then(*answer);
    });
}

void Raise(const std::string& eventName, const auto&... values) {
    LuaCmdService::ProcessLuaEvent(SERVER_OWNER, LuaCmdService::OnlyEventType, eventName, values...);
}

/// Stores the data for every traveller under this game, and then sends them on their way.
void TeleportFromServer(const std::string& placeId, const Accounts& accounts, const std::string& data,
                        const std::string& leader, uint64_t roomId) {
    // Without data the whole move ends here, not just the storing, because ChangeScene is reached
    // only through the store's answer.
    if (data.empty()) return;
    const proto::C2D_Req_SetTeleportData request{
        .accountId = accounts, .gameGuid = ServerState::Instance().GameId, .strData = data};
    AskDataStore<proto::D2C_Resp_SetTeleportData>("playing/setTeleportData", request, [=](const auto& answer) {
        // With any other code ChangeScene is not called, so nobody is sent off without the data
        // that was to go along.
        if (answer.errCode == proto::GameDataErrorCode::GDE_Ok) {
            Teleports().ChangeScene(placeId, accounts, leader, roomId);
        }
    });
}

// Runs on both sides: a client checks before it sends, and the server checks again when a handler
// calls Teleport or TeleportTo. With accounts {"a", "b"} the leader "b" passes and "c" is refused;
// an empty list refuses every leader.
bool HasLeader(const Accounts& accounts, const std::string& leader) {
    if (std::ranges::find(accounts, leader) != accounts.end()) return true;
    LogService::LogError("LeaderPlayerId not contain PlayerIdList");
    return false;
}

void Teleport(const std::string& placeId, const Accounts& accounts, const std::string& data, bool isPrivate,
              const std::string& leader, int32_t owner) {
    if (!HasLeader(accounts, leader)) return;
    // The 0 asks for no particular room, the same value that TeleportTo falls back to. An owner
    // that is neither the server nor the client passes both tests and does nothing.
    if (owner == SERVER_OWNER) return TeleportFromServer(placeId, accounts, data, leader, 0);
    if (owner == CLIENT_OWNER)
        OutputMsgSystem::SendToServer(CS_TeleportMsg{placeId, accounts, data, isPrivate, leader});
}

/// A room id that is not a number is any room.
void TeleportTo(const std::string& placeId, const std::string& roomId, const Accounts& accounts,
                const std::string& data, bool isPrivate, const std::string& leader, int32_t owner) {
    if (!HasLeader(accounts, leader)) return;
    if (owner == SERVER_OWNER) {
        // "42" becomes room 42, while "lobby" yields no number and becomes 0, so the move goes
        // ahead without a fixed room instead of failing.
        return TeleportFromServer(placeId, accounts, data, leader, ParseNumber<uint64_t>(roomId).value_or(0));
    }
    if (owner == CLIENT_OWNER) {
        // The fields are filled by position, so they follow the message's order, with the accounts
        // before the room id, and not the order of this function's parameters.
        OutputMsgSystem::SendToServer(CS_TeleportToMsg{placeId, accounts, roomId, data, isPrivate, leader});
    }
}

int32_t LocalPlayerId() {
    return QVGameMainPlayerService::sharedInstance().PlayerId;
}

// A server script leaves out the last argument of the lookups, so the binding's default,
// kNoClient, turns into kEveryPlayer here. A handler passes the sender instead: for 7, only player
// 7 gets the message.
template <class Message>
void Answer(int32_t clientPlayerId, const Message& message) {
    OutputMsgSystem::SendToPlayer(clientPlayerId == kNoClient ? kEveryPlayer : clientPlayerId, message);
}

std::string AccountOf(int32_t sender);

void GetPlayerCurrentLocation(const std::string& account, const std::string& eventName, int32_t owner,
                              int32_t clientPlayerId) {
    if (owner == CLIENT_OWNER) {
        OutputMsgSystem::SendToServer(CS_GetPlayerCurrentLocation{account, eventName, LocalPlayerId()});
    }
    // Stops the client's call too, whose request has just gone out; its answer comes back later as
    // a message from the server.
    if (owner != SERVER_OWNER) return;
    // The room service tells a player where they or a friend play, and nobody where anyone else does: the asker is
    // the player whose client asked, and the server's own scripts ask for nobody.
    const ServerConfigSetting& config = PhysicNetworkServiceHelper::Singleton().config;
    const std::string asker = clientPlayerId == kNoClient ? std::string() : AccountOf(clientPlayerId);
    // PercentEncode keeps each account inside its own query field: "a&b" goes out as "a%26b",
    // where a bare "&" would begin another parameter.
    const std::string url = config.Keyed(
        fmt::format("{}?account={}&asker={}", config.PlayingUrl, PercentEncode(account), PercentEncode(asker)));
    Teleports().WWWRequest(url, [=](ByteView body) {
        const auto answer = ProtoTool::TryGetStruct<proto::Match2C_RespUserPlay>(body);
        // A failed lookup raises no event and sends no message, unlike the two functions for
        // teleport data below, which pass the error code on. A script must not count on hearing
        // back from this one.
        if (!answer || answer->Result != proto::Code(proto::RESP::EC_SUCCESS)) return;
        Raise(eventName, std::to_string(answer->mapGuid), std::to_string(answer->roomId));
        Answer(clientPlayerId, SC_GetPlayerCurrentLocation{eventName, answer->mapGuid, answer->roomId});
    });
}

void GetTeleportData(const std::string& account, const std::string& eventName, int32_t owner, int32_t clientPlayerId) {
    if (owner == CLIENT_OWNER) {
        OutputMsgSystem::SendToServer(CS_GetTeleportData{account, eventName, LocalPlayerId()});
    }
    if (owner != SERVER_OWNER) return;
    // The account and this room's game form the key, the same pair under which TeleportFromServer
    // stores the data. A server that runs another game therefore asks under another key.
    const proto::C2D_Req_GetTeleportData request{.accountId = account, .gameGuid = ServerState::Instance().GameId};
    AskDataStore<proto::D2C_Resp_GetTeleportData>("playing/getTeleportData", request, [=](const auto& answer) {
        // The code is passed on whether or not the store found the data, so a script has to look
        // at it before it uses the text.
        const auto errCode = static_cast<int32_t>(answer.errCode);
        Raise(eventName, errCode, answer.strData);
        Answer(clientPlayerId, SC_GetTeleportData{eventName, errCode, answer.strData});
    });
}

void DelTeleportData(const std::string& account, const std::string& eventName, int32_t owner, int32_t clientPlayerId) {
    if (owner == CLIENT_OWNER) {
        OutputMsgSystem::SendToServer(CS_DeleteTeleportData{account, eventName, LocalPlayerId()});
    }
    if (owner != SERVER_OWNER) return;
    const proto::C2D_Req_DelTeleportData request{.accountId = account, .gameGuid = ServerState::Instance().GameId};
    AskDataStore<proto::D2C_Resp_DelTeleportData>("playing/delTeleportData", request, [=](const auto& answer) {
        const auto errCode = static_cast<int32_t>(answer.errCode);
        Raise(eventName, errCode);
        Answer(clientPlayerId, SC_DeleteTeleportData{eventName, errCode});
    });
}

/// The account of the connection that a message came from; empty for a sender without a player.
std::string AccountOf(int32_t sender) {
    const Player* player = PlayerMgr::FindByUid(sender);
    return player ? player->Account : std::string();
}

/// Whether the client named its own account, which is the only one that it may act for.
template <RoomMessage Message>
bool IsOwnAccount(int32_t sender, const std::optional<std::string>& account) {
    const std::string own = AccountOf(sender);
    // A sender without a player has an empty account, which the first test refuses, so a message
    // that names an empty account cannot match it. An absent optional never equals a string, so a
    // true result also means that `account` holds a value; the handlers below rely on that when
    // they dereference the field without a check.
    if (!own.empty() && account == own) return true;
    LogService::LogWarning("Refused message {0} of player {1}: it names another account",
                           static_cast<int>(Message::kKind), sender);
    return false;
}

/// A request's fields, tab-separated, for the log; a list of accounts joined by commas.
std::string RequestText(std::initializer_list<std::string> fields) {
    return fmt::format("{}", fmt::join(fields, "\t"));
}

std::string AccountsText(const OptionalList<std::string>& accounts) {
    return fmt::format("{}", fmt::join(accounts.value_or(Accounts()), ","));
}

}  // namespace

void BindTeleports(ScriptApi& api) {
    using lua::Defaults;
    api.Helper()
        .Function("Teleport", &Teleport,
                  "placeId, accounts, teleportData, isPrivate, leaderAccount, owner: the leader must be among them")
        .Function("TeleportTo", &TeleportTo,
                  "placeId, roomId, accounts, teleportData, isPrivate, leaderAccount, owner: into that room")
        .Function(
            "GetPlayerCurrentLocation", &GetPlayerCurrentLocation, Defaults(kNoClient),
            "account, eventName, owner: raises the event with the map and the room, if the account plays and is the "
            "asking player or a friend of theirs")
        .Function("GetTeleportData", &GetTeleportData, Defaults(kNoClient),
                  "account, eventName, owner: raises the event with the error code and the data for this game")
        .Function("DelTeleportData", &DelTeleportData, Defaults(kNoClient),
                  "account, eventName, owner: raises the event with the error code")
        .Function(
            "SetTemporaryData",
            [](const std::string& name, std::string data) { Teleports().SetTemporaryData(name, std::move(data)); },
            "name, data: kept by this process from one game to the next")
        .Function(
            "GetTemporaryData", [](const std::string& name) { return Teleports().GetTemporaryData(name); },
            "name: \"\" for none");
}

void RegisterTeleportRequests() {
    // A client acts only for itself: the leader of a move and the owner of the data must be its own account, and the
    // answer goes back to its connection, whatever player the message names.
    CmdProcessSystems::On<CS_TeleportMsg>([](const CS_TeleportMsg& move, int32_t sender) {
        LogService::Log("CmdProcessSsytem:MsgTypeC2S_Teleport");
        // Logged before the account check, so a refused request leaves its fields in the log as
        // well.
        LogService::Log(
            "MsgTypeC2S_Teleport Result: \t{0}",
            RequestText({move.placeId.value_or(""), AccountsText(move.playerIdList), move.teleportData.value_or(""),
                         std::string(BoolText(move.isPrivate)), move.leaderPlayerId.value_or("")}));
        if (!IsOwnAccount<CS_TeleportMsg>(sender, move.leaderPlayerId)) return;
        // Absent fields are passed on as empty values. Without a list of accounts HasLeader
        // refuses the move, since the leader cannot be found in an empty list.
        Teleport(move.placeId.value_or(""), move.playerIdList.value_or(Accounts()), move.teleportData.value_or(""),
                 move.isPrivate, *move.leaderPlayerId, SERVER_OWNER);
    });
    CmdProcessSystems::On<CS_TeleportToMsg>([](const CS_TeleportToMsg& move, int32_t sender) {
        LogService::Log("MsgTypeC2S_TeleportTo\t{0}",
                        RequestText({move.placeId.value_or(""), AccountsText(move.playerIdList),
                                     move.roomId.value_or(""), move.teleportData.value_or(""),
                                     std::string(BoolText(move.isPrivate)), move.leaderPlayerId.value_or("")}));
        if (!IsOwnAccount<CS_TeleportToMsg>(sender, move.leaderPlayerId)) return;
        TeleportTo(move.placeId.value_or(""), move.roomId.value_or(""), move.playerIdList.value_or(Accounts()),
                   move.teleportData.value_or(""), move.isPrivate, *move.leaderPlayerId, SERVER_OWNER);
    });
    CmdProcessSystems::On<CS_GetPlayerCurrentLocation>([](const CS_GetPlayerCurrentLocation& ask, int32_t sender) {
        LogService::Log("MsgTypeC2S_GetPlayerCurrentLocation\t{0}",
                        RequestText({ask.Account.value_or(""), ask.eventParam.value_or(""), std::to_string(sender)}));
        // The account is not compared with the sender's own, because a player may ask about a
        // friend. The sender's id goes along instead, GetPlayerCurrentLocation turns it into the
        // asker's account, and the room service decides by that.
        GetPlayerCurrentLocation(ask.Account.value_or(""), ask.eventParam.value_or(""), SERVER_OWNER, sender);
    });
    CmdProcessSystems::On<CS_GetTeleportData>([](const CS_GetTeleportData& ask, int32_t sender) {
        LogService::Log("MsgTypeC2S_GetTeleportData\t{0}",
                        RequestText({ask.playerId.value_or(""), ask.eventName.value_or(""), std::to_string(sender)}));
        if (!IsOwnAccount<CS_GetTeleportData>(sender, ask.playerId)) return;
        GetTeleportData(*ask.playerId, ask.eventName.value_or(""), SERVER_OWNER, sender);
    });
    CmdProcessSystems::On<CS_DeleteTeleportData>([](const CS_DeleteTeleportData& ask, int32_t sender) {
        LogService::Log("MsgTypeC2S_DeleteTeleportData\t{0}",
                        RequestText({ask.account.value_or(""), ask.eventName.value_or(""), std::to_string(sender)}));
        if (!IsOwnAccount<CS_DeleteTeleportData>(sender, ask.account)) return;
        DelTeleportData(*ask.account, ask.eventName.value_or(""), SERVER_OWNER, sender);
    });
}

}  // namespace qv
