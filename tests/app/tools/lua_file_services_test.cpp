/*
 * Checks how map scripts are mirrored as .lua files that an outside editor can change, and how
 * such changes return to the map. SaveLuaScript writes a script's code to a folder derived from
 * its GUID, ReNameLuaScript moves the file, and TakeEditedFiles reconciles file and code in both
 * directions. In a team there is a second copy, which has to follow writes, renames and accepted
 * edits. The service, the entity manager and the script hooks are shared by the process, so the
 * fixtures set up and clear what they use.
 */
#include <gmock/gmock.h>

#include "app/modules/modules.h"
#include "core/helpers/files/path_utils.h"
#include "core/object_model/class_index.h"
#include "core/object_model/entity_class.h"
#include "core/object_model/entity_manager.h"
#include "core/runtime/app_const.h"
#include "engine/io/files.h"
#include "scripting/host/script_hooks.h"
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
    // The files are removed while the service is still initialised, so one test's scripts are not
    // found on disk by the next.
    ~LuaFileServicesTest() override {
        files.RemoveDirectory();
        files.UnInit();
    }

    QVBaseLuaScript& Script(const std::string& name, const std::string& code) {
        auto* script = dynamic_cast<QVBaseLuaScript*>(QVEntitySerializerHelper::MakeEntityByIndex(QVLuaScriptIndex));
        script->SetName(name);
        script->LuaScript.LuaCode.Set(code);
        // Registered in the server world, as a loaded map's scripts are.
        QVEntityManager::AddQVEntity(script->GetGuid(), *script);
        return *script;
    }

    // The folder depends on the GUID and not on the name, so two scripts with the same name do not
    // share a file and a rename stays inside one folder.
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

    // The code changes but the file was already written, so the second save leaves print(1) in
    // place. The rename below moves that file as it is and does not write the newer code either.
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
        // A separator that survived in the name would make the parent a different folder, so this
        // comparison catches both climbing out and creating subfolders. An empty name must still
        // give a usable file.
        EXPECT_EQ(file.parent_path(), Folder(script)) << name;
        EXPECT_EQ(ReadTextFile(file), "x = 1") << name;
    }
    // The slash becomes an underscore, and one more is put before the leading dots, so the result
    // can no longer be read as a step upwards.
    EXPECT_EQ(LuaFileServices::FileNameOf("../up"), "_.._up");
}

TEST_F(LuaFileServicesTest, ARenameThatCannotBeDoneKeepsTheFileAndThePath) {
    QVBaseLuaScript& script = Script("Keep", "kept()");
    files.SaveLuaScript(script);
    const std::string path = script.LuaScript.FilePath();
    // The name alone already uses up the whole limit, so with folder and extension the path is too
    // long. The rename gives up without an exception and leaves the file and FilePath() as they
    // were.
    script.SetName(std::string(LuaFileServices::MaxFilePath, 'n'));
    files.ReNameLuaScript(script);
    EXPECT_EQ(script.LuaScript.FilePath(), path);
    EXPECT_EQ(ReadTextFile(path), "kept()");
    // The path is passed without its extension and the text is still found, so readAllText adds
    // .lua itself. For a file that does not exist it returns kUnreadable instead of throwing.
    EXPECT_EQ(files.readAllText(fs::path(path).replace_extension()), "kept()");
    EXPECT_EQ(files.readAllText(Folder(script) / "missing"), LuaFileServices::kUnreadable);
}

