#pragma once

#include <gmock/gmock.h>
#include <malloc.h>

#include "app/shell/app_facade.h"
#include "app/shell/leaving.h"
#include "app/shell/program/application.h"
#include "backend/backend.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/app_service.h"
#include "engine/io/files.h"
#include "engine/scene/frame_loop.h"
#include "fixtures/runtime/runtime_test.h"
#include "packer/packer.h"
#include "scenarios/signed_in.h"
#include "scripting/host/scripts/script_manager.h"
#include "scripting/host/states/lua_calls.h"
#include "support/frames.h"

namespace qv::test {

/// A headless client in this process, whose configuration leads to a stand-in backend.
class ShellTest : public RuntimeTest {
protected:
    explicit ShellTest(backend::Options backendOptions = {}) : backend(std::move(backendOptions)) {
        options.headless = true;
        options.log = true;
        options.configFolder = dataFolder / "config";
        Write("config/config.json", backend.ClientConfig());
        Write("config/config_en.json", backend.ClientConfig());
        backend.server.KeepRequests();
    }

    void TearDown() override {
        application.reset();
        RuntimeTest::TearDown();
    }

    void Write(const std::string& name, std::string_view text) {
        ASSERT_TRUE(WriteFileAtomically(dataFolder / name, text));
    }

    /// Packs what has been written under "map/", and makes it the map to play alone.
    void ChooseLocalMap() {
        options.localMap = dataFolder / "map.zip";
        ASSERT_TRUE(WriteFileAtomically(options.localMap, packer::PackMap(dataFolder / "map")));
    }

    /// The environment of another program signed in to the account, which is made here unless it is known.
    std::vector<std::string> SignedIn(const std::string& account) { return test::SignedIn(backend.accounts, account); }

    /// Signed in as `options.account`, whose account is made here unless it is known.
    void Start() {
        if (options.token.empty()) options.token = "token-of-" + options.account;
        GiveToken(backend.accounts, options.account, options.token);
        application.emplace(options, [this](std::string_view line) { printed.emplace_back(line); });
    }

    void RunToEnd() {
        Start();
        ASSERT_TRUE(StepUntil(FrameLoop::IsQuitting)) << log.Text();
    }

    /// Leaves the game for the lobby, whose opening the test has replaced by setting `inLobby`, and checks that no
    /// entity, script step flag or new global of the application state is left. Gives the heap's size then.
    size_t LeaveAndFindNothingLeft() {
        GameProcessService::BackLobby();
        test::StepFrames(4);
        EXPECT_TRUE(QVEntityManager::GetAllQVEntity(CLIENT_OWNER).empty());
        EXPECT_TRUE(QVEntityManager::GetAllQVEntity(SERVER_OWNER).empty());
        EXPECT_FALSE(CoreFunction::IsDestroyAlling);
        const LuaScriptManager& steps = LuaScriptManager::Instance();
        for (const bool step : {steps.ServerWorkSpaceRun, steps.ServerServiceRun, steps.ClientReplicatedFirstRun,
                                steps.ClientStarterPlayerRun, steps.ClientStarterPackRun, steps.ClientStarterUiRun,
                                steps.ClientStarterCharacterRun}) {
            EXPECT_FALSE(step);
        }
        // The globals are compared with those after the first game.
        RunLua(R"(assert(inLobby) inLobby = nil
                  if not known then known = {} for name in pairs(_G) do known[name] = true end end
                  local new = {}
                  for name in pairs(_G) do if not known[name] then new[#new + 1] = tostring(name) end end
                  assert(#new == 0, table.concat(new, " "))
                  collectgarbage())");
        // The stand-in backend shares this process, and the requests it keeps for the tests are not the program's.
        backend.server.ForgetRequests();
        return mallinfo2().uordblks;
    }

    /// Runs Lua in the application state. A failed `assert` throws.
    static void RunLua(std::string_view code) {
        LuaService::DoLuaString(AppFacade::Instance().Lua()->State(), code, "test");
    }

    backend::Backend backend;
    ProgramOptions options;
    std::optional<Application> application;
    /// By the map's scripts.
    std::vector<std::string> printed;
};

}  // namespace qv::test
