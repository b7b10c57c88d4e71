/*
 * Checks how LuaCmdService routes an event: the owner number picks the server or the local state,
 * and the family together with the naming picks one of four EventManager functions. The fixture
 * fills both shared slots with states that record what they hear. Heard reads and clears both
 * records, so an expectation covers the events since the one before it. The second test goes
 * through the cases in which an event is dropped.
 */
#include "scripting/host/events/lua_cmd_service.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "core/object_model/owner.h"
#include "scripting/host/lua/ref.h"
#include "scripting/host/lua/state.h"
#include "scripting/host/states/run_service.h"
#include "support/console_capture.h"

namespace qv {
namespace {

/// Both map states, each with a dispatcher that writes down which of its functions heard what.
class EventGateway : public testing::Test {
protected:
    EventGateway() {
        Install(QVLuaRunService::LuaRunData(), lua::StateType::Server);
        Install(QVLuaRunService::LocalLuaRunData(), lua::StateType::Local);
    }

    // The edit flag and both slots outlive the fixture, so they are put back here; otherwise a
    // test that stopped halfway would leave later ones in edit mode or with old states.
    ~EventGateway() override {
        LuaCmdService::IsEditNotPlayModle = false;
        for (QVLuaRunService* slot : QVLuaRunService::Both()) slot->Reset();
    }

    static void Install(QVLuaRunService& slot, lua::StateType type) {
        slot.Lua = std::make_unique<lua::State>(type);
        slot.Lua->Protected([](lua_State* L) { luaopen_base(L); });
        // Lists arrive as userdata with a Count and indices from 0, so text walks them from 0 to
        // Count - 1 and writes 4, 5, 6 as "[4 5 6]". Other values go through tostring.
        slot.Lua->Run(
            "calls = '' function heardSoFar() local told = calls calls = '' return told end "
            "local function text(value) "
            "  if type(value) ~= 'userdata' or not value.Count then return tostring(value) end "
            "  local items = '' for i = 0, value.Count - 1 do items = items .. (i > 0 and ' ' or '') .. "
            "tostring(value[i]) end "
            "  return '[' .. items .. ']' "
            "end "
            "local function heard(name) return function(...) "
            "  calls = calls .. name .. '(' "
            "  for i = 1, select('#', ...) do calls = calls .. (i > 1 and ',' or '') .. text((select(i, ...))) end "
            "  calls = calls .. ') ' "
            "end end "
            "EventManager = { CallEvents = heard('Call'), CallConcatEvents = heard('CallConcat'), "
            "  ProcessEvents = heard('Process'), ProcessConcatEvents = heard('ProcessConcat') }",
            "=test");
    }

    /// What each world's dispatcher heard since the last call: "server | local".
    static std::string Heard() {
        // A slot that was reset has no state to ask, so it is reported as "gone " instead of being
        // dereferenced.
        const auto heard = [](const QVLuaRunService& slot) {
            return slot.Lua ? lua::Ref::Global(*slot.Lua, "heardSoFar").Call<std::string>() : "gone ";
        };
        return heard(QVLuaRunService::LuaRunData()) + "| " + heard(QVLuaRunService::LocalLuaRunData());
    }

    test::ConsoleCapture console;
};

TEST_F(EventGateway, EachWorldHearsItsOwnEventsThroughTheDispatcherOfItsFamilyAndNaming) {
    using namespace LuaCmdService;
    // OnlyEventType leads to the plain functions and ConcatGuid to the Concat ones. An event given
    // as an enum value arrives as its number, one given as text arrives as that text.
    CallLuaEvent(SERVER_OWNER, OnlyEventType, QVEventType{58}, 7, 8, 9);
    ProcessLuaEvent(SERVER_OWNER, ConcatGuid, QVEventType{15}, 12, 0.5f);
    CallLuaEvent(CLIENT_OWNER, ConcatGuid, QVEventType::UiButton_OnClick_, 30, 30);
    ProcessLuaEvent(CLIENT_OWNER, OnlyEventType, "TELEPORT_LOCALPLAYERARRIVED", "ann");
    EXPECT_EQ(
        Heard(),
        "Call(58,7,8,9) ProcessConcat(15,12,0.5) | CallConcat(52,30,30) Process(TELEPORT_LOCALPLAYERARRIVED,ann) ");

    // An array is one value, a zero-based list.
    CallLuaEvent(CLIENT_OWNER, OnlyEventType, "LIST", std::vector<int>{4, 5, 6});
    EXPECT_EQ(Heard(), "| Call(LIST,[4 5 6]) ");
}

TEST_F(EventGateway, DropsWhatNoStateShouldHear) {
    using namespace LuaCmdService;
    // No world of that number, or both at once: the caller asked for none of the two.
    for (const int32_t owner : {NONE_OWNER, 0, 3}) CallLuaEvent(owner, OnlyEventType, "NOBODY");
    // The owner and family are good here, so the event can be dropped for its naming alone, which
    // matches neither of the two used above.
    Raise(SERVER_OWNER, Family::Call, static_cast<NameType>(2), std::vector{ScriptValue("ODD")});
    EXPECT_EQ(Heard(), "| ");

    // The flag silences both worlds although their states are still in place.
    IsEditNotPlayModle = true;
    EXPECT_FALSE(IsListening(SERVER_OWNER));
    CallLuaEvent(SERVER_OWNER, OnlyEventType, "EDITING");
    ProcessLuaEvent(CLIENT_OWNER, ConcatGuid, "EDITING", 1);
    EXPECT_EQ(Heard(), "| ");
    // Has to be cleared before the next step, or "HERE" would be dropped as well.
    IsEditNotPlayModle = false;

    // Losing one state must not affect the other: the local event vanishes while the server still
    // hears its own.
    QVLuaRunService::LocalLuaRunData().Reset();
    EXPECT_FALSE(IsListening(CLIENT_OWNER));
    CallLuaEvent(CLIENT_OWNER, OnlyEventType, "GONE");
    CallLuaEvent(SERVER_OWNER, OnlyEventType, "HERE");
    EXPECT_EQ(Heard(), "Call(HERE) | gone ");
}

}  // namespace
}  // namespace qv
