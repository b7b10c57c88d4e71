#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "backend/data_store_rights.h"
#include "backend/database.h"
#include "backend/server.h"
#include "net/protocol/records/game_data.h"

namespace qv::backend {

/// The per-game data store, its rankings and the teleport data. docs/backend.md gives the form of keys and values.
class GameDataService {
public:
    /// Keeps the data in the SQLite file `file` between runs, unless that is empty; a file of the older JSON form is
    /// taken over. Throws DecodeError if the file is damaged. A request that `rights` do not admit gets status 403.
    GameDataService(Server& server, std::filesystem::path file, const DataStoreRights& rights);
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

    /// Serves a route whose handler gets the request and the table of its game, and saves if the answer is `GDE_Ok`
    /// and the route `changes` anything.
    template <class Asked, class Table, class Answerer>
    void OnTable(const char* route, std::map<std::string, Table>& games, bool changes, Answerer answerer);

    void Load();
    void Save() const;

    Server& server_;
    const DataStoreRights& rights_;
    std::filesystem::path file_;
    std::unique_ptr<Database> db_;
    /// By "<game id>" or, for the editor's test data, "<game id>/test".
    std::map<std::string, Values> values_;
    std::map<std::string, Scores> scores_;
    std::map<std::pair<uint64_t, std::string>, std::string> teleportData_;
};

}  // namespace qv::backend
