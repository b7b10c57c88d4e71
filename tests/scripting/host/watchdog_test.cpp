/*
 * Drives the script timeout watcher by hand and reads back which Lua state it interrupted. The
 * tests open and close steps with PushStep and PopStep, while After moves the clock, runs one
 * check and collects the interrupts. The watcher is one shared instance, so the fixture makes it
 * forget both states at the end, and open steps do not carry over.
 */
#include "scripting/host/states/watchdog.h"

#include <gmock/gmock.h>

#include "core/runtime/app_service.h"
#include "engine/tasks/clock.h"
#include "scripting/host/lua/state.h"
#include "support/console_capture.h"
#include "support/engine_test.h"

namespace qv {
namespace {

/// The watchdog's clock is the steady one of the engine, driven here by hand; no thread runs.
class Watchdog : public test::EngineTest {
protected:
    /// Anywhere but on a room server, where the process would end.
    Watchdog() { std::swap(QVAppService::sharedInstance().AppType, usualType); }
    ~Watchdog() override {
        std::swap(QVAppService::sharedInstance().AppType, usualType);
        // The watcher outlives the fixture, so it has to let go of both states before they are
        // destroyed as members.
        watcher.Forget(server);
        watcher.Forget(local);
    }

    /// Lets that much time pass, and says which state the watchdog then interrupts, if any.
    std::string After(double seconds) {
        Clock::Advance(seconds);
        watcher.CheckScriptTimeOut();
        std::string caught;
        if (server.ClearInterrupt()) caught += "server";
        if (local.ClearInterrupt()) caught += "local";
        return caught;
    }

    // The constructor body swaps this with the service's type, so Client is in force during a test
    // and this holds the type to put back.
    ApplicationType usualType = ApplicationType::Client;
    test::ConsoleCapture console;
    LuaScriptRunningWatcher& watcher = LuaScriptRunningWatcher::Instance();
    lua::State server{lua::StateType::Server};
    lua::State local{lua::StateType::Local};
};

TEST_F(Watchdog, MeasuresFromTheLatestMarkAndCatchesTheStateThatOpenedTheStep) {
    EXPECT_EQ(After(100), "") << "no step is open";

    watcher.PushStep(server);
    EXPECT_EQ(After(20), "");
    EXPECT_EQ(After(0.001), "server");
    EXPECT_EQ(After(25), "") << "the step that timed out is dropped";

    watcher.PushStep(server);
    watcher.PushStep(local);
    EXPECT_EQ(After(15), "");
    // Without the restamp, 15 + 15 seconds would pass the limit of 20; with it, the server's step
    // is caught at 15 + 6 = 21.
    watcher.PopStep(local);
    EXPECT_EQ(After(15), "") << "closing a step restamps the clock";
    EXPECT_EQ(After(6), "server");

    watcher.PushStep(server);
    watcher.PushStep(local);
    EXPECT_EQ(After(21), "local") << "the innermost step is the one that runs";
    watcher.Start();
    watcher.Stop();
    EXPECT_EQ(After(21), "") << "stopping forgets the open steps";
}

TEST_F(Watchdog, StopsAStepThatStaysOpenForASecondOnceTheProgramIsToEnd) {
    watcher.PushStep(server);
    watcher.PushStep(local);
    LuaScriptRunningWatcher::RequestEnd();
    EXPECT_EQ(After(0.5), "") << "a script that is merely running when the end is asked for finishes its step";
    EXPECT_EQ(After(0.6), "local");
    // Dropping the local step starts a new second for the server's: 0.9 is within it, 0.9 + 0.2 =
    // 1.1 is not.
    EXPECT_EQ(After(0.9), "");
    EXPECT_EQ(After(0.2), "server") << "a room server does not exit for it either";
    watcher.Stop();
    watcher.PushStep(local);
    EXPECT_EQ(After(1.5), "") << "stopping forgets the request";
    watcher.PopStep(local);
}

TEST_F(Watchdog, SurvivesTheEndOfTheStateThatItWatches) {
    {
        lua::State gone(lua::StateType::Local);
        watcher.PushStep(gone);
        watcher.Forget(gone);
    }
    EXPECT_EQ(After(30), "");
    watcher.Start();
    // After a second Start, one Stop must still end the listening.
    watcher.Start();
    EXPECT_TRUE(watcher.IsListening());
    watcher.Stop();
    EXPECT_FALSE(watcher.IsListening());
}

}  // namespace
}  // namespace qv
