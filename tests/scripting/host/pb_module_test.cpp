/*
 * Checks the pb module as a script uses it: how deep a record may nest when encoded, and which
 * fields of a decoded record may be set. Wire bytes made by ProtoTool::GetPacket go into Lua
 * functions that decode, change and encode them, and ProtoTool::GetStruct reads the answer back.
 * Refusals are caught by pcall inside Lua, so the tests can look at their wording.
 */
#include "scripting/host/modules/pb_module.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include "net/protocol/codec.h"
#include "net/protocol/proto_tool.h"
#include "net/protocol/records/game_goods.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/ref.h"
#include "scripting/host/lua/state.h"

namespace qv {
namespace {

/// A server state with the base and string libraries and the `pb` module.
void OpenPb(lua::State& state) {
    // OpenPbModule leaves the module on top of the stack, from where lua_setglobal takes it. The
    // string library is needed for failure:find in the scripts.
    state.Protected([](lua_State* L) {
        luaopen_base(L);
        luaopen_string(L);
        OpenPbModule(L);
        lua_setglobal(L, "pb");
    });
}

TEST(PbModule, EncodesARecordNestedToTheLimitAndNoDeeper) {
    lua::State state(lua::StateType::Server);
    OpenPb(state);
    // A record of `levels` levels, each holding the next in a list.
    state.Run(R"(
        function nest(levels)
            local goods = {}
            for _ = 2, levels do goods = { ChildSuit = { goods } } end
            return goods
        end
        function encodes(levels)
            local fine, failure = pcall(pb.encode, "ActivityGoodsInfo", nest(levels))
            assert(fine or failure:find("nest too deeply"), failure)
            return fine
        end
    )",
              "=nesting");
    // The outermost record is at depth 0.
    const int deepest = proto::kMaxDepth + 1;
    // nest(1) is a single empty record and each turn of its loop wraps one more around it, so
    // nest(kMaxDepth + 1) has its innermost record at depth kMaxDepth.
    EXPECT_NO_THROW(state.Run("assert(encodes(" + std::to_string(deepest) + "))", "=deepest"));
    // encodes returns false just for the nesting error and raises any other failure, so this
    // cannot pass for a wrong reason.
    EXPECT_NO_THROW(state.Run("assert(not encodes(" + std::to_string(deepest + 1) + "))", "=deeper"));
}

TEST(PbModule, AScriptSetsTheFieldsOfARecordItHoldsButNotItsLists) {
    lua::State state(lua::StateType::Server);
    OpenPb(state);
    lua::Binder binder(state);
    BindRecords(binder);
    // change sets single fields, replace assigns a plain Lua table as the whole nested record, and
    // refused hands back the message of an assignment that failed. The decoding in refused stands
    // outside its pcall, so the message can only come from the assignment.
    state.Run(R"(
        function change(bytes)
            local answer = pb.decode("S2C_GetCommodityInfo", bytes)
            answer.EventParam = "Bought"
            answer.goodsInfo.Price = 7
            answer.goodsInfo.Name = nil
            return pb.encode("S2C_GetCommodityInfo", answer)
        end
        function replace(bytes)
            local answer = pb.decode("S2C_GetCommodityInfo", bytes)
            answer.goodsInfo = { ID = 4 }
            return pb.encode("S2C_GetCommodityInfo", answer)
        end
        function refused(type, bytes, field, value)
            local record = pb.decode(type, bytes)
            local fine, failure = pcall(function() record[field] = value end)
            return not fine and failure
        end
    )",
              "=records");
    using namespace proto;
    const S2C_GetCommodityInfo sent{.goodsInfo = CommodityInfo{.Name = "torch", .ID = 4, .Price = 5}};
    // Lua strings carry a length and may hold zero bytes, so wire bytes can travel as std::string
    // both ways.
    const auto text = [](const Bytes& wire) { return std::string(wire.begin(), wire.end()); };
    const std::string bytes = text(ProtoTool::GetPacket(sent));
    const auto call = [&](const char* name) {
        const auto wire = lua::Ref::Global(state, name).Call<std::string>(bytes);
        return ProtoTool::GetStruct<S2C_GetCommodityInfo>(Bytes(wire.begin(), wire.end()));
    };
    const S2C_GetCommodityInfo changed = call("change");
    EXPECT_EQ(changed.EventParam, "Bought");
    ASSERT_TRUE(changed.goodsInfo);
    EXPECT_EQ(changed.goodsInfo->Price, 7);
    // Assigning nil puts the field back to its empty value.
    EXPECT_EQ(changed.goodsInfo->Name, "");
    // ID was not assigned, so it must come through the round trip as sent.
    EXPECT_EQ(changed.goodsInfo->ID, 4);
    const S2C_GetCommodityInfo replaced = call("replace");
    ASSERT_TRUE(replaced.goodsInfo);
    // The new table names ID alone, so the Price of 5 that was sent falls back to 0.
    EXPECT_EQ(replaced.goodsInfo->Price, 0) << "a record set whole keeps nothing of the one before";

    const auto refusal = [&](const char* type, const std::string& wire, const char* field, auto value) {
        return lua::Ref::Global(state, "refused").Call<std::string>(type, wire, field, value);
    };
    // The list holds one product, so the refusal below concerns a list that really has content.
    const std::string products = text(ProtoTool::GetPacket(S2C_GetProductsInfo{.goodsInfos = {{.goodsId = 1}}}));
    EXPECT_NE(refusal("S2C_GetProductsInfo", products, "goodsInfos", 0).find("only read"), std::string::npos);
    // Empty bytes decode to a record with nothing set, which is enough to try an assignment on.
    EXPECT_NE(refusal("GoodsInfo", "", "typeID", 9).find("cannot hold"), std::string::npos);
    EXPECT_NE(refusal("GoodsInfo", "", "price2", 1).find("has no field"), std::string::npos);
}

}  // namespace
}  // namespace qv
