#pragma once

#include <map>
#include <string>

#include "engine/tasks/task.h"
#include "net/protocol/records/result_codes.h"

namespace qv {

/// The saved data of the players in the running game: per account a JSON object of texts and a number to rank by.
///
/// A change answers `EC_REQ_DATASTORE_OK`, `EC_GAME_PLAYER_NOT_EXIST` or `EC_REQ_FREQUENCY_TOO_FAST`.
class PlayerStore {
public:
    static constexpr int kChangesPerMinute = 60;
    /// Scripts may still save for a player who has just left.
    static constexpr double kSecondsKeptAfterLeaving = 30;

    /// `data` that is not a JSON object counts as an empty one.
    void OnPlayerEnterGame(const std::string& account, const std::string& data, uint64_t rank);
    void OnPlayerLeaveGame(const std::string& account);

    /// Leaves a key that is already there as it is. The result also goes to the script event, if one is named.
    proto::RESP AddStoreData(const std::string& player, const std::string& key, const std::string& value,
                             const std::string& eventName);
    proto::RESP UpdateStoreData(const std::string& player, const std::string& key, const std::string& value);
    proto::RESP RemoveStoreData(const std::string& player, const std::string& key);
    proto::RESP UpdateRankParam(const std::string& player, uint64_t rank);
    /// 0 for a player without a record.
    uint64_t GetPlayerRankParam(const std::string& player) const;

    /// Writes to the map's local store in a local game and in the editor, and does nothing elsewhere.
    static void SendSavePlayerDataToDB(const std::string& account, const std::string& data, uint64_t rank);

protected:
    void ClearPlayers();

private:
    struct Player {
        std::string data;
        uint64_t rank = 0;
        double minuteStart = 0;
        int changesThisMinute = 0;
        RunningTask removal;
    };

    /// Applies `edit` to the player's record, if the player may change it now, and saves the record.
    proto::RESP Change(const std::string& account, const std::function<void(Player&)>& edit);

    std::map<std::string, Player> players_;
    TaskScope removals_;
};

}  // namespace qv
