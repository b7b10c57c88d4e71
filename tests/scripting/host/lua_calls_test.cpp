/*
 * Checks which function of the Lua global EventManager each LuaService event call reaches, and
 * with which arguments. The fixture's script puts a recording function under each name; they
 * append to one shared text, which Calls reads back. The second test takes the dispatcher away or
 * lets it fail, to tell a call that does nothing from one that throws.
 */
#include "scripting/host/states/lua_calls.h"

#include <gmock/gmock.h>

#include <array>
#include <cstdint>
#include <string>

#include "scripting/host/lua/ref.h"
#include "scripting/host/lua/state.h"
#include "support/console_capture.h"

namespace qv {
namespace {

/// A dispatcher of the Lua side that writes down which of its functions was called, and with what.
class EventFunctions : public testing::Test {
protected:
    EventFunctions() {
        state.Protected([](lua_State* L) { luaopen_base(L); });
        // select('#', ...) counts nil arguments too, where a table's length could stop short, so a
        // nil between two values is still written down. The parentheses around select(i, ...) keep
        // just the first of the values it returns.
        state.Run(
            "calls = '' function heardSoFar() return calls end "
            "local function heard(name) return function(...) "
            "  calls = calls .. name .. '(' "
            "  for i = 1, select('#', ...) do calls = calls .. (i > 1 and ',' or '') .. tostring((select(i, ...))) end "
            "  calls = calls .. ') ' "
            "end end "
            "EventManager = { CallEvents = heard('Call'), CallConcatEvents = heard('CallConcat'), "
            "  ProcessEvents = heard('Process'), ProcessConcatEvents = heard('ProcessConcat'), "
            "  ReciveEvent = heard('Recive') }",
            "=test");
    }

    // Reading does not clear the record, so an expected text covers the calls since the fixture
    // was built.
    std::string Calls() { return lua::Ref::Global(state, "heardSoFar").Call<std::string>(); }

    test::ConsoleCapture console;
    lua::State state{lua::StateType::Local};
};

TEST_F(EventFunctions, EachNamesItsOwnDispatcherWithTheValuesInOrder) {
    // A default ScriptValue stands for nil and must keep its place between 7 and "x".
    const std::array values{ScriptValue(int16_t{58}), ScriptValue(7), ScriptValue(), ScriptValue("x")};
    LuaService::CallLuaEventFunction(&state, values);
    LuaService::CallConcatLuaEventFunction(&state, values);
    LuaService::SendLuaEventFunction(&state, values);
    LuaService::SendConcatLuaEventFunction(&state, values);
    LuaService::SendSelfLuaEventFunction(&state, std::array{ScriptValue("hello")});
    // Without values the function is still called, with no arguments at all, hence "Recive()".
    LuaService::SendSelfLuaEventFunction(&state);
    EXPECT_EQ(Calls(),
              "Call(58,7,nil,x) CallConcat(58,7,nil,x) Process(58,7,nil,x) ProcessConcat(58,7,nil,x) Recive(hello) "
              "Recive() ");
}

TEST_F(EventFunctions, DoNothingWithoutAStateOrADispatcher) {
    LuaService::CallLuaEventFunction(nullptr, std::array{ScriptValue(1)});
    state.Run("EventManager = nil", "=test");
    LuaService::SendLuaEventFunction(&state, std::array{ScriptValue(1)});
    EXPECT_EQ(Calls(), "");
    // A missing dispatcher is passed over in silence, but an error raised inside a handler goes on
    // to the C++ caller.
    state.Run("EventManager = { ProcessEvents = function() error('handler failed') end }", "=test");
    EXPECT_THROW(LuaService::SendLuaEventFunction(&state, std::array{ScriptValue(1)}), lua::ScriptException);
}

}  // namespace
}  // namespace qv
