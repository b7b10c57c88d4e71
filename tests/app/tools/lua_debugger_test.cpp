/*
 * Checks how the script debugger's IDE is started, told about renamed files and closed, using a
 * small shell script in place of the IDE. That script writes down its folder and arguments, and
 * the tests read them back through Started. A rename reaches the IDE as a further start with
 * -rename, and only when an earlier start left a record in proList. The script file service, the
 * language setting and the LuaConst flags are shared by the whole process, so the fixture puts
 * them in a known state around each test.
 */
#include "app/tools/studio_debug/lua_debugger.h"

#include <gmock/gmock.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "app/modules/modules.h"
#include "core/helpers/language_utils.h"
#include "core/object_model/class_index.h"
#include "core/object_model/entity_class.h"
#include "core/object_model/entity_manager.h"
#include "engine/io/files.h"
#include "scripting/host/script_hooks.h"
#include "scripting/host/scripts/lua_file_services.h"
#include "scripting/host/scripts/script_entities.h"
#include "scripting/host/states/lua_const.h"
#include "support/engine_test.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

class LuaDebuggerTest : public test::EngineTest {
protected:
    LuaDebuggerTest() {
        RegisterAllClasses();
        files.Init();
        LanguageUtils::SetLanguageType(SystemLanguage::English);
    }
    // Processes are ended and reaped first, so none is left running in the folders when the file
    // service shuts down. The last call puts back the LuaConst flags that DebugScript switches for
    // a local script.
    ~LuaDebuggerTest() override {
        LuaDebugger::CloseDebugger();
        FinishEndingProcesses();
        files.UnInit();
        LanguageUtils::SetLanguageType(SystemLanguage::Unknown);
        LuaDebugger::StartDebuggerService(false);
    }

    /// An IDE that writes its folder and its arguments, a line each, to "started<N>" beside it, and then waits.
    static void InstallIde() {
        // The number N is the count of "started" files already there, so a test must read
        // Started(0) before it causes the next start, or both could take the same number. The text
        // goes to "part" and is then moved, so a "started" file is complete as soon as it exists.
        // The exec turns the shell itself into the sleep, which keeps the recorded pid valid.
        const fs::path program = LuaDebugger::Folder() / LuaDebugger::kProgram;
        fs::create_directories(program.parent_path());
        ASSERT_TRUE(WriteFileAtomically(program, std::string_view("#!/bin/sh\n"
                                                                  "n=$(ls | grep -c started)\n"
                                                                  "printf '%s\\n' \"$PWD\" \"$@\" > part; "
                                                                  "mv part started$n\n"
                                                                  "exec sleep 60\n")));
        fs::permissions(program, fs::perms::owner_all);
    }

    /// What the IDE's start number `n` was given, once it has written it.
    static std::vector<std::string> Started(int n) {
        const fs::path file = LuaDebugger::Folder() / ("started" + std::to_string(n));
        while (!fs::exists(file)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return SplitLines(*ReadTextFile(file));
    }

    static std::vector<std::string> SplitLines(const std::string& text) {
        std::vector<std::string> lines;
        // Only text closed by a line break becomes a line: "a\nb\n" gives a and b, while an
        // unclosed rest is dropped. Empty lines are kept.
        for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
            lines.push_back(text.substr(at, end - at));
        }
        return lines;
    }

    LuaFileServices& files = LuaFileServices::Singleton();
};

