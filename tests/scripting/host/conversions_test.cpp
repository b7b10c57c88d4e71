/*
 * Checks the conversions between C++ values and the Lua stack: numbers and vectors pushed and read
 * back, values turned to text, and wrong values refused. The text cases are Lua expressions that
 * TextOf wraps in a function and calls in the fixture's server state. Work on the stack runs
 * inside State::Protected, from which a Lua error reaches the test as a ScriptException.
 */
#include "scripting/host/lua/conversions.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/stack.h"
#include "scripting/host/lua/state.h"
#include "scripting/host/lua/value_types.h"
#include "support/console_capture.h"

namespace qv::lua {
namespace {

using testing::MatchesRegex;

class ConversionsTest : public testing::Test {
protected:
    ConversionsTest() {
        state->Protected([](lua_State* L) { luaopen_base(L); });
        BindValueTypes(binder);
    }

    /// LuaToString of what `expression` gives, with the stack's height before and after.
    std::string TextOf(const std::string& expression) {
        state->Run("function probe() return " + expression + " end", "=test");
        std::string text;
        state->Protected([&](lua_State* L) {
            lua_getglobal(L, "probe");
            lua_call(L, 0, 1);
            const int type = lua_type(L, -1);
            text = LuaToString(L, -1);
            EXPECT_EQ(lua_gettop(L), 1) << expression;
            // lua_tolstring rewrites a number as a string in its own slot, which would show here
            // for the expression 12 as a changed type.
            EXPECT_EQ(lua_type(L, -1), type) << expression << " changed where it lies";
        });
        return text;
    }

    test::ConsoleCapture console;
    std::unique_ptr<State> state = std::make_unique<State>(StateType::Server);
    // Its initializer dereferences state, so it has to be declared after it; it is also destroyed
    // first.
    Binder binder{*state};
};

TEST_F(ConversionsTest, PushedValuesReadBackWhole) {
    // A double has 53 bits of precision and would round this value up to 2^63, so a conversion
    // through lua_Number could not give it back.
    constexpr int64_t kPastDoubles = std::numeric_limits<int64_t>::max() - 1;
    state->Protected([&](lua_State* L) {
        LuaPushInt64(L, kPastDoubles);
        LuaPushVector3(L, 1.5f, -2.0f, 3.25f);
        EXPECT_EQ(Get<int64_t>(L, 1), kPastDoubles);
        EXPECT_EQ(LuaToString(L, 1), "9223372036854775806");
        const Vector3 vector = LuaToVector3(L, -1);
        EXPECT_EQ(vector.x, 1.5f);
        EXPECT_EQ(vector.y, -2.0f);
        EXPECT_EQ(vector.z, 3.25f);
        // Pops the vector and makes it global, where the function built by TextOf can find it
        // after this call has ended.
        lua_setglobal(L, "v");
    });
    // A script sees a vector of its own kind, not a table.
    EXPECT_EQ(TextOf("v.x + v.y + v.z"), "2.75");
}

TEST_F(ConversionsTest, TextsAreThoseOfToString) {
    // The text with a zero byte is built with its length, 3, because a plain literal would end at
    // the zero.
    const struct {
        std::string expression;
        std::string text;
    } cases[] = {
        {"'a\\0b'", std::string("a\0b", 3)},
        {"12", "12"},
        {"0.1", "0.1"},
        {"true", "true"},
        {"false", "false"},
        {"nil", "nil"},
        {"setmetatable({}, {__tostring = function() return 'own' end})", "own"},
    };
    for (const auto& [expression, text] : cases) EXPECT_EQ(TextOf(expression), text) << expression;
    EXPECT_THAT(TextOf("{}"), MatchesRegex("table: 0x[0-9a-f]+"));
    EXPECT_THAT(TextOf("print"), MatchesRegex("function: 0x[0-9a-f]+"));
}

TEST_F(ConversionsTest, WrongValuesRaiseLuaErrors) {
    // A __tostring that returns something other than a string is an error, not an empty text.
    EXPECT_THROW(TextOf("setmetatable({}, {__tostring = function() return {} end})"), ScriptException);
    EXPECT_THROW(state->Protected([](lua_State* L) {
        lua_pushnumber(L, 1);
        LuaToVector3(L, -1);
    }),
                 ScriptException);
}

}  // namespace
}  // namespace qv::lua