TEST_F(LuaFileServicesTest, ARenameTakesTheLongestPathThatCanBeWrittenAndNoLonger) {
    // A name whose file path, extension included, is exactly the limit; folders differ by the digits of the GUID.
    const auto longest = [&](const QVEntity& script) {
        // The sample path already holds one character of name, the x, hence the + 1. If the limit
        // were 260 and the sample path 100 long, room would be 161, and the path with that name 99
        // + 161 = 260.
        const size_t room = LuaFileServices::MaxFilePath - (Folder(script) / "x.lua").string().size() + 1;
        EXPECT_GT(room, 1u);
        EXPECT_LT(room, 250u) << "a longer name would meet the file system's own limit";
        return std::string(room, 'n');
    };
    QVBaseLuaScript& script = Script("Short", "long()");
    files.SaveLuaScript(script);
    const std::string name = longest(script);

    // One character over the limit: the rename is refused and the old name stays. The next rename,
    // one character shorter, must succeed, which pins the limit from both sides.
    script.SetName(name + "n");
    files.ReNameLuaScript(script);
    EXPECT_EQ(script.LuaScript.FileName, "Short");

    script.SetName(name);
    files.ReNameLuaScript(script);
    const fs::path renamed = Folder(script) / (name + ".lua");
    EXPECT_EQ(renamed.string().size(), LuaFileServices::MaxFilePath);
    EXPECT_EQ(script.LuaScript.FilePath(), renamed.string());
    EXPECT_EQ(ReadTextFile(renamed), "long()");

    // Created with an empty name first, because the longest name depends on the length of the
    // folder path, and that needs the GUID the script gets on creation.
    QVBaseLuaScript& fresh = Script("", "fresh()");
    fresh.SetName(longest(fresh));
    files.SaveLuaScript(fresh);
    EXPECT_EQ(ReadTextFile(fresh.LuaScript.FilePath()), "fresh()") << "writing allows the same length";
    EXPECT_EQ(fresh.LuaScript.FilePath().size(), LuaFileServices::MaxFilePath);
}

// Three scripts cover the three cases: the file changed, only the code changed, and no file was
// ever written. The returned number counts the scripts whose code was replaced from a file, so
// bringing an outdated file up to date does not add to it.
TEST_F(LuaFileServicesTest, ASaveTakesWhatAnOutsideEditorChangedAndNothingElse) {
    QVBaseLuaScript& edited = Script("Edited", "edited(1)");
    QVBaseLuaScript& untouched = Script("Untouched", "untouched(1)");
    QVBaseLuaScript& unwritten = Script("Unwritten", "unwritten(1)");
    files.SaveLuaScript(edited);
    files.SaveLuaScript(untouched);
    EXPECT_EQ(files.TakeEditedFiles(), 0) << "nothing has changed yet";

    ASSERT_TRUE(WriteFileAtomically(edited.LuaScript.FilePath(), "edited(2)"));
    // The code changes in the world, from the console or a co-editor, while the file stays as it was written.
    untouched.LuaScript.LuaCode.Set("untouched(2)");
    EXPECT_EQ(files.TakeEditedFiles(), 1);
    EXPECT_EQ(edited.LuaScript.LuaCode(), "edited(2)");
    EXPECT_EQ(untouched.LuaScript.LuaCode(), "untouched(2)") << "a file that nobody changed gives nothing back";
    EXPECT_EQ(ReadTextFile(untouched.LuaScript.FilePath()), "untouched(2)") << "and shows the code as it is";
    EXPECT_EQ(unwritten.LuaScript.LuaCode(), "unwritten(1)");
    // Taking an edit also makes it the new state to compare with; otherwise the same difference
    // would be reported on every save.
    EXPECT_EQ(files.TakeEditedFiles(), 0) << "what was taken is not taken twice";
}

/// A team of one, whose state the test chooses.
class TeamScriptFilesTest : public LuaFileServicesTest {
protected:
    TeamScriptFilesTest() {
        AppConst().UserId = "alice";
        ScriptHostHooks& hooks = ScriptHostHooks::Get();
        hooks.teamId = [] { return int64_t{7}; };
        // Both hooks read `loading` when they are called, so a test moves from loading to playing
        // by changing one field, and the two are never true together.
        hooks.isTeamMapLoading = [this] { return loading; };
        hooks.isTeamPlaying = [this] { return !loading; };
    }
    // The hooks hold a pointer to this fixture and must be replaced before it is gone. This runs
    // before the base destructor, so the base clears its files with no team set. The error code
    // keeps a failed removal from throwing out of a destructor.
    ~TeamScriptFilesTest() override {
        ScriptHostHooks& hooks = ScriptHostHooks::Get();
        hooks.teamId = [] { return int64_t{0}; };
        hooks.isTeamMapLoading = hooks.isTeamPlaying = [] { return false; };
        std::error_code error;
        fs::remove_all(PathUtils::GetTELuaTempPath(7), error);
    }

