#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "backend/data_store_rights.h"
#include "backend/database.h"
#include "backend/server.h"
#include "net/protocol/records/game_data.h"

namespace qv::backend {

/// What one game may keep in the data store. A write beyond it is refused with `GDE_Error`, and changes nothing.
struct GameDataLimits {
    /// Of one value, as JSON text.
    size_t valueBytes = 4 << 20;
    /// Of each of a game's two tables, its values and its rankings.
    size_t keys = 10'000;
    /// Of a game's values and their keys together.
    size_t bytes = 64 << 20;
};

/// The per-game data store, its rankings and the teleport data. docs/backend.md gives the form of keys and values.
class GameDataService {
public:
    /// Keeps the data in the SQLite file `file` between runs, unless that is empty; a file of the older JSON form is
    /// taken over. Throws DecodeError if the file is damaged. A request that `rights` do not admit gets status 403.
    GameDataService(Server& server, std::filesystem::path file, const DataStoreRights& rights,
                    GameDataLimits limits = {});
    ~GameDataService();

    /// Drops what the editor's test runs have stored for a game.
    void ClearTestData(uint64_t gameId);

private:
    /// The values of one game, each as JSON text.
    using Values = std::map<std::string, std::string>;
    using Scores = std::map<std::string, int32_t>;

    void ServeValues();
    void ServeScores();
    void ServeTeleportData();

    /// Serves a route whose handler gets the request and the table of its game. A handler that changes the table
    /// answers with the key that it changed, which is written if the answer is `GDE_Ok`.
    template <class Asked, class Table, class Answerer>
    void OnTable(const char* route, std::map<std::string, Table>& games, Answerer answerer);

    /// False for a written record too long to hold a value within the limit.
    bool MayFit(const std::string& record) const;
    /// Refuses a change that would take the game past its limits.
    proto::GameDataErrorCode CheckRoom(const std::string& game, const Values& values, const std::string& key,
                                       size_t valueSize) const;

    void Load();
    /// Writes the key's row as the table now holds it, or removes it.
    void Write(const std::string& game, const std::string& key, const Values& values);
    void Write(const std::string& game, const std::string& key, const Scores& scores);
    /// Writes every table, for a store taken over from the older form.
    void WriteAll();

    Server& server_;
    const DataStoreRights& rights_;
    std::filesystem::path file_;
    GameDataLimits limits_;
    /// The store's own lock, so that a long write holds up its own routes alone and none of the backend's others.
    mutable std::mutex mutex_;
    std::unique_ptr<Database> db_;
    /// By "<game id>" or, for the editor's test data, "<game id>/test".
    std::map<std::string, Values> values_;
    /// The bytes of each game's values with their keys.
    std::map<std::string, size_t> valueBytes_;
    std::map<std::string, Scores> scores_;
    std::map<std::pair<uint64_t, std::string>, std::string> teleportData_;
};

}  // namespace qv::backend
