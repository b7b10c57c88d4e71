#include <gmock/gmock.h>

#include "app/modules/modules.h"
#include "core/object_model/class_index.h"
#include "core/object_model/entity_class.h"
#include "engine/io/files.h"
#include "scripting/host/scripts/lua_file_services.h"
#include "scripting/host/scripts/script_entities.h"
#include "support/engine_test.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

class LuaFileServicesTest : public test::EngineTest {
protected:
    LuaFileServicesTest() {
        RegisterAllClasses();
        files.Init();
    }
    ~LuaFileServicesTest() override {
        files.RemoveDirectory();
        files.UnInit();
    }

    QVBaseLuaScript& Script(const std::string& name, const std::string& code) {
        auto* script = dynamic_cast<QVBaseLuaScript*>(QVEntitySerializerHelper::MakeEntityByIndex(QVLuaScriptIndex));
        script->SetName(name);
        script->LuaScript.LuaCode.Set(code);
        return *script;
    }

    fs::path Folder(const QVEntity& script) const {
        return files.GetFileRealePath() / LuaFileServices::GetLuaScriptPath(script.GetGuid());
    }

    LuaFileServices& files = LuaFileServices::Singleton();
};

TEST_F(LuaFileServicesTest, AScriptIsWrittenOnceUnderItsNameAndItsFileFollowsARename) {
    QVBaseLuaScript& script = Script("Move", "print(1)");
    files.SaveLuaScript(script);
    const fs::path first = Folder(script) / "Move.lua";
    EXPECT_EQ(ReadTextFile(first), "print(1)");
    EXPECT_EQ(script.LuaScript.FilePath(), first.string());
    EXPECT_TRUE(files.CheckScriptExist(script.GetGuid()));

    script.LuaScript.LuaCode.Set("print(2)");
    files.SaveLuaScript(script);
    EXPECT_EQ(ReadTextFile(first), "print(1)") << "written once in a process";

    script.SetName("Walk");
    files.ReNameLuaScript(script);
    EXPECT_FALSE(fs::exists(first));
    EXPECT_EQ(ReadTextFile(Folder(script) / "Walk.lua"), "print(1)");
    EXPECT_EQ(script.LuaScript.FilePath(), (Folder(script) / "Walk.lua").string());
}

TEST_F(LuaFileServicesTest, ANameNeverLeadsOutOfItsFolder) {
    for (const std::string name : {"../../escape", "a/b\\c", "..", "", "bell\a"}) {
        QVBaseLuaScript& script = Script(name, "x = 1");
        files.SaveLuaScript(script);
        const fs::path file = fs::path(script.LuaScript.FilePath());
        EXPECT_EQ(file.parent_path(), Folder(script)) << name;
        EXPECT_EQ(ReadTextFile(file), "x = 1") << name;
    }
    EXPECT_EQ(LuaFileServices::FileNameOf("../up"), "_.._up");
}

TEST_F(LuaFileServicesTest, ARenameThatCannotBeDoneKeepsTheFileAndThePath) {
    QVBaseLuaScript& script = Script("Keep", "kept()");
    files.SaveLuaScript(script);
    const std::string path = script.LuaScript.FilePath();
    script.SetName(std::string(LuaFileServices::MaxFilePath, 'n'));
    files.ReNameLuaScript(script);
    EXPECT_EQ(script.LuaScript.FilePath(), path);
    EXPECT_EQ(ReadTextFile(path), "kept()");
    EXPECT_EQ(files.readAllText(fs::path(path).replace_extension()), "kept()");
    EXPECT_EQ(files.readAllText(Folder(script) / "missing"), LuaFileServices::kUnreadable);
}

TEST_F(LuaFileServicesTest, ARenameTakesTheLongestPathThatCanBeWrittenAndNoLonger) {
    // A name whose file path, extension included, is exactly the limit; folders differ by the digits of the GUID.
    const auto longest = [&](const QVEntity& script) {
        const size_t room = LuaFileServices::MaxFilePath - (Folder(script) / "x.lua").string().size() + 1;
        EXPECT_GT(room, 1u);
        EXPECT_LT(room, 250u) << "a longer name would meet the file system's own limit";
        return std::string(room, 'n');
    };
    QVBaseLuaScript& script = Script("Short", "long()");
    files.SaveLuaScript(script);
    const std::string name = longest(script);

    script.SetName(name + "n");
    files.ReNameLuaScript(script);
    EXPECT_EQ(script.LuaScript.FileName, "Short");

    script.SetName(name);
    files.ReNameLuaScript(script);
    const fs::path renamed = Folder(script) / (name + ".lua");
    EXPECT_EQ(renamed.string().size(), LuaFileServices::MaxFilePath);
    EXPECT_EQ(script.LuaScript.FilePath(), renamed.string());
    EXPECT_EQ(ReadTextFile(renamed), "long()");

    QVBaseLuaScript& fresh = Script("", "fresh()");
    fresh.SetName(longest(fresh));
    files.SaveLuaScript(fresh);
    EXPECT_EQ(ReadTextFile(fresh.LuaScript.FilePath()), "fresh()") << "writing allows the same length";
    EXPECT_EQ(fresh.LuaScript.FilePath().size(), LuaFileServices::MaxFilePath);
}

}  // namespace
}  // namespace qv