TEST_F(LuaDebuggerTest, TheIdeStartsInItsFolderOnTheFileAndARenameStartsItAgainWithTheNewName) {
    LuaDebugger::ReNameFile("/maps/a.lua", "/maps/b.lua");
    EXPECT_TRUE(LuaDebugger::proList().empty()) << "no IDE was started, so nothing is told";

    InstallIde();
    LuaDebugger::OpenDebugger("/maps/my script \"one\".lua", "");
    const std::string folder = fs::canonical(LuaDebugger::Folder()).string();
    EXPECT_THAT(Started(0), ElementsAre(folder, "/maps/my script \"one\".lua", "-language", "en"));
    // The new name holds a blank, a semicolon and a command, and has to arrive as one argument
    // that no shell has interpreted.
    LuaDebugger::ReNameFile("/maps/a.lua", "/maps/b.lua; rm -rf /");
    EXPECT_THAT(Started(1), ElementsAre(folder, "/maps/a.lua", "-rename", "/maps/b.lua; rm -rf /", "-language", "en"));

    LanguageUtils::SetLanguageType(SystemLanguage::ChineseTraditional);
    EXPECT_THAT(LuaDebugger::CommandLine("f", "").arguments, ElementsAre("f", "-language", "tw"));
    LanguageUtils::SetLanguageType(SystemLanguage::ChineseSimplified);
    EXPECT_THAT(LuaDebugger::CommandLine("f", "").arguments, ElementsAre("f", "-language", "cn"));

    // Copied before CloseDebugger empties the list, since the pids are needed afterwards to see
    // that both processes are gone.
    const std::vector<PROCESS_INFORMATION> started = LuaDebugger::proList();
    ASSERT_EQ(started.size(), 2u);
    LuaDebugger::CloseDebugger();
    EXPECT_TRUE(LuaDebugger::proList().empty());
    EXPECT_FALSE(fs::exists(files.GetFileRealePath())) << "the script folder goes with the IDE";
    FinishEndingProcesses();
    for (const PROCESS_INFORMATION& record : started) EXPECT_NE(kill(record.hProcess, 0), 0) << "ended and reaped";
}

// InstallIde is not called, so there is no program to launch. OpenDebugger then returns without an
// exception and without a record, which is what keeps the later rename and close from acting.
TEST_F(LuaDebuggerTest, AStartThatFailsKeepsNoRecordSoARenameStartsNothingAndClosingSignalsNobody) {
    LuaDebugger::OpenDebugger("/maps/a.lua", "");
    EXPECT_TRUE(LuaDebugger::proList().empty());
    LuaDebugger::ReNameFile("/maps/a.lua", "/maps/b.lua");
    EXPECT_TRUE(LuaDebugger::proList().empty()) << "no debugger was started, so a rename starts none";
    LuaDebugger::CloseDebugger();
    EXPECT_EQ(EndingProcessCount(), 0u);
}

TEST_F(LuaDebuggerTest, TheEditorOpensAScriptByNameAndItsRenamedFileIsToldToTheIde) {
    auto* script = dynamic_cast<QVBaseLuaScript*>(QVEntitySerializerHelper::MakeEntityByIndex(QVLuaLocalScriptIndex));
    script->SetName("Door");
    script->LuaScript.LuaCode.Set("print(1)");
    QVEntityManager::AddQVEntity(script->GetGuid(), *script);
    EXPECT_THROW(LuaDebugger::DebugScript("Door"), std::runtime_error) << "its file is not written yet";
    files.SaveLuaScript(*script);
    EXPECT_THROW(LuaDebugger::DebugScript("Window"), std::invalid_argument);

    InstallIde();
    // Connects the file service's rename to the debugger, so the ReNameLuaScript call further down
    // starts the IDE again without this test calling ReNameFile itself.
    const Subscription following = ScriptHostHooks::Get().scriptFileMoved.Connect(LuaDebugger::ReNameFile);
    // Taken before the rename, because FilePath() gives the new path afterwards and the IDE must
    // be told both.
    const std::string before = script->LuaScript.FilePath();
    LuaDebugger::DebugScript("Door");
    EXPECT_EQ(Started(0).at(1), before);
    EXPECT_TRUE(LuaConst::openLocalLuaDebuger) << "a local script's state is the one prepared";
    EXPECT_FALSE(LuaConst::openLuaDebugger);

    script->SetName("Gate");
    files.ReNameLuaScript(*script);
    EXPECT_THAT(Started(1),
                ElementsAre(::testing::_, before, "-rename", script->LuaScript.FilePath(), "-language", "en"));
    LuaDebugger::StartDebuggerService(false);
    EXPECT_TRUE(LuaConst::openLuaDebugger && !LuaConst::openLocalLuaDebuger && LuaConst::openLuaSocket);
}

}  // namespace
}  // namespace qv
