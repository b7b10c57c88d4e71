/*
 * Checks the shared list of stack entries behind LuaStackUtil, from C++ and through its Lua
 * binding: how many entries it holds, and how a lookup that succeeds also empties it. The list is
 * static and outlives a test, so the fixture resets it after each one.
 */
#include "scripting/host/states/lua_stack_util.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/ref.h"
#include "scripting/host/lua/state.h"

namespace qv {
namespace {

class LuaStackUtilTest : public ::testing::Test {
protected:
    void TearDown() override { LuaStackUtil::Reset(); }
};

TEST_F(LuaStackUtilTest, TheListKeepsElevenEntriesAndTheTwelfthStartsItAgain) {
    for (int32_t guid = 1; guid <= 11; ++guid) LuaStackUtil::AddLuaStackInfoInList(guid, guid, "main.lua");
    EXPECT_EQ(LuaStackUtil::LuaStackList().size(), 11u);
    // The full list is emptied before the new entry goes in, which leaves one entry and no trace
    // of guid 1.
    LuaStackUtil::AddLuaStackInfoInList(12, 40, "ui.lua");
    ASSERT_EQ(LuaStackUtil::LuaStackList().size(), 1u);
    EXPECT_FALSE(LuaStackUtil::GetLuaStackInfoByGuid(1));
    EXPECT_EQ(LuaStackUtil::LuaStackList().size(), 1u) << "a miss leaves the list as it was";
}

TEST_F(LuaStackUtilTest, ALookupTakesTheLatestEntryOfTheGuidAndEmptiesTheList) {
    LuaStackUtil::AddLuaStackInfoInList(7, 3, "first.lua");
    LuaStackUtil::AddLuaStackInfoInList(8, 5, "other.lua");
    LuaStackUtil::AddLuaStackInfoInList(7, 9, "second.lua");
    EXPECT_EQ(LuaStackUtil::GetLuaStackInfoByGuid(7), (LuaStackUtil::LuaStackInfo{7, 9, "second.lua"}));
    EXPECT_TRUE(LuaStackUtil::LuaStackList().empty());
    // Guid 8 was never looked up, but went with the rest when 7 was found.
    EXPECT_FALSE(LuaStackUtil::GetLuaStackInfoByGuid(8));
}

TEST_F(LuaStackUtilTest, TheFrameworksLuaReachesTheSameListAndGetsAnEntryAsATable) {
    lua::State state(lua::StateType::Server);
    state.Protected([](lua_State* L) { luaopen_base(L); });
    lua::Binder binder(state);
    BindLuaStackUtil(binder);
    // The second lookup of guid 4 gives nil because the first emptied the list. tostring is needed
    // there, as Lua cannot join nil to a string.
    state.Run(R"(
        function probe()
            LuaStackUtil.AddLuaStackInfoInList(4, 12, "ui.lua")
            local entry = LuaStackUtil.GetLuaStackInfoByGuid(4)
            return entry.guid .. " " .. entry.line .. " " .. entry.stack .. " " ..
                tostring(LuaStackUtil.GetLuaStackInfoByGuid(4)) .. " " ..
                tostring(LuaStackUtil.GetTranslateCaptureState(1))
        end
    )",
              "=test");
    // The last is false outside the editor.
    EXPECT_EQ(lua::Ref::Global(state, "probe").Call<std::string>(), "4 12 ui.lua nil false");
}

}  // namespace
}  // namespace qv
