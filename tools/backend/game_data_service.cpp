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

constexpr bool kReads = false;
constexpr bool kChanges = true;
constexpr int kMaxJsonDepth = 64;

std::string TableName(uint64_t gameId, GameDataType type) {
    return fmt::format("{}{}", gameId, type == GameDataType::GDT_Pc ? "/test" : "");
}

/// Discarded if the text is not JSON, or nests so deeply that writing it out again would exhaust the stack.
Json Parse(const std::string& text) {
    bool tooDeep = false;
    const auto watchDepth = [&](int depth, Json::parse_event_t, Json&) { return !(tooDeep |= depth > kMaxJsonDepth); };
    Json json = Json::parse(text, watchDepth, /*allow_exceptions=*/false);
    return tooDeep ? Json(Json::value_t::discarded) : json;
}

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
    if (!write.contains("key") || !write["key"].is_string() || !write.contains("value")) {
        return GDE_Unmarshal_Error;
    }
    return CheckKey(write["key"]);
}

/// An answer with the value under `key` in its member `field`.
template <class Answer, class T>
Answer LookUp(const std::map<std::string, T>& table, const std::string& key, T Answer::*field) {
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
        const Answer answer = LookUp(table, asked.strKey, field);
        table.erase(asked.strKey);
        return answer;
    };
}

D2C_Resp_IncGameData Increment(int32_t value, int32_t delta) {
    const int64_t sum = int64_t{value} + delta;
    return std::in_range<int32_t>(sum) ? D2C_Resp_IncGameData{GDE_Ok, value + delta} : D2C_Resp_IncGameData{GDE_Error};
}

