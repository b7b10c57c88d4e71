/*
 * Runs Lua scripts against an in-process backend and checks what they can do with a game's data
 * store, its shop goods and its activity goods. A fixture publishes a game, opens a room for it
 * and points the process-wide settings and hooks at that backend. The tests then run scripts, step
 * frames until the printed answers arrive, and compare both the output and the requests that the
 * backend kept. Because the settings, hooks and service objects outlive a test, whatever a test or
 * the fixture changes in them is put back at the end.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>

#include "backend/backend.h"
#include "core/helpers/text/search.h"
#include "core/object_model/app_shared_data.h"
#include "core/runtime/app_const.h"
#include "core/runtime/app_service.h"
#include "engine/base/text.h"
#include "engine/io/files.h"
#include "engine/io/folders.h"
#include "fixtures/scripting/script_test.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/activity.h"
#include "net/protocol/records/game_goods.h"
#include "net/web/market_exchange.h"
#include "net/web/web_hooks.h"
#include "online/sync/server/physic_network_service_helper.h"
#include "online/sync/server/server_state.h"
#include "online/sync/team_edit/te_state_controller.h"
#include "scripting/host/events/lua_cmd_service.h"

namespace qv {
namespace {

class StoreBindingsTest : public test::ScriptTest {
protected:
    // Game 7 with map 3, played and written by ann, is the setting for the whole fixture. The
    // numbers differ so that a request carrying the map's id where the game's belongs shows up in
    // a test.
    StoreBindingsTest() {
        // The tests count and decode requests through Received, so keeping has to start before a
        // script sends one.
        backend.server.KeepRequests();
        AppConst().GatewayUrl = AppConst().QVDataStoreUrl = backend.Url();
        AppConst().Token = "ann-token";
        // The web hooks and the server state each hold the game's id, so both are set to 7 and
        // both are put back by the destructor.
        WebHooks::Get().currentGame = [] { return CurrentGame{.gameId = 7, .mapId = 3}; };
        ServerState::Instance().GameId = 7;
        // The game is ann's, and its scripts run on the server of one of its rooms.
        const uint64_t room = backend.rooms.Open(backend.Publish({.mapId = 3, .gameId = 7, .author = "ann"}, {}));
        {
            // Where ann plays.
            const auto rooms = backend.rooms.Rooms();
            // The seat alone is not the whole of it: the entered flag is set by hand, since no
            // client connects here to do so.
            backend.rooms.TakeSeat(rooms->at(room), "ann");
            rooms->at(room).seats.at("ann").entered = true;
        }
        // The room number is captured by value because it is a local of this constructor, while
        // the hook is called later. The captured this pointer is why the hook must be replaced
        // before the fixture goes.
        WebHooks::Get().dataStoreProof = [this, room] {
            return fmt::format("key={}&room={}", backend.roomServerKey, room);
        };
    }
    // Only the game goes back: the hooks also hold the script host's connections, which are made once a process.
    ~StoreBindingsTest() override {
        // A freshly made WebHooks supplies the default of this one member, which leaves the rest
        // of the shared object alone.
        WebHooks::Get().currentGame = WebHooks{}.currentGame;
        WebHooks::Get().dataStoreProof = WebHooks{}.dataStoreProof;
        AppConst() = {};
        PhysicNetworkServiceHelper::Singleton().config.GatewayUrl.clear();
        ServerState::Instance().GameId = 0;
    }

    /// What the scripts print, until they have printed `lines` lines.
    std::string WaitForOutput(size_t lines) {
        // Lines gather here over several frames, as one call of Output may hold only some of them.
        // The result may hold more than the number asked for if the last frame printed several,
        // and on a timeout the expectation fails but what was heard is still returned for the
        // comparison.
        std::vector<std::string> heard;
        EXPECT_TRUE(test::StepUntil([&] {
            // One frame's lines come joined.
            for (const std::string& line : plexo_ExtensionsString::Split(Output(), "|")) heard.push_back(line);
            return heard.size() >= lines;
        }));
        return fmt::format("{}", fmt::join(heard, "|"));
    }

    backend::Backend backend;
};

TEST_F(StoreBindingsTest, AServerScriptKeepsAValueAndReadsItBack) {
    // The read is started inside the handler of the write, so it cannot overtake it. Both handlers
    // are registered before the write is sent. In "got 0 5" the 0 is the code and the 5 is the
    // value that was stored.
    RunOnServer(R"(
        EventManager.AddEventHandle("set", function(code)
            print("set " .. code)
            ScriptApiHelper.DataStoreGet("coins", "got")
        end)
        EventManager.AddEventHandle("got", function(code, value) print("got " .. code .. " " .. value) end)
        ScriptApiHelper.DataStoreSet('{"key": "coins", "value": 5}', "set")
    )");
    EXPECT_EQ(WaitForOutput(2), "set 0|got 0 5");
    EXPECT_EQ(RunOnServer("print(ScriptApiHelper.CheckMapDataStoreAvailable())"), "true");
    // With neither a game nor a map number there is nothing to file data under.
    WebHooks::Get().currentGame = [] { return CurrentGame{}; };
    EXPECT_EQ(RunOnServer("print(ScriptApiHelper.CheckMapDataStoreAvailable())"), "false");
    // A local game's map has its number but no game to keep data under: the store is never asked.
    WebHooks::Get().currentGame = [] { return CurrentGame{.mapId = 3}; };
    EXPECT_EQ(RunOnServer("print(ScriptApiHelper.CheckMapDataStoreAvailable())"), "false");
    // A map that a team edits has its store before it is published, under its own id.
    TEStateController::Instance().mapId = 9;
    // The hook's game id equals the map id set in the edit state, 9 in both places, which is the
    // case of an unpublished map under team editing.
    WebHooks::Get().currentGame = [] { return CurrentGame{.gameId = 9}; };
    EXPECT_EQ(RunOnServer("print(ScriptApiHelper.CheckMapDataStoreAvailable())"), "true");
    // The edit state is one object for the process, so an id left in it would reach later tests.
    TEStateController::Instance().Reset();
}

TEST_F(StoreBindingsTest, TheGuidesExampleKeepsAValueAndReadsItBack) {
    // The example is run straight from the guide, so that the text and the bindings cannot drift
    // apart. A missing guide ends the test here, as value() throws on an empty result.
    const std::string guide = ReadTextFile(ContentFolder() / "../docs/scripting.md").value();
    const auto blocks = SplitText(guide, "```lua server\n");
    // Two pieces mean that the opening fence occurs exactly once: the first is the text before it,
    // the second starts with the example. A second server example in the guide would fail here.
    ASSERT_EQ(blocks.size(), 2u);
    RunOnServer(std::string(blocks[1].substr(0, blocks[1].find("```"))));
    // Lua's print puts a tab between its arguments, which is turned into a space for the
    // comparison.
    EXPECT_EQ(ReplaceAll(WaitForOutput(2), "\t", " "), "set 0|read 0 5");
}

TEST_F(StoreBindingsTest, AMapBuysOnlyWithWhatItHasAndTheConfirmedPurchaseWithThePlayersToken) {
    // Decodes the purchase request at the given position in order of arrival. The at() call throws
    // if fewer have arrived, so callers first wait for or count the requests.
    const auto bought = [&](size_t index) {
        return ProtoTool::GetStruct<proto::C2S_BuyGameGoods>(
            AsBytes(backend.server.Received("data/goods/buy").at(index).body));
    };
    // The account is ann's but the token is the script's own, and the request has to carry that
    // token unchanged rather than the one in AppConst.
    RunOnClient(R"(ScriptApiHelper.AcquireProduct("ann", "map-token", 11, 2, "bought"))");
    ASSERT_TRUE(test::StepUntil([&] { return backend.server.Received("data/goods/buy").size() == 1; }));
    EXPECT_EQ(bought(0).token, "map-token");
    EXPECT_EQ(bought(0).goodsId, 11);

    // A map that buys what the player confirmed, with the token its handler is given, must not have the purchase
    // answered twice, once bought and once refused.
    backend.accounts.Add({.account = "ann", .token = "ann-token"});
    // Product 12 is the only one put into the shop, and it belongs to map 3. Its purchase with
    // ann's token can succeed, while product 13 with the map's token cannot.
    backend.shop.Add(
        {.goodsId = 12, .goodsName = "potion", .mapGuid = 3, .typeID = proto::ProductInfoType::PIT_Product});
    // The finished event's name ends with the parameter given to the purchase, so "b" and "later"
    // each get a handler of their own. The confirm handler buys twice: once with the token it is
    // handed and once with the map's.
    RunOnServer(R"(
        EventManager.AddEventHandle("Market_Exchange___AcquireProductConfirmEventName",
            function(account, id, side, token, kind)
                ScriptApiHelper.AcquireProduct(account, token, id, kind, "b")
                ScriptApiHelper.AcquireProduct(account, "map-token", 13, kind, "later")
            end)
        for _, name in ipairs({ "b", "later" }) do
            EventManager.AddEventHandle("Market_Exchange___AcquireProductFinishedEventName" .. name,
                function(account, id, ok) print(name .. " " .. id .. " " .. tostring(ok)) end)
        end
    )");
    // Stands in for the player's click on the confirm button. The event parameter is "b", the same
    // as in the handler's own purchase, so a second answer to one purchase would print another "b"
    // line.
    MarketExchange::Singleton().BuyPanelConfirmBtnClick({.account = "ann",
                                                         .productId = 12,
                                                         .eventParam = "b",
                                                         .infoType = proto::ProductInfoType::PIT_Product,
                                                         .luaState = "Client"});
    // The second buy of the handler is refused: the map's token is nobody's. Once it is answered, a buy sent before
    // it has arrived too.
    EXPECT_THAT(WaitForOutput(2), ::testing::AnyOf("b 12 true|later 13 false", "later 13 false|b 12 true"));
    // The requests are compared as a whole and without regard to order: one from the client script
    // and two from the handler. A purchase of 12 sent twice would make a fourth entry and fail.
    std::vector<std::pair<std::string, int64_t>> buys;
    for (size_t index = 0; index < backend.server.Received("data/goods/buy").size(); ++index) {
        buys.emplace_back(bought(index).token, bought(index).goodsId);
    }
    EXPECT_THAT(buys, ::testing::UnorderedElementsAre(std::pair{"map-token", 11}, std::pair{"ann-token", 12},
                                                      std::pair{"map-token", 13}));
}

TEST_F(StoreBindingsTest, ActivityGoodsAreListedOwnedAndBoughtOnceAndNoOtherRouteIsReached) {
    // The hat is a single good, while the set has child items. Asking for the set yields the files
    // of its children, "coat.res,boots.res", and not its own "set.res".
    proto::ActivityGoodsInfo hat{.GoodsId = 5, .FileName = "hat.res"};
    proto::ActivityGoodsInfo set{.GoodsId = 6, .FileName = "set.res"};
    set.ChildSuit = {{.FileName = "coat.res"}, {.FileName = "boots.res"}};
    backend.activityGoods.Add(7, hat);
    backend.activityGoods.Add(7, set);
    // The room server knows the gateway only from its own configuration.
    AppConst().GatewayUrl.clear();
    // With the address in AppConst emptied above, a request can reach the backend only through
    // this configuration, which the fixture's destructor clears again.
    PhysicNetworkServiceHelper::Singleton().config.GatewayUrl = backend.Url();
    // Show registers one printing handler for each name. A list arrives as userdata and is joined
    // with commas, while booleans and nil go through tostring.
    RunOnServer(R"(
        local function Show(name)
            EventManager.AddEventHandle(name, function(value)
                if type(value) == "userdata" then value = table.concat(value:ToTable(), ",") end
                print(name .. " " .. tostring(value))
            end)
        end
        for _, name in ipairs({ "hat", "set", "owns", "bought", "again", "ownsNow", "elsewhere", "unknown" }) do
            Show(name)
        end
        ScriptApiHelper.GetGoodsInfo(5, "hat", 1)
        ScriptApiHelper.GetGoodsInfo(6, "set", 1)
        ScriptApiHelper.GetPlayerProductInfo("ann", 6, "owns", 1)
        ScriptApiHelper.AcquireGoods("ann", 5, "bought", 1)
    )");
    // Four requests are under way at once and their answers may come in a different order, so the
    // lines are looked for one by one.
    EXPECT_THAT(WaitForOutput(4),
                ::testing::AllOf(::testing::HasSubstr("hat hat.res"), ::testing::HasSubstr("set coat.res,boots.res"),
                                 ::testing::HasSubstr("owns false"), ::testing::HasSubstr("bought true")));
    // Good 5 was bought above, so buying it again answers false and asking about it answers true.
    // The third call gives a path that climbs out of the goods' route towards data/clear.
    RunOnServer(R"(
        ScriptApiHelper.AcquireGoods("ann", 5, "again", 1)
        ScriptApiHelper.GetPlayerProductInfo("ann", 5, "ownsNow", 1)
        ScriptApiHelper.GetGoodsInfo("../../data/clear", "", 0, "elsewhere", 1)
        ScriptApiHelper.GetGoodsInfo(9, "unknown", 1)
    )");
    // A good that the service does not know is answered with no value, as a failed request is.
    EXPECT_THAT(WaitForOutput(4),
                ::testing::AllOf(::testing::HasSubstr("again false"), ::testing::HasSubstr("ownsNow true"),
                                 ::testing::HasSubstr("elsewhere nil"), ::testing::HasSubstr("unknown nil")));
    // The nil printed for "elsewhere" does not by itself show that nothing was sent, so the kept
    // requests are looked at too.
    EXPECT_TRUE(backend.server.Received("data/clear").empty());
}

TEST_F(StoreBindingsTest, TheEditorAsksForTheGoodsOfItsOpenGameAlsoWhileCoEditing) {
    backend.activityGoods.Add(7, {.GoodsId = 5, .FileName = "hat.res"});
    QVAppService& app = QVAppService::sharedInstance();
    // The application object is shared by the process, so its type is remembered and restored
    // below.
    const ApplicationType kept = app.AppType;
    app.AppType = ApplicationType::Studio;
    // With the server's game id at 0, the 7 expected below has to come from the open scene, whose
    // last argument it is.
    ServerState::Instance().GameId = 0;
    AppSharedData::RuntimeActiveScene.emplace("edited", "", 3, 7);
    // The co-edited item's id files the map's data, but the goods stay the game's.
    TEStateController::Instance().mapId = 9;
    // This hook answers 9, the co-edited item's id. A request built from it instead of from the
    // open scene would fail the comparison with 7.
    WebHooks::Get().currentGame = [] { return CurrentGame{.gameId = 9, .mapId = 3}; };
    RunOnServer(R"(ScriptApiHelper.GetGoodsInfo(5, "hat", 1))");
    constexpr const char* kInfo = "main/v4/editor/activityGoods/info";
    EXPECT_TRUE(test::StepUntil([&] { return !backend.server.Received(kInfo).empty(); }));
    // The loop checks whatever has arrived, so one request under the wrong id is enough to fail.
    for (const auto& asked : backend.server.Received(kInfo)) {
        EXPECT_EQ(ProtoTool::GetStruct<proto::Req_ActivityGoods_Info>(AsBytes(asked.body)).GameId, 7);
    }
    TEStateController::Instance().Reset();
    AppSharedData::RuntimeActiveScene.reset();
    app.AppType = kept;
}

TEST_F(StoreBindingsTest, AGoodsRequestGivenAsARoutineIsPostedOnlyOnceItRuns) {
    backend.activityGoods.Add(7, {.GoodsId = 5, .FileName = "hat.res"});
    AppConst().GatewayUrl.clear();
    PhysicNetworkServiceHelper::Singleton().config.GatewayUrl = backend.Url();
    // The packed request is binary, so each byte is written as a decimal Lua escape, for example 7
    // as \7. As another backslash or the closing quote follows, the digits of two bytes cannot run
    // together.
    std::string request;
    for (const uint8_t byte : ProtoTool::GetPacket(proto::Req_ActivityGoods_Info{.GameId = 7, .GoodsId = 5})) {
        request += fmt::format("\\{}", byte);
    }
    // The script passes through fmt::format, which fills in the request at the pair of braces. A
    // Lua table literal added here would need its braces doubled.
    RunOnServer(fmt::format(R"(
        local routine = ScriptApiHelper.GetServerGoodsInfo("info", "{}", 0, "hat", 1)
        EventManager.AddEventHandle("hat", function(names) print("hat " .. names[0]) end)
        EventManager.AddEventHandle("start", function()
            ScriptApiHelper.StartRoutine(routine)
            print("started " .. tostring(routine.IsDone))
        end)
        EventManager.AddEventHandle("done", function() print("done " .. tostring(routine.IsDone)) end)
        -- Asked after the routine was made: once its answer is in, a request that the routine had posted at once
        -- would have arrived before it.
        EventManager.AddEventHandle("asked", function(names) print("asked " .. names[0]) end)
        ScriptApiHelper.GetGoodsInfo(5, "asked", 1)
    )",
                            request));
    EXPECT_EQ(WaitForOutput(1), "asked hat.res");
    // One request is the one for "asked"; the routine exists by now but has posted nothing.
    EXPECT_EQ(backend.server.Received("main/v4/editor/activityGoods/info").size(), 1u);
    LuaCmdService::ProcessLuaEvent(SERVER_OWNER, LuaCmdService::OnlyEventType, std::string("start"));
    // "started false" comes first because starting the routine returns to the handler before the
    // answer is in.
    EXPECT_EQ(WaitForOutput(2), "started false|hat hat.res");
    EXPECT_EQ(backend.server.Received("main/v4/editor/activityGoods/info").size(), 2u);
    // The goods handler may run before the routine counts as finished, so a few frames pass before
    // IsDone is read.
    test::StepFrames(2);
    LuaCmdService::ProcessLuaEvent(SERVER_OWNER, LuaCmdService::OnlyEventType, std::string("done"));
    EXPECT_EQ(WaitForOutput(1), "done true");
}

TEST_F(StoreBindingsTest, OnlyTheEditorClearsTheDataOfItsTests) {
    backend.accounts.Add({.account = "ann", .token = "ann-token"});
    QVAppService& app = QVAppService::sharedInstance();
    // Type and debugger type together decide who may clear, so they are kept and restored as a
    // pair.
    const std::pair kept{app.AppType, app.DebugerType};
    const std::string clear = R"(ScriptApiHelper.ClearPcAllTestDataStoreAndMarketExchangeData("ann", "ann-token"))";
    // A room server's and a player's game are published ones, whose players' data stays; a further instance of test
    // play is a player too.
    for (const auto& [type, debugger] :
         {std::pair{ApplicationType::Server, DebugType::None}, std::pair{ApplicationType::Client, DebugType::None},
          std::pair{ApplicationType::Studio, DebugType::Client}}) {
        app.AppType = type;
        app.DebugerType = debugger;
        EXPECT_THAT(RunOnServer(clear), ::testing::HasSubstr("only the editor clears the data of its tests"))
            << static_cast<int>(type);
    }
    // The editor, while the author edits and while it serves test play.
    for (const DebugType debugger : {DebugType::None, DebugType::Server}) {
        app.AppType = ApplicationType::Studio;
        app.DebugerType = debugger;
        // The search of the log starts where it ended before this run. Otherwise the second pass
        // would be satisfied by the message of the first.
        const size_t before = log.Text().size();
        EXPECT_EQ(RunOnServer(clear), "");
        ASSERT_TRUE(test::StepUntil([&] { return log.Text().find("清理完成", before) != std::string::npos; }));
    }
    std::tie(app.AppType, app.DebugerType) = kept;
    const auto& received = backend.server.Received("data/clear");
    // Two requests match the two passes as the editor; the three refused runs before them sent
    // none.
    ASSERT_EQ(received.size(), 2u);
    const auto asked = ProtoTool::GetStruct<proto::C2D_ClearGameData>(AsBytes(received.front().body));
    // The field is named for a map but carries the game's id, 7, and not the map's, 3.
    EXPECT_EQ(asked.mapGuid, 7);
    EXPECT_EQ(asked.account, "ann");
}

}  // namespace
}  // namespace qv
