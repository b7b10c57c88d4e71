/*
 * Runs short scripts against a backend that the fixture owns, and checks what the scripts print
 * and what the backend receives. The fixture points the global AppConst at that backend and sets
 * the token and current game before a script runs. Answers come later than the script's call, so
 * both tests step until the result is there.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>

#include "backend/backend.h"
#include "core/runtime/app_const.h"
#include "fixtures/scripting/script_test.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/game_goods.h"
#include "net/web/web_hooks.h"

namespace qv {
namespace {

class StoreBindingsTest : public test::ScriptTest {
protected:
    StoreBindingsTest() {
        backend.server.KeepRequests();
        AppConst().GatewayUrl = AppConst().QVDataStoreUrl = backend.Url();
        AppConst().Token = "ann-token";
        WebHooks::Get().currentGame = [] { return CurrentGame{.gameId = 7, .mapId = 3}; };
    }
    // These globals outlive the test, so they are reset here; left alone, they would keep the
    // address of a backend that is gone.
    ~StoreBindingsTest() override {
        WebHooks::Get() = {};
        AppConst() = {};
    }

    /// What the scripts print, until they have printed `lines` lines.
    std::string WaitForOutput(size_t lines) {
        // Each non-empty read of Output() counts as one line. If the wait fails, the partial list
        // is still returned, so the caller's comparison shows how far the scripts came.
        std::vector<std::string> heard;
        EXPECT_TRUE(test::StepUntil([&] {
            if (std::string printed = Output(); !printed.empty()) heard.push_back(std::move(printed));
            return heard.size() >= lines;
        }));
        return fmt::format("{}", fmt::join(heard, "|"));
    }

    backend::Backend backend;
};

TEST_F(StoreBindingsTest, AServerScriptKeepsAValueAndReadsItBack) {
    RunOnServer(R"(
        EventManager.AddEventHandle("set", function(code)
            print("set " .. code)
            ScriptApiHelper.DataStoreGet("coins", "got")
        end)
        EventManager.AddEventHandle("got", function(code, value) print("got " .. code .. " " .. value) end)
        ScriptApiHelper.DataStoreSet('{"key": "coins", "value": 5}', "set")
    )");
    EXPECT_EQ(WaitForOutput(2), "set 0|got 0 5");
}

TEST_F(StoreBindingsTest, APurchaseWithoutATokenIsMadeWithThePlayersOwn) {
    RunOnClient(R"(ScriptApiHelper.AcquireProduct("ann", "", 11, 2, "bought"))");
    ASSERT_TRUE(test::StepUntil([&] { return !backend.server.Received("data/goods/buy").empty(); }));
    const auto sent =
        ProtoTool::GetStruct<proto::C2S_BuyGameGoods>(AsBytes(backend.server.Received("data/goods/buy").front().body));
    EXPECT_EQ(sent.token, "ann-token");
    EXPECT_EQ(sent.goodsId, 11);
}

}  // namespace
}  // namespace qv
