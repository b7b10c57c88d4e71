/*
 * Drives the data store as a script would and compares each answer, which arrives later as an
 * event, with the text that Next() returns, such as "set(0)". A backend run by the fixture holds
 * the shared data, and the tests change the application type and the game id to change who is
 * asking. The last two tests leave the backend aside and check the files in which local games and
 * the editor keep their data.
 */
#include "net/web/data_store.h"

#include "net/protocol/records/game_data.h"
#include "net/web/market_exchange.h"
#include "net/web/store_local.h"
#include "web_test.h"

namespace qv {
namespace {

using proto::RESP;

/// The store as the room server of a room of game 7 or 8 uses it, and as ann's editor, who wrote game 7.
class DataStoreTest : public test::WebTest {
protected:
    // Publishes games 7 and 8 and opens a room for each; `rooms` maps the game id to the room id
    // that the proof below has to name.
    DataStoreTest() {
        App().AppType = ApplicationType::Server;
        AppConst().QVDataStoreUrl = backend.Url();
        for (const uint64_t gameId : {7, 8}) {
            const backend::MapEntry map = backend.Publish({.mapId = gameId, .gameId = gameId, .author = "ann"}, {});
            rooms[gameId] = backend.rooms.Open(map);
        }
        // Runs when a proof is asked for, not here, so it follows the application type and game id
        // that a test sets later. A room server proves itself with its key and room, the editor
        // with ann's account, and other types get an empty proof.
        WebHooks::Get().dataStoreProof = [this] {
            if (App().AppType == ApplicationType::Studio) return std::string("account=ann&token=ann-token");
            if (App().AppType != ApplicationType::Server) return std::string();
            return fmt::format("key={}&room={}", backend.roomServerKey, rooms[game.gameId]);
        };
    }

