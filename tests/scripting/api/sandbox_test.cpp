/*
 * Runs small Lua scripts inside the server's and the client's states and compares what they print,
 * or the error they end with, to the expected text. The first fixture remakes both states under a
 * low memory cap, then binds a few C++ helpers and lists them, since a helper that is bound but
 * not listed stays out of a script's reach. Time moves by hand: a script calls Stall, which
 * advances the clock and has the watchdog look. Limits that belong to the whole process are put
 * back after use, as other tests share them.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <thread>

#include "core/object_model/map_budget.h"
#include "fixtures/scripting/script_test.h"
#include "scripting/host/lua/binder.h"
#include "scripting/host/lua/ref.h"
#include "scripting/host/states/lua_const.h"
#include "scripting/host/states/lua_service.h"
#include "scripting/host/states/print_budget.h"
#include "scripting/host/states/run_service.h"
#include "scripting/host/states/watchdog.h"

namespace qv {
namespace {

using testing::HasSubstr;

class Sandbox : public test::ScriptTest {
protected:
    /// Remakes the states as the editor does, which has the most libraries, and with a small memory cap.
    Sandbox() {
        // The application type decides what a new state is given, so it is set before the two
        // creations; the tests themselves then start out as a client.
        RunAs(ApplicationType::Studio);
        // The cap is a static that other states would see as well, so it is lowered to 16 << 20,
        // or 16 MiB, just around the two creations.
        const size_t usualLimit = std::exchange(LuaConst::mapMemoryLimit, 16 << 20);
        LuaService::CreateServerLuaState();
        LuaService::CreateLocalLuaState();
        LuaConst::mapMemoryLimit = usualLimit;
        RunAs(ApplicationType::Client);

        // Both states get the helpers, as some tests run their scripts on the server and others on
        // the client. Unlisted is bound here but left out of the call to List, which
        // AHelperStaysUnreachableUntilItIsListed relies on.
        for (const QVLuaRunService* slot : QVLuaRunService::Both()) {
            lua::Binder(*slot->Lua)
                .Table("ScriptApiHelper", lua::Audience::Maps)
                .Function("Stall", &Stall)
                .Function("Later", [this](std::function<void()> callback) { later = std::move(callback); })
                .Function("EndGame", &LuaService::DestroyServerLuaState)
                .Function("Unlisted", [] { return 1; });
            List(*slot->Lua, "Stall Later EndGame");
        }
    }

    /// Gives maps these helpers of the test's own, as a line in the allow list would.
    static void List(lua::State& state, const std::string& helpers) {
        // The pattern %S+ splits the text at blanks, so "Stall Later EndGame" makes three calls of
        // Allow. Only the given state runs this.
        state.Run("local sandbox = require('Module.Sandbox') for name in ('" + helpers +
                      "'):gmatch('%S+') do sandbox.Allow('ScriptApiHelper', name) end",
                  "@test");
    }

    /// Lets that much time pass inside the calling script, and has the watchdog look.
    static void Stall(double seconds) {
        Clock::Advance(seconds);
        // This thread is inside the running script, so the look comes from a second one. Joining
        // it means the look is over before Stall returns, and an endless loop right after the call
        // does not depend on how threads are scheduled.
        std::thread([] { LuaScriptRunningWatcher::Instance().CheckScriptTimeOut(); }).join();
    }

    // Keeps what a script passed to Later until the test calls it from C++, outside of the
    // script's own run. The binding captures this, so the helper may be called only while the
    // fixture lives.
    std::function<void()> later;
};

TEST_F(Sandbox, HostileScriptsFail) {
    // Each row is a script and a part of the text it must give. A script that begins with "end)"
    // closes the function its source is wrapped in and opens another at its end. In the cjson row
    // sixty rounds of t = {t, t} make 61 tables but 2^60 paths to the innermost, so the encoder
    // has to refuse by size. The pattern 'a-a-a-a-b' finds no b in its subject and would try split
    // after split before giving up.
    const std::pair<const char*, const char*> attempts[] = {
        {"print(io, debug, package, jit, ffi, __host, Luvrak, LuaManager)", "nil\tnil\tnil\tnil\tnil\tnil\tnil\tnil"},
        {"print(os.execute, os.getenv, os.remove, os.exit, dofile, loadfile)", "nil\tnil\tnil\tnil\tnil\tnil"},
        {"print(getfenv, setfenv, newproxy, load, module, collectgarbage)", "nil\tnil\tnil\tnil\tnil\tnil"},
        {"print(string.dump, ('').dump, _G.io, getmetatable(''))", "nil\tnil\tnil\tstring"},
        {"print(ScriptApiHelper.SetTimeoutCheckEnable, ScriptApiHelper.ScriptPopStep)", "nil\tnil"},
        {"ScriptApiHelper.GetObjectIndex = print", "is read-only"},
        {"print(getmetatable(tEnv), getmetatable(script), getmetatable(Vector3))", "globals\tObject\tVector3"},
        {"local _ = 1LL require('ffi')", "module 'ffi' not found"},
        {"require('socket.core')", "not found"},
        {"require('Module.Tasks')", "not found"},
        {"print(loadstring('return io, getfenv')())", "nil\tnil"},
        {"print(loadstring('\\27LJ\\2'))", "wrong mode"},
        {"end) print(setfenv, io, __RunScript) coroutine.start(function()", "nil\tnil\tnil"},
        {"local function f() ('x'):gsub('.', f) end print(pcall(f))", "stack overflow"},
        {"local function f() table.sort({1, 2}, f) end print(pcall(f))", "stack overflow"},
        {"local function f() local ok, e = pcall(coroutine.wrap(f)) if not ok then print(e) end end f()",
         "stack overflow"},
        {"local m = {} m.__tostring = function(t) return ('%s'):format(t) .. '' end "
         "print(pcall(tostring, setmetatable({}, m)))",
         "stack overflow"},
        {"local function f() xpcall(error, f) end f() print('survived')", "survived"},
        {"local function f() coroutine.start(f) end f()", "too many nested"},
        {"script.ChildAdded:Connect(function() World.Create('IntValue', script) end) "
         "World.Create('IntValue', script)",
         "too many nested"},
        {"print(pcall(string.find, ('a'):rep(9999), ('a?'):rep(9999)))", "too complex"},
        {"print(pcall(string.find, string.rep('a', 3000), 'a-a-a-a-b'))", "pattern too complex for its subject"},
        {"local t = {} for _ = 1, 60 do t = {t, t} end require('cjson').encode(t)", "too large"},
        {"local t = {} while true do t[#t + 1] = {} end", "not enough memory"},
        {"while true do CoreFunction.FireServer(('x'):rep(1e6)) end", "too much is waiting"},
        {"while true do CoreFunction.FireAllClient(('x'):rep(1e6)) end", "too much is waiting"},
        {"error(setmetatable({}, {__tostring = function() while true do end end}))", "is not a text"},
        {"for _, t in pairs({string, table, coroutine, EventManager}) do t.unused = next(t) end "
         "string.gmatch, table.insert = nil",
         ""},
    };
    for (const auto& [code, outcome] : attempts) {
        EXPECT_THAT(RunOnServer(code), HasSubstr(outcome)) << code;
        // The same state must still run code, deliver an event and destroy an object after each
        // attempt. The comparison is exact, so output left over from the attempt would fail it
        // too.
        EXPECT_EQ(RunOnServer("script.Destroyed:Connect(function() print('fine') end) script:Destroy()"), "fine")
            << code;
    }
}

TEST_F(Sandbox, AHelperStaysUnreachableUntilItIsListed) {
    EXPECT_EQ(RunOnServer("print(ScriptApiHelper.Unlisted, pcall(ScriptApiHelper.Unlisted))"),
              "nil\tfalse\tattempt to call a nil value");
    // A script may keep a value of its own under a name that is not listed, as it may in any table.
    EXPECT_EQ(RunOnClient("ScriptApiHelper.Unlisted = 2 print(ScriptApiHelper.Unlisted)"), "2");

    // Listing takes effect in a state that has already run scripts. It is done for the server's
    // state alone, so the checks after it run there; on the client the name holds the script's own
    // 2.
    List(*QVLuaRunService::LuaRunData().Lua, "Unlisted");
    EXPECT_EQ(RunOnServer("print(pcall(ScriptApiHelper.Unlisted))"), "true\t1");
    EXPECT_THAT(RunOnServer("ScriptApiHelper.Unlisted = print"), HasSubstr("ScriptApiHelper.Unlisted is read-only"));
}

TEST_F(Sandbox, TheWatchdogEndsEveryKindOfEndlessLoop) {
    EXPECT_TRUE(LuaScriptRunningWatcher::Instance().IsListening());
    // 20.001 lies just over the limit and the 20 of the last check just within it, so the two
    // together pin the limit down to a millisecond.
    const std::string stuck = "local function stuck() ScriptApiHelper.Stall(20.001) while true do end end ";
    // The rows differ in what calls the stuck function or catches its error: pcall, an error
    // handler, a fresh coroutine, a task resumed after wait, a C++ callback, an event handler.
    // Where a loop surrounds the call, ending one round is not enough, since the next would get
    // stuck again.
    const char* loops[] = {
        "stuck()",
        "while true do pcall(stuck) end",
        "while true do xpcall(stuck, stuck) end",
        "while true do coroutine.resume(coroutine.create(stuck)) end",
        "end) stuck() coroutine.start(function()",
        "wait() stuck()",
        "ScriptApiHelper.Later(stuck)",
        "script.ChildAdded:Connect(stuck) while true do World.Create('IntValue', script) end",
    };
    for (const std::string loop : loops) {
        // For the row that begins with "end)", the definition of stuck has to follow those four
        // characters. Put in front, the local would belong to the function that "end)" closes, and
        // the call after it would not find it.
        const std::string code = loop.starts_with("end)") ? "end) " + stuck + loop.substr(4) : stuck + loop;
        std::string output = RunOnClient(code);
        test::StepFrames();
        // The Later row gets stuck only here, after its script has returned. Exchanging with null
        // empties the member, so the next row does not run this callback again.
        if (later) std::exchange(later, nullptr)();
        // The timeout may come during the run itself or in the frames and the callback after it,
        // so both outputs are searched.
        EXPECT_THAT(output + Output(), HasSubstr("error 1: script timeout")) << loop;
        // A new script gets its full time again: the clock already moved by 20.001 seconds must
        // not count against it.
        EXPECT_EQ(RunOnClient("ScriptApiHelper.Stall(20) print('in time')"), "in time") << loop;
    }
}

TEST_F(Sandbox, WhatScriptsMakeTheProgramHoldIsWithinABudget) {
    const size_t usualLimit = MapBudget::Limit();
    MapBudget::SetLimit(8 << 20);
    // The second row replaces one object's text a hundred times and must run to its end, because
    // only the text it has now counts. The others add up tags, texts, objects or clones until they
    // are refused.
    const std::pair<const char*, const char*> growths[] = {
        {"local p = World.Create('IntValue', World.WorkSpace) "
         "for i = 1, 100 do p:AddTag(string.rep('x', 2 ^ 20) .. i) end",
         "hold more than the 8 MiB"},
        {"local v = World.Create('StringValue', World.WorkSpace) "
         "for _ = 1, 100 do v.Value = string.rep('y', 2 ^ 20) end print('the same text again and again')",
         "the same text again and again"},
        {"for i = 1, 100 do World.Create('StringValue', World.WorkSpace).Value = string.rep('z', 2 ^ 20) .. i end",
         "hold more than"},
        {"for _ = 1, 1e6 do World.Create('IntValue', World.WorkSpace) end", "hold more than"},
        {"local f = World.Create('IntValue', World.WorkSpace) for _ = 1, 3000 do World.Create('IntValue', f) end "
         "f:Clone(World.WorkSpace)",
         "hold more than"},
    };
    for (const auto& [code, outcome] : growths) {
        EXPECT_THAT(RunOnServer(code), HasSubstr(outcome)) << code;
        // A growth has to be refused before it is taken: even after the error the amount held may
        // not exceed the limit.
        EXPECT_LE(MapBudget::Held(SERVER_OWNER), MapBudget::Limit()) << code;
        // What is destroyed gives its share back.
        EXPECT_EQ(RunOnServer("for _, c in ipairs(World.WorkSpace:GetChildren()) do c:Destroy() end"), "");
        test::StepFrames();
        // An eighth of 8 MiB is 1 MiB, the length of a single text in the first three rows, so not
        // even one of them can still be counted.
        EXPECT_LT(MapBudget::Held(SERVER_OWNER), MapBudget::Limit() / 8) << code;
    }
    MapBudget::SetLimit(usualLimit);
}

TEST_F(Sandbox, WhatAMapPrintsIsCutToALineAndRationed) {
    const PrintLimits& limits = PrintSettings();
    Clock::Advance(0);  // From here on only the frames of the test move the clock.
    const std::string cut = RunOnServer("local s = string.rep('x', 2 ^ 20) for _ = 1, 30 do print(s) end");
    const std::string oneLine = std::string(limits.maxLineBytes, 'x') + " [1032192 more bytes left out]";
    // Compared whole, since a failure would print megabytes.
    EXPECT_TRUE(cut == fmt::format("{}", fmt::join(std::vector(30, oneLine), "|"))) << cut.size() << " bytes";

    // At 16000 bytes these lines are short enough to stay uncut, so it is the rate and not the
    // line length that stops them: 200 of them come to 3200000 bytes.
    const std::string flood = RunOnServer("local s = string.rep('y', 16000) for _ = 1, 200 do print(s) end");
    EXPECT_TRUE(flood.ends_with("|[this map prints more than 65536 bytes a second; its lines are left out for now]"));
    // The frames between the two scripts refill a little.
    EXPECT_LE(cut.size() + flood.size(), limits.burstBytes + limits.bytesPerSecond);

    // The burst divided by the rate is the time in which an empty budget fills up again.
    Clock::Advance(limits.burstBytes / limits.bytesPerSecond);
    // The count of dropped lines is put before the next line that gets through. Its value is left
    // open, and the pattern must match the whole text.
    EXPECT_THAT(RunOnServer("print('later')"), testing::MatchesRegex(R"(\[[0-9]+ lines were left out\] later)"));
    // Each map has a budget of its own.
    EXPECT_EQ(RunOnClient("print('the client')"), "the client");
}

TEST_F(Sandbox, AHandlerThatTimesOutIsDisconnected) {
    RunOnClient(
        "UpdateBeat:Connect(function() print('beat') ScriptApiHelper.Stall(20.001) while true do end end)\n"
        "UpdateBeat:Connect(function() print('other') end)");
    test::StepFrames(3);
    const std::string output = Output();
    EXPECT_THAT(output, HasSubstr("script timeout"));
    EXPECT_THAT(output, HasSubstr("the handler ran too long and is disconnected"));
    // No other text expected here has the letter b, so counting it counts the runs of the first
    // handler: one in three frames.
    EXPECT_EQ(std::ranges::count(output, 'b'), 1) << output;
    // The second handler runs in each of the three frames, the one in which its neighbour timed
    // out included.
    EXPECT_THAT(output, HasSubstr("other|other|other"));
}

TEST_F(Sandbox, ARoomServerExitsOnATimeout) {
    // This style starts the test program anew for the dying process instead of only forking it,
    // which matters as threads are in use.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The dying process runs the test again from the start and has no chance to remove its folders: they go in ours.
    const char* usualTemporary = std::getenv("TMPDIR");
    // Copied, because the pointer from getenv may no longer hold the old value after setenv.
    const std::string keptTemporary = usualTemporary ? usualTemporary : "";
    setenv("TMPDIR", dataFolder.Path().c_str(), 1);
    RunAs(ApplicationType::Server);
    const auto getStuck = [this] {
        // EXPECT_EXIT matches its pattern against stderr, so the console is sent there. The
        // statement runs in the dying process alone, and this one keeps its sink.
        console::SetSink([](auto, std::string_view line) { fmt::print(stderr, "{}\n", line); });
        RunOnServer("ScriptApiHelper.Stall(21) while true do end");
    };
    EXPECT_EXIT(getStuck(), testing::ExitedWithCode(1),
                "Script Time out and will quit. And quene count is 0, in WorkSpace.Test.lua:1");
    // A variable that was not set before is removed again rather than set to an empty one.
    usualTemporary ? setenv("TMPDIR", keptTemporary.c_str(), 1) : unsetenv("TMPDIR");
}

TEST_F(Sandbox, AScriptMayEndItsOwnState) {
    // The script goes on after EndGame and can still read its own name, so the Lua state has to
    // outlive the call that ends it, though the slot is already empty below.
    EXPECT_EQ(RunOnServer("ScriptApiHelper.Later(print) ScriptApiHelper.EndGame() print(script.Name)"), "Test");
    EXPECT_FALSE(QVLuaRunService::LuaRunData().Lua);
    test::StepFrames();
    // The callback refers to print in a state that has ended; calling it must neither crash nor
    // print.
    later();
    EXPECT_EQ(Output(), "");
}

class MapStates : public test::ScriptTest {
protected:
    /// What the program's own code of a state sees: the debugger's host, and which native modules it may require.
    static std::string Libraries(lua::State* state) {
        // This runs as the program's own code, which sees package, while a map's script finds nil
        // under that name. Modules in loaded are already open; those in preload have a loader that
        // runs at their first require.
        LuaService::DoLuaString(state, R"(
            function __libraries()
                local loaded, preload = package.loaded, package.preload
                return tostring(DebugServerIp) .. " " .. tostring(loaded.lpeg ~= nil and loaded.pb ~= nil and
                    loaded.bit ~= nil) .. " " .. tostring(preload["socket.core"] ~= nil and preload["mime.core"] ~= nil)
            end)",
                                "@test");
        return lua::Ref::Global(*state, "__libraries").Call<std::string>();
    }
};

TEST_F(MapStates, TheEditorsStatesHaveTheProtocolAndSocketModulesAndItsServerStateTheDebuggersHostARoomServersNone) {
    std::filesystem::create_directories(LuaConst::zbsDir());
    RunAs(ApplicationType::Studio);
    LuaService::CreateServerLuaState();
    LuaService::CreateLocalLuaState();
    EXPECT_EQ(Libraries(QVLuaRunService::LuaRunData().Lua.get()), "localhost true true");
    EXPECT_EQ(Libraries(QVLuaRunService::LocalLuaRunData().Lua.get()), "nil true true") << "no debugger by default";

    // Only the server's state is remade and looked at after the switch; the local one is still the
    // editor's.
    RunAs(ApplicationType::Server);
    LuaService::CreateServerLuaState();
    EXPECT_EQ(Libraries(QVLuaRunService::LuaRunData().Lua.get()), "nil false false");
}

}  // namespace
}  // namespace qv