    // Tests begin in the loading state, in which a first save replaces files left on disk by an
    // earlier run.
    bool loading = true;
};

TEST_F(TeamScriptFilesTest, TheTeamsCopyIsWrittenOverFollowsARenameAndTellsAnOutsideEdit) {
    QVBaseLuaScript& script = Script("Door", "open()");
    const fs::path teamCopy = files.GetTELuaFileFullPath(std::to_string(script.GetGuid()), "Door");
    EXPECT_EQ(teamCopy,
              PathUtils::GetTELuaTempPath(7) / LuaFileServices::GetLuaScriptPath(script.GetGuid()) / "Door.lua");
    ASSERT_TRUE(WriteFileAtomically(teamCopy, "left from before()"));
    ASSERT_TRUE(WriteFileAtomically(Folder(script) / "Door.lua", "left from before()"));
    files.SaveLuaScript(script);
    EXPECT_EQ(ReadTextFile(teamCopy), "open()") << "what the team loads replaces both";
    EXPECT_EQ(ReadTextFile(script.LuaScript.FilePath()), "open()");
    // The result is true when the files differ, so equal files give false. A team copy that does
    // not exist also gives false and is not taken for an edit.
    EXPECT_FALSE(LuaFileServices::CompareTELuaFile(script.LuaScript.FilePath(), teamCopy));
    EXPECT_FALSE(LuaFileServices::CompareTELuaFile(script.LuaScript.FilePath(), teamCopy.string() + "x"));

    loading = false;
    script.SetName("Gate");
    files.ReNameLuaScript(script);
    const fs::path renamed = files.GetTELuaFileFullPath(std::to_string(script.GetGuid()), "Gate");
    EXPECT_FALSE(fs::exists(teamCopy));
    EXPECT_EQ(ReadTextFile(renamed), "open()");

    // Edited outside: the files differ, and a save takes the edit into the script and the team's copy.
    ASSERT_TRUE(WriteFileAtomically(script.LuaScript.FilePath(), "open(\"wide\")"));
    EXPECT_TRUE(LuaFileServices::CompareTELuaFile(script.LuaScript.FilePath(), renamed));
    EXPECT_EQ(files.TakeEditedFiles(), 1);
    EXPECT_EQ(script.LuaScript.LuaCode(), "open(\"wide\")");
    EXPECT_EQ(ReadTextFile(renamed), "open(\"wide\")");

    // A co-editor's change arrives while nobody touches the file: kept, and both files follow it.
    script.LuaScript.LuaCode.Set("close()");
    EXPECT_EQ(files.TakeEditedFiles(), 0);
    EXPECT_EQ(script.LuaScript.LuaCode(), "close()");
    EXPECT_EQ(ReadTextFile(renamed), "close()");
}

TEST_F(TeamScriptFilesTest, AnOutsideEditDuringATestPlayOutlivesTheReloadOfTheEditedMap) {
    QVBaseLuaScript& script = Script("Door", "open()");
    files.SaveLuaScript(script);
    const fs::path file = script.LuaScript.FilePath();
    const fs::path teamCopy = files.GetTELuaFileFullPath(std::to_string(script.GetGuid()), "Door");

    // During the play the author edits the file; when play stops the edited map loads again, its scripts unwritten.
    ASSERT_TRUE(WriteFileAtomically(file, "open(\"slowly\")"));
    // Clearing IsWrite puts the script in the state of a freshly loaded one, so the next save does
    // not stop at "already written". Although `loading` is still true, that save must keep the
    // author's text in the file, while the team's copy gets the map's code, open().
    script.LuaScript.IsWrite = false;
    files.SaveLuaScript(script);
    EXPECT_EQ(ReadTextFile(file), "open(\"slowly\")");
    EXPECT_EQ(ReadTextFile(teamCopy), "open()");

    // The edit was only kept on disk so far. Once the team is playing, TakeEditedFiles finds it
    // and carries it into the script and the team's copy.
    loading = false;
    EXPECT_EQ(files.TakeEditedFiles(), 1);
    EXPECT_EQ(script.LuaScript.LuaCode(), "open(\"slowly\")");
    EXPECT_EQ(ReadTextFile(teamCopy), "open(\"slowly\")");
}

}  // namespace
}  // namespace qv