D2C_Resp_GetDataRank Rank(const C2D_Req_GetDataRank& asked, const std::map<std::string, int32_t>& scores) {
    D2C_Resp_GetDataRank answer{.gameGuid = asked.gameGuid, .RankParam = asked.RankParam};
    auto& list = answer.RankDataList;
    const std::string prefix = asked.strKey + "/";
    const bool unbounded = asked.minValue == 0 && asked.maxValue == 0;
    for (auto each = scores.lower_bound(prefix); each != scores.end() && each->first.starts_with(prefix); ++each) {
        if (unbounded || (each->second >= asked.minValue && each->second <= asked.maxValue)) {
            list.push_back({.IntValue = each->second, .Key3 = each->first.substr(prefix.size())});
        }
    }
    std::ranges::stable_sort(list, [&](const auto& a, const auto& b) {
        return asked.isAscending ? a.IntValue < b.IntValue : a.IntValue > b.IntValue;
    });
    if (asked.count > 0 && asked.count < std::ssize(list)) {
        list.resize(asked.count);
    }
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

template <class Asked, class Table, class Answerer>
void GameDataService::OnTable(const char* route, std::map<std::string, Table>& games, bool changes, Answerer answerer) {
    server_.On(route, [this, &games, changes, answerer](const Request& request) {
        const auto asked = ProtoTool::GetStruct<Asked>(AsBytes(request.body));
        if (!rights_.Admits(request, asked.gameGuid, asked.gameDataType)) return Reply{Reply::kForbidden};
        Table& table = games[TableName(asked.gameGuid, asked.gameDataType)];
        using Answer = decltype(answerer(asked, table));
        if constexpr (requires { asked.strKey; }) {
            if (const GameDataErrorCode problem = CheckKey(asked.strKey); problem != GDE_Ok) {
                return Reply::Of(Answer{problem});
            }
        }
        const Answer answer = answerer(asked, table);
        if (changes && answer.errCode == GDE_Ok) {
            Save();
        }
        return Reply::Of(answer);
    });
}

GameDataService::GameDataService(Server& server, std::filesystem::path file, const DataStoreRights& rights)
    : server_(server), rights_(rights), file_(std::move(file)) {
    Load();
    ServeValues();
    ServeScores();
    ServeTeleportData();
}

void GameDataService::ClearTestData(uint64_t gameId) {
    const auto lock = server_.Lock();
    values_.erase(TableName(gameId, GameDataType::GDT_Pc));
    scores_.erase(TableName(gameId, GameDataType::GDT_Pc));
    Save();
}

void GameDataService::ServeValues() {
    OnTable<C2D_Req_GetGameData_New>("data/get", values_, kReads, Getter(&D2C_Resp_GetGameData_New::gameData));
    OnTable<C2D_Req_GetGameDataForUpdate>("data/getForUpdate", values_, kReads,
                                          Getter(&D2C_Resp_GetGameDataForUpdate::gameData));
    OnTable<C2D_Req_RemoveGameData>("data/remove", values_, kChanges, Remover(&D2C_Resp_RemoveGameData::gameData));
    OnTable<C2D_Req_SetGameData>("data/set", values_, kChanges, [](const auto& asked, Values& values) {
        const Json write = Parse(asked.gameData);
        const D2C_Resp_SetGameData answer{CheckWrite(write)};
        if (answer.errCode == GDE_Ok) {
            values[write["key"]] = write["value"].dump();
        }
        return answer;
    });
    OnTable<C2D_Req_UpdateGameData_New>("data/update", values_, kChanges, [](const auto& asked, Values& values) {
        using Answer = D2C_Resp_UpdateGameData_New;
        const Json write = Parse(asked.updateData);
        if (const GameDataErrorCode problem = CheckWrite(write); problem != GDE_Ok) {
            return Answer{problem};
        }
        const std::string key = write["key"];
        const std::string stored = values.contains(key) ? values[key] : "null";
        if (Parse(stored) != write.value("oldValue", Json())) {
            return Answer{.errCode = GDE_Dirty, .gameData = stored};
        }
        return Answer{.gameData = values[key] = write["value"].dump()};
    });
    OnTable<C2D_Req_IncGameData>("data/inc", values_, kChanges, [](const auto& asked, Values& values) {
        const Json stored = values.contains(asked.strKey) ? Parse(values[asked.strKey]) : Json(0);
        const bool isCounter = stored.is_number_integer() && stored >= INT32_MIN && stored <= INT32_MAX;
        const auto answer = isCounter ? Increment(stored, asked.nDelta) : D2C_Resp_IncGameData{GDE_Unmarshal_Error};
        if (answer.errCode == GDE_Ok) {
            values[asked.strKey] = std::to_string(answer.nVal);
        }
        return answer;
    });
}

void GameDataService::ServeScores() {
    OnTable<C2D_Req_GetRankGameData_New>("data/rank/get", scores_, kReads,
                                         Getter(&D2C_Resp_GetRankGameData_New::intValue));
    OnTable<C2D_Req_GetRankGameDataForUpdate>("data/rank/getForUpdate", scores_, kReads,
                                              Getter(&D2C_Resp_GetRankGameDataForUpdate::intValue));
    OnTable<C2D_Req_RemoveRankGameData>("data/rank/remove", scores_, kChanges,
                                        Remover(&D2C_Resp_RemoveRankGameData::intValue));
    OnTable<C2D_Req_GetDataRank>("data/rank/rankData", scores_, kReads, Rank);
    OnTable<C2D_Req_SetRankGameData>("data/rank/set", scores_, kChanges, [](const auto& asked, Scores& scores) {
        scores[asked.strKey] = asked.intValue;
        return D2C_Resp_SetRankGameData{};
    });
    OnTable<C2D_Req_UpdateRankGameData_New>(
        "data/rank/update", scores_, kChanges, [](const auto& asked, Scores& scores) {
            using Answer = D2C_Resp_UpdateRankGameData_New;
            const int32_t stored = LookUp(scores, asked.strKey, &Answer::intValue).intValue;
            if (stored != asked.oldValue) {
                return Answer{.errCode = GDE_Dirty, .intValue = stored};
            }
            return Answer{.intValue = scores[asked.strKey] = asked.newValue};
        });
    OnTable<C2D_Req_IncGameData>("data/rank/inc", scores_, kChanges, [](const auto& asked, Scores& scores) {
        const auto answer = Increment(scores[asked.strKey], asked.nDelta);
        if (answer.errCode == GDE_Ok) {
            scores[asked.strKey] = answer.nVal;
        }
        return answer;
    });
}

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
    if (file_.empty()) {
        return;
    }
    // A run of the older form that was killed while it saved left its unfinished copy beside the store.
    RemoveAbandonedWrites(file_.parent_path().empty() ? "." : file_.parent_path());
    const std::optional<std::string> older = ReadTextFile(file_);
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
            std::filesystem::remove(aside);
            db_ = std::make_unique<Database>(aside);
            Save();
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
}

void GameDataService::Save() const {
    if (!db_) {
        return;
    }
    // The whole store in one transaction: it is small, and a change is either all there or not at all.
    db_->InTransaction([&] {
        CreateTables(*db_);
        db_->Run("DELETE FROM game_values");
        db_->Run("DELETE FROM game_scores");
        for (const auto& [game, values] : values_) {
            for (const auto& [key, value] : values) {
                db_->Run("INSERT INTO game_values (game, key, value) VALUES (?, ?, ?)", {game, key, value});
            }
        }
        for (const auto& [game, scores] : scores_) {
            for (const auto& [key, score] : scores) {
                db_->Run("INSERT INTO game_scores (game, key, score) VALUES (?, ?, ?)", {game, key, int64_t{score}});
            }
        }
    });
}

}  // namespace qv::backend
