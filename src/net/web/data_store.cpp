/*
 * Posts the requests of a game's scripts to the data store and turns the answers into script
 * events. The request methods differ in route, record and the member of the answer they pick, and
 * all go through `Send`, which fills in the game, applies the limits and counts the request until
 * its response is handled. `Reset` has to clear the tasks and those counts together. Answers from
 * the room service do not pass through `Send` and become events directly.
 */
#include "net/web/data_store.h"

#include <fmt/format.h>

#include "core/helpers/language_utils.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "engine/scene/frame_loop.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/game_data.h"
#include "net/web/web_hooks.h"
#include "net/web/web_request.h"

namespace qv {

using namespace proto;

namespace {

constexpr int32_t kRequestFailedText = 110363;
/// What a game may have on its way to the store at once. A script that asks for more is answered `GDE_Error` at
/// once, so that a runaway loop cannot pile its values up in memory or keep the server from quitting.
constexpr int kMostRequestsUnderWay = 256;
// 16 << 20 is 16,777,216 bytes. Only request bodies count towards it, not addresses or answers.
constexpr size_t kMostBytesUnderWay = 16 << 20;

}  // namespace

DataStore& DataStore::Singleton() {
    static DataStore store;
    // Subscribed once, on the first call, and kept for the life of the process. The lambda needs
    // no capture because `store` is static.
    static const Subscription resetting = FrameLoop::Resetting().Connect([] { store.Reset(); });
    return store;
}

// `Send` appends a route such as "data/set" as it stands, with no leading slash, so the configured
// address has to bring its own separator.
std::string DataStore::BaseUrl() {
    return CoreFunction::IsStudioOrLocalClientApp() ? AppConst().GatewayUrl : AppConst().QVDataStoreUrl;
}

GameDataType DataStore::DataType() {
    return CoreFunction::IsStudioAppType() ? GameDataType::GDT_Pc : GameDataType::GDT_App;
}

// The stopped requests no longer run the callbacks that would count them down, so both counts are
// cleared here. Left alone, they would use up part of the limits for good.
void DataStore::Reset() {
    requests_.StopAll();
    requestsUnderWay_ = 0;
    bytesUnderWay_ = 0;
    ClearPlayers();
}

// `request` is a copy because the game and data type are filled in here. `Answer` is deduced from
// the member pointers in `values`; a caller that passes none has to name it, as `DataStoreSet`
// does.
template <class Answer, class Request, class... Values>
void DataStore::Send(const char* route, Request request, const std::string& eventParam, Values Answer::*... values) {
    request.gameGuid = WebHooks::Get().currentGame().gameId;
    request.gameDataType = DataType();
    if (request.gameGuid == 0) {
        // A local game has no store to ask, and its script hears so rather than waiting for an answer that never
        // comes. Anywhere else the game is one that is not published, whose requests go nowhere.
        if (CoreFunction::IsLocalClientAppType()) {
            WebHooks::QueueScriptEvent(eventParam, {ToWebValue(GameDataErrorCode::GDE_Error)});
        }
        return;
    }
    // The proof is a ready query string. When it is empty, the "?" is left out as well.
    const std::string proof = WebHooks::Get().dataStoreProof();
    HttpRequest post =
        HttpRequest::Post(BaseUrl() + route + (proof.empty() ? "" : "?" + proof), ProtoTool::GetPacket(request));
    // Taken before `post` is moved from, and kept so that the callback subtracts exactly what was
    // added.
    const size_t size = post.body.size();
    // With 255 requests under way one more is accepted, with 256 it is refused. A body that brings
    // the total to exactly 16,777,216 bytes still fits.
    if (requestsUnderWay_ >= kMostRequestsUnderWay || bytesUnderWay_ + size > kMostBytesUnderWay) {
        WebHooks::PrintScriptError(
            fmt::format("The data store already has {} requests of {} bytes under way: {} of "
                        "{} bytes is refused",
                        requestsUnderWay_, bytesUnderWay_, route, size));
        WebHooks::QueueScriptEvent(eventParam, {ToWebValue(GameDataErrorCode::GDE_Error)});
        return;
    }
    ++requestsUnderWay_;
    bytesUnderWay_ += size;
    // `=` copies the text of `eventParam`, the size and the member pointers, since the caller's
    // string may be gone when the response arrives.
    SendWebRequest(requests_, std::move(post), [=, this](HttpResponse& response) {
        // Counted down before the branches, so that failures free their share too, and before the
        // event, so that a request made while it is handled finds the room.
        --requestsUnderWay_;
        bytesUnderWay_ -= size;
        // This is what the script gets if the request fails or the body cannot be read as an
        // `Answer`.
        WebScriptEvent event{WebScriptEvent::Delivery::Call, eventParam, {ToWebValue(GameDataErrorCode::GDE_Error)}};
        if (!response.IsOk()) {
            WebHooks::PrintScriptError(LanguageUtils::GetLanguage(kRequestFailedText));
            event.delivery = WebScriptEvent::Delivery::Process;
        } else if (const auto answer = ProtoTool::TryGetStruct<Answer>(response.body)) {
            // After an increment the arguments are `errCode` and `nVal`; after a set, `errCode`
            // alone. The value goes along whatever the code says.
            event.arguments = {ToWebValue(answer->errCode), ToWebValue((*answer).*values)...};
        }
        WebHooks::Get().scriptEvent.EmitGuarded(event);
    });
}

void DataStore::DataStoreSet(const std::string& value, const std::string& eventParam) {
    Send<D2C_Resp_SetGameData>("data/set", C2D_Req_SetGameData{.gameData = value}, eventParam);
}

void DataStore::DataStoreGet(const std::string& key, const std::string& eventParam) {
    Send("data/get", C2D_Req_GetGameData_New{.strKey = key}, eventParam, &D2C_Resp_GetGameData_New::gameData);
}

void DataStore::DataStoreRemove(const std::string& key, const std::string& eventParam) {
    Send("data/remove", C2D_Req_RemoveGameData{.strKey = key}, eventParam, &D2C_Resp_RemoveGameData::gameData);
}

// First half of an update: the script gets the old value here and hands it back with the new one
// through `DataStoreUpdate`.
void DataStore::DataStoreUpdateRequestOldValue(const std::string& key, const std::string& eventParam) {
    Send("data/getForUpdate", C2D_Req_GetGameDataForUpdate{.strKey = key}, eventParam,
         &D2C_Resp_GetGameDataForUpdate::gameData);
}

void DataStore::DataStoreUpdate(const std::string& updateData, const std::string& eventParam) {
    Send("data/update", C2D_Req_UpdateGameData_New{.updateData = updateData}, eventParam,
         &D2C_Resp_UpdateGameData_New::gameData);
}

void DataStore::DataStoreIncrement(const std::string& key, int32_t value, const std::string& eventParam) {
    Send("data/inc", C2D_Req_IncGameData{.strKey = key, .nDelta = value}, eventParam, &D2C_Resp_IncGameData::nVal);
}

void DataStore::RankDataStoreSet(const std::string& key, int32_t value, const std::string& eventParam) {
    Send<D2C_Resp_SetRankGameData>("data/rank/set", C2D_Req_SetRankGameData{.strKey = key, .intValue = value},
                                   eventParam);
}

void DataStore::RankDataStoreGet(const std::string& key, const std::string& eventParam) {
    Send("data/rank/get", C2D_Req_GetRankGameData_New{.strKey = key}, eventParam,
         &D2C_Resp_GetRankGameData_New::intValue);
}

void DataStore::RankDataStoreRemove(const std::string& key, const std::string& eventParam) {
    Send("data/rank/remove", C2D_Req_RemoveRankGameData{.strKey = key}, eventParam,
         &D2C_Resp_RemoveRankGameData::intValue);
}

void DataStore::RankDataStoreUpdateRequestOldValue(const std::string& key, const std::string& eventParam) {
    Send("data/rank/getForUpdate", C2D_Req_GetRankGameDataForUpdate{.strKey = key}, eventParam,
         &D2C_Resp_GetRankGameDataForUpdate::intValue);
}

// The old value travels beside the new one in fields of its own, where `DataStoreUpdate` takes
// both packed in one text.
void DataStore::RankDataStoreUpdate(const std::string& key, int32_t oldValue, int32_t newValue,
                                    const std::string& eventParam) {
    const C2D_Req_UpdateRankGameData_New request{.strKey = key, .oldValue = oldValue, .newValue = newValue};
    Send("data/rank/update", request, eventParam, &D2C_Resp_UpdateRankGameData_New::intValue);
}

// Uses the same records as `DataStoreIncrement`, so the route alone tells the service that a rank
// value is meant.
void DataStore::RankDataStoreIncrement(const std::string& key, int32_t value, const std::string& eventParam) {
    Send("data/rank/inc", C2D_Req_IncGameData{.strKey = key, .nDelta = value}, eventParam, &D2C_Resp_IncGameData::nVal);
}

void DataStore::RankDataStoreGetRank(const std::string& serviceKey, bool isAscending, int32_t num, int32_t minValue,
                                     int32_t maxValue, const std::string& eventParam) {
    const C2D_Req_GetDataRank request{
        .count = num, .minValue = minValue, .maxValue = maxValue, .isAscending = isAscending, .strKey = serviceKey};
    // The whole list reaches the script as one argument after the result code.
    Send("data/rank/rankData", request, eventParam, &D2C_Resp_GetDataRank::RankDataList);
}

// The key is the only argument. No result code precedes it, unlike the answers that come through
// `Send`.
void DataStore::FindDataStore(const std::string& key, const std::string& eventParam) {
    WebHooks::QueueScriptEvent(eventParam, {key});
}

void DataStore::FindRankDataStore(const std::string& key, const std::string& eventParam) {
    FindDataStore(key, eventParam);
}

void DataStore::Set_MSG_R2P_GameRankData(const Match2R_Resp_GetGameDataRank& answer) {
    const bool ok = answer.errCode == Match2R_Resp_GetGameDataRank::GameDataErrorCode::Ok;
    WebHooks::QueueScriptEvent(answer.EventParam, {ok ? ToWebValue(answer.RankDataList) : std::string()});
}

void DataStore::Set_MSG_R2P_MyGameRankData(const Match2R_Resp_GetGameDataRank& answer) {
    Set_MSG_R2P_GameRankData(answer);
}

// `retVal` is passed on as the text it already is, whereas the rank list has to go through
// `ToWebValue` first.
void DataStore::Set_MSG_R2P_StoreValueData(const R2P_GetAccountData& answer) {
    const bool ok = answer.errCode == R2P_GetAccountData::RetEnum::Ok;
    WebHooks::QueueScriptEvent(answer.EventParam, {ok ? answer.retVal : std::string()});
}

}  // namespace qv