    DataStore& store = DataStore::Singleton();
    std::map<uint64_t, uint64_t> rooms;
};

TEST_F(DataStoreTest, KeepsValuesAndRefusesAnUpdateFromAStaleRead) {
    store.DataStoreGet("coins", "got");
    // The first number is the status: 1 says that the key has no value yet, and the value is
    // empty.
    EXPECT_EQ(Next(), "got(1, )");
    store.DataStoreSet(R"({"key": "coins", "value": 5})", "set");
    EXPECT_EQ(Next(), "set(0)");
    store.DataStoreUpdateRequestOldValue("coins", "old");
    EXPECT_EQ(Next(), "old(0, 5)");
    store.DataStoreIncrement("coins", -7, "added");
    EXPECT_EQ(Next(), "added(0, -2)");
    // The stored value is -2 by now, so the expected 5 is stale. In the answer the first -2 is the
    // status, the second the value that is stored.
    store.DataStoreUpdate(R"({"key": "coins", "oldValue": 5, "value": 6})", "updated");
    EXPECT_EQ(Next(), "updated(-2, -2)");
    store.DataStoreUpdate(R"({"key": "coins", "oldValue": -2, "value": [1]})", "updated");
    EXPECT_EQ(Next(), "updated(0, [1])");
    // A list cannot be incremented. The removal below returns [1], so the failed call left the
    // value alone.
    store.DataStoreIncrement("coins", 1, "added");
    EXPECT_EQ(Next(), "added(-4, 0)");
    store.DataStoreRemove("coins", "removed");
    EXPECT_EQ(Next(), "removed(0, [1])");
    store.DataStoreGet(std::string(129, 'k'), "got");
    EXPECT_EQ(Next(), "got(-3, )");
    // Balanced brackets 100,000 deep have to come back as a status; a parser that recursed without
    // a limit could run out of stack.
    store.DataStoreSet(std::string(100'000, '[') + std::string(100'000, ']'), "set");
    EXPECT_EQ(Next(), "set(-5)");
}

TEST_F(DataStoreTest, RanksTheEntriesOfOneList) {
    // The part before the slash names the list. "laps2" begins with "laps" but is a list of its
    // own, so its 7 must not appear below.
    for (const auto& [key, score] : {std::pair{"laps/a", 3}, {"laps/b", 9}, {"laps/c", 5}, {"laps2/d", 7}}) {
        store.RankDataStoreSet(key, score, "set");
        EXPECT_EQ(Next(), "set(0)");
    }
    // 9 + INT32_MAX does not fit in 32 bits, so the call fails.
    store.RankDataStoreIncrement("laps/b", INT32_MAX, "added");
    EXPECT_EQ(Next(), "added(-1, 0)");
    store.RankDataStoreUpdate("laps/a", 3, 6, "updated");
    EXPECT_EQ(Next(), "updated(0, 6)");

    // Asks for one entry, highest first, with a score from 0 to 8. That leaves out b with 9, so a
    // with 6 comes before c with 5, and its rank is 1 among the entries in range.
    store.RankDataStoreGetRank("laps", /*isAscending=*/false, 1, 0, 8, "top");
    ASSERT_EQ(Next(), "top(0, list of 1)");
    const auto first = std::get<std::vector<proto::DynamicRecord>>(lastArguments[1])[0];
    EXPECT_EQ(std::get<std::string>(first.Get("Key3")), "a");
    EXPECT_EQ(std::get<int64_t>(first.Get("RankIndex")), 1);
}

TEST_F(DataStoreTest, TheRoomServicesRanksAndValuesReachTheEventsTheyNameOrAnEmptyTextAfterAnError) {
    using Ranking = proto::Match2R_Resp_GetGameDataRank;
    using Value = proto::R2P_GetAccountData;
    Ranking ranks{.RankDataList = {{.RankIndex = 1, .ParamValue = 40, .Account = "ann"}}, .EventParam = "ranks"};
    DataStore::Set_MSG_R2P_GameRankData(ranks);
    ASSERT_EQ(Next(), "ranks(list of 1)");
    EXPECT_EQ(std::get<std::string>(std::get<std::vector<proto::DynamicRecord>>(lastArguments[0])[0].Get("Account")),
              "ann");
    ranks.EventParam = "mine";
    DataStore::Set_MSG_R2P_MyGameRankData(ranks);
    EXPECT_EQ(Next(), "mine(list of 1)");
    // The list still has its record, but the error wins and the event gets an empty text.
    ranks.errCode = Ranking::GameDataErrorCode::Error;
    DataStore::Set_MSG_R2P_MyGameRankData(ranks);
    EXPECT_EQ(Next(), "mine()");
    ASSERT_EQ(lastArguments.size(), 1u) << "one empty text, not no value";
    EXPECT_EQ(std::get<std::string>(lastArguments[0]), "");

    DataStore::Set_MSG_R2P_StoreValueData(Value{.retVal = "12", .EventParam = "value"});
    EXPECT_EQ(Next(), "value(12)");
    DataStore::Set_MSG_R2P_StoreValueData(Value{.errCode = Value::RetEnum::Error, .retVal = "12", .EventParam = "x"});
    EXPECT_EQ(Next(), "x()");
}

TEST_F(DataStoreTest, GamesAndTheEditorEachHaveTheirOwnData) {
    // Counts one visit as whoever the application currently is, so the number in the answer shows
    // whose data was reached.
    const auto count = [&] {
        store.DataStoreIncrement("visits", 1, "n");
        return Next();
    };
    EXPECT_EQ(count(), "n(0, 1)");
    App().AppType = ApplicationType::Studio;
    AppConst().GatewayUrl = backend.Url();
    EXPECT_EQ(count(), "n(0, 1)");
    // A clear that the backend refuses is not reported done; the next, answered after it, is.
    MarketExchange& shop = MarketExchange::Singleton();
    shop.ClearPcAllTestDataStoreAndMarketExchangeData("ann", "not-ann-token");
    // Waits until the refused request has reached the backend, so that it is dealt with ahead of
    // the accepted one.
    ASSERT_TRUE(test::StepUntil([&] { return backend.server.Received("data/clear").size() == 1; }));
    shop.ClearPcAllTestDataStoreAndMarketExchangeData("ann", "ann-token");
    const auto reported = [&] {
        size_t times = 0;
        for (size_t at = 0; (at = console.Text().find("清理完成", at)) != std::string::npos; ++at) ++times;
        return times;
    };
    ASSERT_TRUE(test::StepUntil([&] { return reported() > 0; }));
    // The editor's count starts again at 1 after the clear. By now another round trip has passed,
    // and a single report shows that the refused clear reported nothing.
    EXPECT_EQ(count(), "n(0, 1)");
    EXPECT_EQ(reported(), 1u);

    App().AppType = ApplicationType::Server;
    AppConst().GatewayUrl.clear();
    // Clearing the editor's data left the game's own count at 1, so this visit is the second.
    EXPECT_EQ(count(), "n(0, 2)");
    game.gameId = 0;
    // Without a game id nothing is sent: the backend has seen five increments, one for each
    // count() so far.
    store.DataStoreIncrement("visits", 1, "unpublished");
    game.gameId = 8;
    EXPECT_EQ(count(), "n(0, 1)");
    EXPECT_EQ(backend.server.Received("data/inc").size(), 5u);

    // A local game has no store, and says so.
    App().AppType = ApplicationType::Client;
    App().IsLocalMode = true;
    game.gameId = 0;
    store.DataStoreGet("visits", "local");
    EXPECT_EQ(Next(), "local(-1)");
    App().IsLocalMode = false;
    game.gameId = 8;

    // A player's client, which shows nothing, neither reads nor changes a game's data.
    App().AppType = ApplicationType::Client;
    AppConst().GatewayUrl = backend.Url();
    store.DataStoreIncrement("visits", 1, "n");
    EXPECT_EQ(Next(), "n(-1)");
    App().AppType = ApplicationType::Server;
    // Game 8 stood at 1 before the client's attempt, so 2 shows that the attempt changed nothing.
    EXPECT_EQ(count(), "n(0, 2)");
}

TEST_F(DataStoreTest, AFailedRequestAnswersMinusOneAndAResetLosesNoWrite) {
    // Covers both an HTTP error and a successful reply whose body is not valid UTF-8.
    for (const backend::Reply& reply : {backend::Reply{500}, backend::Reply{.body = "\xFF"}}) {
        backend.server.Override("data/get", reply);
        store.DataStoreGet("k", "got");
        EXPECT_EQ(Next(), "got(-1)");
    }
    // After the reset the write must still reach the backend, but its event must not fire: the
    // next event is "got", not "never".
    store.DataStoreSet(R"({"key": "k", "value": true})", "never");
    store.Reset();
    ASSERT_TRUE(test::StepUntil([&] { return !backend.server.Received("data/set").empty(); }));
    store.DataStoreGet("k", "got");
    EXPECT_EQ(Next(), "got(0, true)");
}

TEST_F(DataStoreTest, AScriptThatAsksForTooMuchAtOnceIsToldAndNothingIsHeld) {
    // 15 values of a little more than 1 MiB fill what may be under way, and 241 small requests what is left.
    const std::string large = R"({"key": "k", "value": ")" + std::string(1 << 20, 'v') + "\"}";
    // Nothing is stepped between these calls, so they all add to what is under way at once.
    for (int each = 0; each < 20; ++each) store.DataStoreSet(large, "large");
    for (int each = 0; each < 300; ++each) store.DataStoreIncrement("n", 1, "small");
    std::map<std::string, int> answers;
    for (int each = 0; each < 320; ++each) {
        const std::string answer = Next();
        // Successful increments each return a different total, so they are gathered under one key.
        ++answers[answer.starts_with("small(0") ? "small(0, …)" : answer];
    }
    // The requests let through are 15 + 241 = 256. The refused large ones take up no room, or
    // fewer small ones would pass.
    EXPECT_THAT(answers, testing::ElementsAre(std::pair{"large(-1)", 5}, std::pair{"large(0)", 15},
                                              std::pair{"small(-1)", 59}, std::pair{"small(0, …)", 241}));
    EXPECT_THAT(console.Text(), testing::HasSubstr("The data store already has 256 requests"));
    EXPECT_EQ(backend.server.Received("data/set").size() + backend.server.Received("data/inc").size(), 256u);
    // Once the answers are in, the script may ask again.
    store.DataStoreIncrement("n", 1, "again");
    // The total is 241 + 1, so the refused increments were not carried out later either.
    EXPECT_EQ(Next(), "again(0, 242)");
}

TEST_F(DataStoreTest, APlayersRecordIsRationedAndOutlivesThemBriefly) {
    EXPECT_EQ(store.UpdateStoreData("ann", "k", "v"), RESP::EC_GAME_PLAYER_NOT_EXIST);
    store.OnPlayerEnterGame("ann", "", 4);
    store.OnPlayerEnterGame("bob", "", 9);
    for (int change = 0; change < DataStore::kChangesPerMinute; ++change) {
        ASSERT_EQ(store.UpdateStoreData("ann", "k", "v"), RESP::EC_REQ_DATASTORE_OK);
    }
    // A removal draws on the same allowance as the updates before it.
    EXPECT_EQ(store.RemoveStoreData("ann", "k"), RESP::EC_REQ_FREQUENCY_TOO_FAST);
    Clock::Advance(60);
    EXPECT_EQ(store.RemoveStoreData("ann", "k"), RESP::EC_REQ_DATASTORE_OK);

    store.OnPlayerLeaveGame("ann");
    store.OnPlayerLeaveGame("bob");
    test::StepSeconds(29);
    EXPECT_EQ(store.GetPlayerRankParam("ann"), 4u);
    // Bob comes back 29 seconds after leaving, which must cancel the removal of his record. At 31
    // seconds ann's is gone and reads as 0, while his is kept.
    store.OnPlayerEnterGame("bob", "", 9);
    test::StepSeconds(2);
    EXPECT_EQ(store.GetPlayerRankParam("ann"), 0u);
    EXPECT_EQ(store.GetPlayerRankParam("bob"), 9u);
}

TEST_F(DataStoreTest, ALocalGameSavesEachAccountToTheMapsFile) {
    App().AppType = ApplicationType::Client;
    DataStore::SendSavePlayerDataToDB("ann", "{}", 1);
    EXPECT_FALSE(StoreLocal::IsExistMapGuidFile("3")) << "debug mode saves nothing";

    App().IsDebugMode = false;
    game.storeSign = "signed";
    // The largest 64-bit value shows that the rank parameter goes through the file without losing
    // digits, as it would in a double.
    store.OnPlayerEnterGame("ann", R"({"level":"1"})", UINT64_MAX);
    // Adding a value also saves the record, since no explicit save for ann follows.
    store.AddStoreData("ann", "hat", "red", "");
    // Bob's record goes into the same file and must not replace ann's.
    DataStore::SendSavePlayerDataToDB("bob", "{}", 1);
    const auto saved = StoreLocal::GetStoreLocalInfo("3").value();
    EXPECT_EQ(saved.storeLocalData, R"({"level":"1","hat":"red"})");
    EXPECT_EQ(saved.storeLocalSign, "signed");
    EXPECT_EQ(saved.storeLocalRankParam, UINT64_MAX);

    StoreLocal::DeleteStoreLocalInfo("3");
    EXPECT_FALSE(StoreLocal::GetStoreLocalInfo("3"));
    // Reads and deletions concern the current user's entry, so bob's survives the deletion of
    // ann's. The file goes with the last entry.
    AppConst().UserId = "bob";
    EXPECT_TRUE(StoreLocal::GetStoreLocalInfo("3"));
    StoreLocal::DeleteStoreLocalInfo("3");
    EXPECT_FALSE(StoreLocal::IsExistMapGuidFile("3"));
    EXPECT_FALSE(StoreLocal::SaveStoreLocalInfo("../3", "ann", {}));
}

// Unpublished maps all have map id 0 in the editor: their test plays must not share one file.
TEST_F(DataStoreTest, TheEditorKeepsEachMapsTestDataApart) {
    App().AppType = ApplicationType::Studio;
    AppConst().UserId = "ann";
    // Replaces the whole record, so the map id falls back to its default and the name has to tell
    // the maps apart.
    game = {.mapName = "castle"};
    DataStore::SendSavePlayerDataToDB("ann", R"({"gold":"5"})", 0);
    EXPECT_EQ(StoreLocal::GetStoreLocalInfo("castle").value().storeLocalData, R"({"gold":"5"})");
    EXPECT_FALSE(StoreLocal::GetStoreLocalInfo("moat"));
    EXPECT_FALSE(StoreLocal::IsExistMapGuidFile("0"));

    App().AppType = ApplicationType::Client;
    EXPECT_FALSE(StoreLocal::IsExistMapGuidFile("castle")) << "the editor's data stays apart from games'";
    App().AppType = ApplicationType::Studio;
    // The name becomes part of a file path, so separators, parent steps, a colon and an empty name
    // are refused.
    for (const char* unsafe : {"../castle", "a/b", "..", "c:d", ""}) {
        EXPECT_FALSE(StoreLocal::SaveStoreLocalInfo(unsafe, "ann", {})) << unsafe;
    }
}

}  // namespace
}  // namespace qv
