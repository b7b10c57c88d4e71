/*
 * Keeps each game's values and scores in memory, answers the data routes from there and, when a
 * file is given, copies changes to an SQLite database. A request on these tables goes through
 * OnTable, which checks the rights under the server's lock, then takes the store's own lock, runs
 * the handler and writes the changed row. Handlers touch only the table in memory and name the key
 * they changed. CheckRoom holds values to the limits, using byte counts that Load and Write keep
 * up to date. Teleport data takes another path and stays in memory.
 */
#include "backend/game_data_service.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "backend/caller_proof.h"
#include "engine/io/files.h"

namespace qv::backend {
namespace {

using namespace proto;
using Json = nlohmann::json;
using enum GameDataErrorCode;

constexpr int kMaxJsonDepth = 64;
/// Of a written record, what its key, its old value and their punctuation may take beside the value.
constexpr size_t kRecordBeyondValue = 2048;

/// The answer of a handler that changes its table, with the key that it changed.
template <class Answer>
struct Change {
    Answer answer;
    std::string key;
};

// Game 7 gives "7", and with GDT_Pc "7/test". The same name keys the maps and the database rows,
// so changing its form would cut stored data off from its game.
std::string TableName(uint64_t gameId, GameDataType type) {
    return fmt::format("{}{}", gameId, type == GameDataType::GDT_Pc ? "/test" : "");
}

/// Discarded if the text is not JSON, or nests so deeply that writing it out again would exhaust the stack.
Json Parse(const std::string& text) {
    bool tooDeep = false;
    const auto watchDepth = [&](int depth, Json::parse_event_t, Json&) { return !(tooDeep |= depth > kMaxJsonDepth); };
    Json json = Json::parse(text, watchDepth, /*allow_exceptions=*/false);
    // The library turns a document dropped by its callback into null, which would pass for valid
    // JSON, so the flag decides the result.
    return tooDeep ? Json(Json::value_t::discarded) : json;
}

// The length is counted in bytes, not characters. An empty key gives GDE_Error, as does one that
// is not UTF-8, which dump reports by throwing type_error.
GameDataErrorCode CheckKey(const std::string& key) {
    if (key.size() > Code(GameDataKeyLen::GDKL_Len)) {
        return GDE_Key_Too_Long;
    }
    try {
        // Keys are saved as JSON, which takes nothing but UTF-8.
        static_cast<void>(Json(key).dump());
        return key.empty() ? GDE_Error : GDE_Ok;
    } catch (const Json::type_error&) {
        return GDE_Error;
    }
}

/// Checks that `write` is an object with a usable "key" and a "value".
GameDataErrorCode CheckWrite(const Json& write) {
    if (write.is_discarded()) {
        return GDE_ParseJson_Error;
    }
    // contains is false for JSON that is not an object, so an array or a bare number ends here
    // too. It has to come before each index, because operator[] on a const object needs the key to
    // exist.
    if (!write.contains("key") || !write["key"].is_string() || !write.contains("value")) {
        return GDE_Unmarshal_Error;
    }
    return CheckKey(write["key"]);
}

/// An answer with the value under `key` in its member `field`.
template <class Answer, class T>
Answer LookUp(const std::map<std::string, T>& table, const std::string& key, T Answer::*field) {
    // A missing key leaves the field at its default beside GDE_Query_Empty, and data/rank/update
    // relies on that default as the score of a key not yet stored.
    Answer answer{.errCode = GDE_Query_Empty};
    if (const auto found = table.find(key); found != table.end()) {
        answer.errCode = GDE_Ok;
        answer.*field = found->second;
    }
    return answer;
}

template <class Answer, class T>
auto Getter(T Answer::*field) {
    return [field](const auto& asked, const auto& table) { return LookUp(table, asked.strKey, field); };
}

template <class Answer, class T>
auto Remover(T Answer::*field) {
    return [field](const auto& asked, auto& table) {
        // Looked up before the erase so that the answer carries the removed value. A missing key
        // gives GDE_Query_Empty, and OnTable then skips the write.
        const Answer answer = LookUp(table, asked.strKey, field);
        table.erase(asked.strKey);
        return Change<Answer>{answer, asked.strKey};
    };
}

// The sum is taken in 64 bits because overflow of an int32_t is undefined. 2147483647 plus 1 gives
// 2147483648, which does not fit and is refused with GDE_Error; value + delta is computed only for
// a sum that fits.
D2C_Resp_IncGameData Increment(int32_t value, int32_t delta) {
    const int64_t sum = int64_t{value} + delta;
    return std::in_range<int32_t>(sum) ? D2C_Resp_IncGameData{GDE_Ok, value + delta} : D2C_Resp_IncGameData{GDE_Error};
}

// Ranks the scores whose keys begin with strKey and a slash. With strKey "kills", the key
// "kills/ann" is listed with "ann" as Key3, while "killsteal/ann" and plain "kills" are left out.
D2C_Resp_GetDataRank Rank(const C2D_Req_GetDataRank& asked, const std::map<std::string, int32_t>& scores) {
    D2C_Resp_GetDataRank answer{.gameGuid = asked.gameGuid, .RankParam = asked.RankParam};
    auto& list = answer.RankDataList;
    const std::string prefix = asked.strKey + "/";
    // Both bounds at zero stand for no filter. Otherwise both ends are included: 10 to 20 keeps a
    // score of 10 and one of 20.
    const bool unbounded = asked.minValue == 0 && asked.maxValue == 0;
    for (auto each = scores.lower_bound(prefix); each != scores.end() && each->first.starts_with(prefix); ++each) {
        if (unbounded || (each->second >= asked.minValue && each->second <= asked.maxValue)) {
            list.push_back({.IntValue = each->second, .Key3 = each->first.substr(prefix.size())});
        }
    }
    // Stable, so equal scores stay in the order of their keys and a repeated request gives the
    // same places.
    std::ranges::stable_sort(list, [&](const auto& a, const auto& b) {
        return asked.isAscending ? a.IntValue < b.IntValue : a.IntValue > b.IntValue;
    });
    if (asked.count > 0 && asked.count < std::ssize(list)) {
        list.resize(asked.count);
    }
    // Places start at 1, and equal scores still get different ones: 30, 20, 20 become 1, 2, 3.
    for (uint32_t place = 0; auto& entry : list) {
        entry.RankIndex = ++place;
    }
    return answer;
}

/// The store's two tables, where they are not there yet.
void CreateTables(Database& db) {
    db.Run(
        "CREATE TABLE IF NOT EXISTS game_values (game TEXT, key TEXT, value TEXT NOT NULL, PRIMARY KEY (game, key))");
    db.Run(
        "CREATE TABLE IF NOT EXISTS game_scores (game TEXT, key TEXT, score INTEGER NOT NULL, PRIMARY KEY (game, "
        "key))");
}

}  // namespace

// The handler runs under mutex_ with the table by reference, so its checks and its change are one
// step to other requests on these tables. Its return type decides at compile time whether OnTable
// writes: a Change may be written, a plain answer is not.
template <class Asked, class Table, class Answerer>
void GameDataService::OnTable(const char* route, std::map<std::string, Table>& games, Answerer answerer) {
    server_.OnUnlocked(route, [this, &games, answerer](const Request& request) {
        const auto asked = ProtoTool::GetStruct<Asked>(AsBytes(request.body));
        {
            // The rights read the rooms and the maps, which are the server's.
            const auto serverLock = server_.Lock();
            if (!rights_.Admits(request, asked.gameGuid, asked.gameDataType)) return Reply{Reply::kForbidden};
        }
        // The block above has released the server's lock by now. Holding both would make a slow
        // write here hold up whoever waits for the server.
        const std::lock_guard lock(mutex_);
        const std::string game = TableName(asked.gameGuid, asked.gameDataType);
        Table& table = games[game];
        using Result = decltype(answerer(asked, table));
        constexpr bool kChanges = requires(Result result) { result.key; };
        using Answer = decltype([] {
            if constexpr (kChanges)
                return Result().answer;
            else
                return Result();
        }());
        if constexpr (requires { asked.strKey; }) {
            if (const GameDataErrorCode problem = CheckKey(asked.strKey); problem != GDE_Ok) {
                return Reply::Of(Answer{problem});
            }
        }
        if constexpr (kChanges) {
            const Change<Answer> change = answerer(asked, table);
            // A handler that refuses must leave the table as it was, since nothing is written for
            // it and the file would then disagree with memory.
            if (change.answer.errCode == GDE_Ok) {
                Write(game, change.key, table);
            }
            return Reply::Of(change.answer);
        } else {
            return Reply::Of(answerer(asked, table));
        }
    });
}

GameDataService::GameDataService(Server& server, std::filesystem::path file, const DataStoreRights& rights,
                                 GameDataLimits limits)
    : server_(server), rights_(rights), file_(std::move(file)), limits_(limits) {
    // Loaded before the routes are set up, so no request sees a half-filled table, and a damaged
    // file throws before anything is served.
    Load();
    ServeValues();
    ServeScores();
    ServeTeleportData();
}

// Only the table with the test name goes; the game's other data and its teleport data stay. The
// byte count is dropped with the values, or CheckRoom would go on charging the game for them.
void GameDataService::ClearTestData(uint64_t gameId) {
    const std::lock_guard lock(mutex_);
    const std::string game = TableName(gameId, GameDataType::GDT_Pc);
    values_.erase(game);
    valueBytes_.erase(game);
    scores_.erase(game);
    if (db_) {
        db_->InTransaction([&] {
            db_->Run("DELETE FROM game_values WHERE game = ?", {game});
            db_->Run("DELETE FROM game_scores WHERE game = ?", {game});
        });
    }
}

bool GameDataService::MayFit(const std::string& record) const {
    // A record this long holds a value too long however it is spaced, and is refused without the cost of reading it.
    return record.size() <= 2 * limits_.valueBytes + kRecordBeyondValue;
}

GameDataErrorCode GameDataService::CheckRoom(const std::string& game, const Values& values, const std::string& key,
                                             size_t valueSize) const {
    if (valueSize > limits_.valueBytes) {
        return GDE_Error;
    }
    const auto stored = values.find(key);
    const bool isNew = stored == values.end();
    const auto used = valueBytes_.find(game);
    const size_t before = used == valueBytes_.end() ? 0 : used->second;
    // A replaced entry gives back its key and old value: with 100 bytes used, a 3-byte key going
    // from 10 bytes to 20 makes 100 - 13 + 3 + 20 = 110. The subtraction relies on valueBytes_
    // counting the stored entry, so this must run before the table changes.
    const size_t freed = isNew ? 0 : key.size() + stored->second.size();
    // The key count matters for new keys alone, so a full table still takes new values for the
    // keys it has.
    if ((isNew && values.size() >= limits_.keys) || before - freed + key.size() + valueSize > limits_.bytes) {
        return GDE_Error;
    }
    return GDE_Ok;
}

void GameDataService::ServeValues() {
    OnTable<C2D_Req_GetGameData_New>("data/get", values_, Getter(&D2C_Resp_GetGameData_New::gameData));
    OnTable<C2D_Req_GetGameDataForUpdate>("data/getForUpdate", values_,
                                          Getter(&D2C_Resp_GetGameDataForUpdate::gameData));
    OnTable<C2D_Req_RemoveGameData>("data/remove", values_, Remover(&D2C_Resp_RemoveGameData::gameData));
    OnTable<C2D_Req_SetGameData>("data/set", values_, [this](const auto& asked, Values& values) {
        using Answer = D2C_Resp_SetGameData;
        if (!MayFit(asked.gameData)) {
            return Change<Answer>{{GDE_Error}};
        }
        const Json write = Parse(asked.gameData);
        if (const GameDataErrorCode problem = CheckWrite(write); problem != GDE_Ok) {
            return Change<Answer>{{problem}};
        }
        const std::string game = TableName(asked.gameGuid, asked.gameDataType);
        std::string key = write["key"];
        // Dumped again without spacing, so the limits count the compact text: "[1, 2]" is stored
        // as the 5 bytes "[1,2]".
        std::string value = write["value"].dump();
        if (const GameDataErrorCode problem = CheckRoom(game, values, key, value.size()); problem != GDE_Ok) {
            return Change<Answer>{{problem}};
        }
        values[key] = std::move(value);
        return Change<Answer>{{}, std::move(key)};
    });
    OnTable<C2D_Req_UpdateGameData_New>("data/update", values_, [this](const auto& asked, Values& values) {
        using Answer = D2C_Resp_UpdateGameData_New;
        if (!MayFit(asked.updateData)) {
            return Change<Answer>{{GDE_Error}};
        }
        const Json write = Parse(asked.updateData);
        if (const GameDataErrorCode problem = CheckWrite(write); problem != GDE_Ok) {
            return Change<Answer>{{problem}};
        }
        const std::string key = write["key"];
        // contains comes first because operator[] would insert an empty entry. A missing key reads
        // as null, so an update whose oldValue is null or absent can create it.
        const std::string stored = values.contains(key) ? values[key] : "null";
        // Compared as JSON, not as text, so spacing and the order of an object's members make no
        // difference.
        if (Parse(stored) != write.value("oldValue", Json())) {
            return Change<Answer>{{.errCode = GDE_Dirty, .gameData = stored}};
        }
        std::string value = write["value"].dump();
        const std::string game = TableName(asked.gameGuid, asked.gameDataType);
        if (const GameDataErrorCode problem = CheckRoom(game, values, key, value.size()); problem != GDE_Ok) {
            return Change<Answer>{{problem}};
        }
        return Change<Answer>{{.gameData = values[key] = std::move(value)}, key};
    });
    OnTable<C2D_Req_IncGameData>("data/inc", values_, [this](const auto& asked, Values& values) {
        using Answer = D2C_Resp_IncGameData;
        // A missing key counts from 0, so a delta of 3 stores "3". A stored 5.5, a string or an
        // object is no counter and gives GDE_Unmarshal_Error.
        const Json stored = values.contains(asked.strKey) ? Parse(values[asked.strKey]) : Json(0);
        const bool isCounter = stored.is_number_integer() && stored >= INT32_MIN && stored <= INT32_MAX;
        auto answer = isCounter ? Increment(stored, asked.nDelta) : Answer{GDE_Unmarshal_Error};
        if (answer.errCode == GDE_Ok) {
            std::string value = std::to_string(answer.nVal);
            const std::string game = TableName(asked.gameGuid, asked.gameDataType);
            // A new key or a longer number, such as 99 growing to 100, can pass the limits, so
            // room is checked before the table changes.
            answer.errCode = CheckRoom(game, values, asked.strKey, value.size());
            if (answer.errCode == GDE_Ok) {
                values[asked.strKey] = std::move(value);
            }
        }
        return Change<Answer>{answer, asked.strKey};
    });
}

void GameDataService::ServeScores() {
    OnTable<C2D_Req_GetRankGameData_New>("data/rank/get", scores_, Getter(&D2C_Resp_GetRankGameData_New::intValue));
    OnTable<C2D_Req_GetRankGameDataForUpdate>("data/rank/getForUpdate", scores_,
                                              Getter(&D2C_Resp_GetRankGameDataForUpdate::intValue));
    OnTable<C2D_Req_RemoveRankGameData>("data/rank/remove", scores_, Remover(&D2C_Resp_RemoveRankGameData::intValue));
    OnTable<C2D_Req_GetDataRank>("data/rank/rankData", scores_, Rank);
    // A ranking's new key is refused once the game has its count of them.
    const auto hasRoom = [this](const Scores& scores, const std::string& key) {
        return scores.contains(key) || scores.size() < limits_.keys;
    };
    OnTable<C2D_Req_SetRankGameData>("data/rank/set", scores_, [hasRoom](const auto& asked, Scores& scores) {
        using Answer = D2C_Resp_SetRankGameData;
        if (!hasRoom(scores, asked.strKey)) {
            return Change<Answer>{{GDE_Error}};
        }
        scores[asked.strKey] = asked.intValue;
        return Change<Answer>{{}, asked.strKey};
    });
    OnTable<C2D_Req_UpdateRankGameData_New>("data/rank/update", scores_, [hasRoom](const auto& asked, Scores& scores) {
        using Answer = D2C_Resp_UpdateRankGameData_New;
        const int32_t stored = LookUp(scores, asked.strKey, &Answer::intValue).intValue;
        if (stored != asked.oldValue) {
            return Change<Answer>{{.errCode = GDE_Dirty, .intValue = stored}};
        }
        if (!hasRoom(scores, asked.strKey)) {
            return Change<Answer>{{GDE_Error}};
        }
        return Change<Answer>{{.intValue = scores[asked.strKey] = asked.newValue}, asked.strKey};
    });
    OnTable<C2D_Req_IncGameData>("data/rank/inc", scores_, [hasRoom](const auto& asked, Scores& scores) {
        using Answer = D2C_Resp_IncGameData;
        if (!hasRoom(scores, asked.strKey)) {
            return Change<Answer>{{GDE_Error}};
        }
        const auto found = scores.find(asked.strKey);
        const auto answer = Increment(found == scores.end() ? 0 : found->second, asked.nDelta);
        if (answer.errCode == GDE_Ok) {
            scores[asked.strKey] = answer.nVal;
        }
        return Change<Answer>{answer, asked.strKey};
    });
}

// These records are kept in memory alone and are gone after a restart. They are served through
// OnRoomServerRecord with the room server's key, not through OnTable, so the game's limits and
// mutex_ play no part.
void GameDataService::ServeTeleportData() {
    OnRoomServerRecord<C2D_Req_SetTeleportData>(server_, "playing/setTeleportData", rights_.RoomServerKey(),
                                                [this](const auto& asked) {
                                                    for (const std::string& account : asked.accountId) {
                                                        teleportData_[{asked.gameGuid, account}] = asked.strData;
                                                    }
                                                    return D2C_Resp_SetTeleportData{};
                                                });
    OnRoomServerRecord<C2D_Req_GetTeleportData>(
        server_, "playing/getTeleportData", rights_.RoomServerKey(), [this](const auto& asked) {
            using Answer = D2C_Resp_GetTeleportData;
            const auto found = teleportData_.find({asked.gameGuid, asked.accountId});
            return found == teleportData_.end() ? Answer{GDE_Query_Empty} : Answer{GDE_Ok, found->second};
        });
    OnRoomServerRecord<C2D_Req_DelTeleportData>(
        server_, "playing/delTeleportData", rights_.RoomServerKey(), [this](const auto& asked) {
            return D2C_Resp_DelTeleportData{teleportData_.erase({asked.gameGuid, asked.accountId}) ? GDE_Ok
                                                                                                   : GDE_Query_Empty};
        });
}

GameDataService::~GameDataService() = default;

void GameDataService::Load() {
    // Without a file db_ stays null, which Write and ClearTestData check before they use it.
    if (file_.empty()) {
        return;
    }
    // A run of the older form that was killed while it saved left its unfinished copy beside the store.
    RemoveAbandonedWrites(file_.parent_path().empty() ? "." : file_.parent_path());
    const std::optional<std::string> older = ReadTextFile(file_);
    // A JSON store starts with a brace, while an SQLite database begins with the text "SQLite
    // format 3", so the first byte tells them apart.
    const bool isOlderForm = older && !older->empty() && older->front() == '{';
    if (isOlderForm) {
        try {
            const Json saved = Json::parse(*older);
            saved.at("values").get_to(values_);
            saved.at("scores").get_to(scores_);
        } catch (const Json::exception& error) {
            throw DecodeError(fmt::format("{}: {}", file_.string(), error.what()));
        }
    }
    try {
        if (isOlderForm) {
            // Made aside and put in its place at once, so that a kill leaves the one form or the other.
            const std::filesystem::path aside = file_.string() + ".new";
            // A kill during an earlier takeover may have left this file behind.
            std::filesystem::remove(aside);
            db_ = std::make_unique<Database>(aside);
            WriteAll();
            // Closes the database before its file is renamed.
            db_.reset();
            std::filesystem::rename(aside, file_);
        }
        db_ = std::make_unique<Database>(file_);
        db_->InTransaction([&] { CreateTables(*db_); });
        db_->Run("SELECT game, key, value FROM game_values", {},
                 [&](const SqlRow& row) { values_[row.Text(0)][row.Text(1)] = row.Text(2); });
        db_->Run("SELECT game, key, score FROM game_scores", {},
                 [&](const SqlRow& row) { scores_[row.Text(0)][row.Text(1)] = static_cast<int32_t>(row.Integer(2)); });
    } catch (const std::runtime_error& error) {
        throw DecodeError(fmt::format("{}: {}", file_.string(), error.what()));
    }
    // Gives CheckRoom its starting totals. Loading applies no limits, so a store already past them
    // can still be read.
    for (const auto& [game, values] : values_) {
        for (const auto& [key, value] : values) valueBytes_[game] += key.size() + value.size();
    }
}

void GameDataService::Write(const std::string& game, const std::string& key, const Values& values) {
    const auto found = values.find(key);
    // Counted before the row is written, as memory holds the change whatever the file does.
    size_t& used = valueBytes_[game];
    // Counted afresh over the whole game, so the total cannot drift: "a" with "12" and "bc" with
    // "null" make 3 + 6 = 9 bytes. A removed entry is already gone from the table and so drops out
    // of the sum.
    used = 0;
    for (const auto& [each, value] : values) used += each.size() + value.size();
    if (!db_) {
        return;
    }
    if (found == values.end()) {
        db_->Run("DELETE FROM game_values WHERE game = ? AND key = ?", {game, key});
    } else {
        db_->Run("INSERT OR REPLACE INTO game_values (game, key, value) VALUES (?, ?, ?)", {game, key, found->second});
    }
}

void GameDataService::Write(const std::string& game, const std::string& key, const Scores& scores) {
    if (!db_) {
        return;
    }
    if (const auto found = scores.find(key); found == scores.end()) {
        db_->Run("DELETE FROM game_scores WHERE game = ? AND key = ?", {game, key});
    } else {
        db_->Run("INSERT OR REPLACE INTO game_scores (game, key, score) VALUES (?, ?, ?)",
                 {game, key, int64_t{found->second}});
    }
}

// Needs db_ to be open; Load calls it on the file set aside. One transaction covers the tables and
// all rows, which saves a commit for each row.
void GameDataService::WriteAll() {
    db_->InTransaction([&] {
        CreateTables(*db_);
        for (const auto& [game, values] : values_) {
            for (const auto& [key, value] : values) {
                db_->Run("INSERT OR REPLACE INTO game_values (game, key, value) VALUES (?, ?, ?)", {game, key, value});
            }
        }
        for (const auto& [game, scores] : scores_) {
            for (const auto& [key, score] : scores) {
                db_->Run("INSERT OR REPLACE INTO game_scores (game, key, score) VALUES (?, ?, ?)",
                         {game, key, int64_t{score}});
            }
        }
    });
}

}  // namespace qv::backend
