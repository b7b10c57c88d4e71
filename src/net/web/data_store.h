#pragma once

#include <cstddef>
#include <string>

#include "net/web/player_store.h"

namespace qv {

namespace proto {
enum class GameDataType : int32_t;
struct Match2R_Resp_GetGameDataRank;
struct R2P_GetAccountData;
}  // namespace proto

/// What map scripts keep on the backend for their game. Each request is posted once, and not at all for a game that
/// is not published. Its answer goes to the script event `eventParam` as the `GameDataErrorCode` followed by the value,
/// if the request has one, or as -1 alone if no answer came.
class DataStore : public PlayerStore {
public:
    static DataStore& Singleton();

    /// The address of the data-store service, to which the routes are added.
    static std::string BaseUrl();
    /// Keeps the editor's test data apart from the published game's.
    static proto::GameDataType DataType();

    /// Forgets the players and the answers that have yet to come. Writes under way still arrive.
    void Reset();

    /// `value` is the whole record, key included.
    void DataStoreSet(const std::string& value, const std::string& eventParam);
    void DataStoreGet(const std::string& key, const std::string& eventParam);
    void DataStoreRemove(const std::string& key, const std::string& eventParam);
    void DataStoreUpdateRequestOldValue(const std::string& key, const std::string& eventParam);
    /// `updateData` names the key, the value last read and the new one.
    void DataStoreUpdate(const std::string& updateData, const std::string& eventParam);
    void DataStoreIncrement(const std::string& key, int32_t value, const std::string& eventParam);

    void RankDataStoreSet(const std::string& key, int32_t value, const std::string& eventParam);
    void RankDataStoreGet(const std::string& key, const std::string& eventParam);
    void RankDataStoreRemove(const std::string& key, const std::string& eventParam);
    void RankDataStoreUpdateRequestOldValue(const std::string& key, const std::string& eventParam);
    void RankDataStoreUpdate(const std::string& key, int32_t oldValue, int32_t newValue, const std::string& eventParam);
    void RankDataStoreIncrement(const std::string& key, int32_t value, const std::string& eventParam);
    void RankDataStoreGetRank(const std::string& serviceKey, bool isAscending, int32_t num, int32_t minValue,
                              int32_t maxValue, const std::string& eventParam);

    /// A store needs no opening: these raise the event with the key, without a request.
    static void FindDataStore(const std::string& key, const std::string& eventParam);
    static void FindRankDataStore(const std::string& key, const std::string& eventParam);

    /// Answers from the room service. The event that each names gets the value, or an empty text after an error.
    static void Set_MSG_R2P_GameRankData(const proto::Match2R_Resp_GetGameDataRank& answer);
    static void Set_MSG_R2P_MyGameRankData(const proto::Match2R_Resp_GetGameDataRank& answer);
    static void Set_MSG_R2P_StoreValueData(const proto::R2P_GetAccountData& answer);

private:
    /// `values` are the members of the answer that the script gets after the result code.
    template <class Answer, class Request, class... Values>
    void Send(const char* route, Request request, const std::string& eventParam, Values Answer::*... values);

    TaskScope requests_;
    /// The requests whose answers have yet to come, and the size of their bodies.
    int requestsUnderWay_ = 0;
    size_t bytesUnderWay_ = 0;
};

}  // namespace qv
