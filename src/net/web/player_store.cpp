/*
 * Holds the record of each player in memory and writes it to the local store after each accepted
 * change, where the app type allows that. The add, update, remove and rank methods only describe
 * an edit; `Change` finds the player, applies the limit per minute, runs the edit and saves. A
 * record is made on entering and outlives leaving by a delay, so late changes still find it.
 */
#include "net/web/player_store.h"

#include <nlohmann/json.hpp>

#include "core/runtime/app_service.h"
#include "core/runtime/log_service.h"
#include "engine/tasks/clock.h"
#include "net/web/store_local.h"
#include "net/web/web_hooks.h"

namespace qv {
namespace {

using Json = nlohmann::ordered_json;
using proto::RESP;

constexpr double kMinute = 60;

template <class Edit>
void EditObject(std::string& text, Edit edit) {
    // Parsing without exceptions turns bad text into a value that is not an object, so an empty
    // text and "[1]" both start again as {}.
    Json object = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!object.is_object()) {
        object = Json::object();
    }
    edit(object);
    text = object.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

void PlayerStore::OnPlayerEnterGame(const std::string& account, const std::string& data, uint64_t rank) {
    Player& player = players_[account];
    // Without this, a player who leaves at second 100 and returns at 110 would lose the new record
    // at 130, when the old removal fires.
    player.removal.Stop();
    player = {.data = data, .rank = rank, .minuteStart = Clock::RealTime()};
}

void PlayerStore::OnPlayerLeaveGame(const std::string& account) {
    const auto found = players_.find(account);
    // A second leave while the removal is pending does not extend the delay.
    if (found != players_.end() && !found->second.removal.IsRunning()) {
        found->second.removal = removals_.After(kSecondsKeptAfterLeaving, [this, account] { players_.erase(account); });
    }
}

RESP PlayerStore::AddStoreData(const std::string& player, const std::string& key, const std::string& value,
                               const std::string& eventName) {
    // A key that exists still gives OK, uses up one change and saves, because `emplace` merely
    // leaves the old value in place.
    const RESP result = Change(
        player, [&](Player& record) { EditObject(record.data, [&](Json& object) { object.emplace(key, value); }); });
    if (!eventName.empty()) {
        WebHooks::QueueScriptEvent(eventName, {ToWebValue(result)});
    }
    return result;
}

RESP PlayerStore::UpdateStoreData(const std::string& player, const std::string& key, const std::string& value) {
    return Change(player, [&](Player& record) { EditObject(record.data, [&](Json& object) { object[key] = value; }); });
}

RESP PlayerStore::RemoveStoreData(const std::string& player, const std::string& key) {
    return Change(player, [&](Player& record) { EditObject(record.data, [&](Json& object) { object.erase(key); }); });
}

RESP PlayerStore::UpdateRankParam(const std::string& player, uint64_t rank) {
    return Change(player, [&](Player& record) { record.rank = rank; });
}

uint64_t PlayerStore::GetPlayerRankParam(const std::string& player) const {
    const auto found = players_.find(player);
    return found == players_.end() ? 0 : found->second.rank;
}

void PlayerStore::SendSavePlayerDataToDB(const std::string& account, const std::string& data, uint64_t rank) {
    const QVAppService& app = QVAppService::sharedInstance();
    // The editor saves in any mode, a local client only outside debug mode, and other app types
    // not at all.
    if (!app.IsStudioAppType() && (!app.IsLocalClientAppType() || app.IsDebugMode)) {
        return;
    }
    const CurrentGame game = WebHooks::Get().currentGame();
    const StoreLocal::TStoreLocalInfo info{std::to_string(Clock::UnixMilliseconds()), game.storeSign, rank, data};
    // The editor's maps are mostly unpublished, all with map id 0; each keeps its test data under its own name.
    const std::string map = app.IsStudioAppType() && !game.mapName.empty() ? game.mapName : std::to_string(game.mapId);
    if (!StoreLocal::SaveStoreLocalInfo(map, account, info)) {
        LogService::LogError("Cannot save the data of {0} for map {1}", account, map);
    }
}

void PlayerStore::ClearPlayers() {
    // A removal left running could erase the record of someone who enters the next game under the
    // same account.
    removals_.StopAll();
    players_.clear();
}

RESP PlayerStore::Change(const std::string& account, const std::function<void(Player&)>& edit) {
    const auto found = players_.find(account);
    if (found == players_.end()) {
        return RESP::EC_GAME_PLAYER_NOT_EXIST;
    }
    Player& player = found->second;
    // The minute runs from entering, or from the first change after the last one ran out. With a
    // start at second 10 and 60 changes by second 40, further ones are refused until second 70.
    if (Clock::RealTime() - player.minuteStart >= kMinute) {
        player.minuteStart = Clock::RealTime();
        player.changesThisMinute = 0;
    }
    if (player.changesThisMinute >= kChangesPerMinute) {
        return RESP::EC_REQ_FREQUENCY_TOO_FAST;
    }
    // Refused calls return before this line and do not count. Data and rank changes share the one
    // counter.
    ++player.changesThisMinute;
    edit(player);
    SendSavePlayerDataToDB(account, player.data, player.rank);
    return RESP::EC_REQ_DATASTORE_OK;
}

}  // namespace qv
