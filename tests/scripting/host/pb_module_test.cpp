#include "scripting/host/modules/pb_module.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include "net/protocol/codec.h"
#include "scripting/host/lua/state.h"

namespace qv {
namespace {

TEST(PbModule, EncodesARecordNestedToTheLimitAndNoDeeper) {
    lua::State state(lua::StateType::Server);
    state.Protected([](lua_State* L) {
        luaopen_base(L);
        luaopen_string(L);
        OpenPbModule(L);
        lua_setglobal(L, "pb");
    });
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
    EXPECT_NO_THROW(state.Run("assert(encodes(" + std::to_string(deepest) + "))", "=deepest"));
    EXPECT_NO_THROW(state.Run("assert(not encodes(" + std::to_string(deepest + 1) + "))", "=deeper"));
}

}  // namespace
}  // namespace qv
