#include <gmock/gmock.h>

#include <regex>

#include "scenarios/scenario_fixture.h"
#include "support/scene_records.h"

namespace qv {
namespace {

using test::RoomScenario;
using testing::HasSubstr;

class CoEditingScenario : public RoomScenario {
protected:
    /// An editor of its own copy of the map, in the team.
    test::Process Editor(const std::string& account) {
        std::filesystem::copy(dataFolder / "map", dataFolder / account, std::filesystem::copy_options::recursive);
        return test::Process({"--type", "studio", "--headless", "--log", "--config", dataFolder / "config", "--team",
                              "7", "--account", account, dataFolder / account},
                             SignedIn(account));
    }

    /// Asks the editor's console until the Lua condition holds; false after a minute of asking.
    bool EventuallyHolds(test::Process& editor, const std::string& condition) {
        for (int attempt = 0; attempt < 120; ++attempt) {
            const std::string label = "check" + std::to_string(++checks_);
            editor.Type("print(\"" + label + " \" .. tostring(" + condition + "))");
            if (!editor.WaitForOutput(label + " ")) return false;
            if (editor.Output().find(label + " true") != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        return false;
    }

    /// The records of the archive that the editor saved last, as its log names it.
    static EntityTemplateList SavedScene(const test::Process& editor) {
        const std::string log = editor.Errors();
        const std::regex saved("The edited map has been saved to (\\S+)");
        std::string path;
        for (auto match = std::sregex_iterator(log.begin(), log.end(), saved); match != std::sregex_iterator();
             ++match) {
            path = (*match)[1];
        }
        const std::optional<Bytes> archive = ReadFile(path);
        return archive ? test::SceneOf(*archive) : EntityTemplateList{};
    }

private:
    int checks_ = 0;
};

constexpr std::string_view kCrate = "World.WorkSpace:FindChild(\"Crate\")";

TEST_F(CoEditingScenario, TwoEditorsSeeEachOthersChangesAndSaveTheSameScene) {
    Write("map/server/main.lua", "print('the map runs')\n");
    Write("config/config.json", backend.ClientConfig());
    Write("config/config_en.json", backend.ClientConfig());
    Write("config/config_coedit.json", backend.CoEditConfig());

    test::Process first = Editor("alice");
    first.Type(
        R"(local crate = World.Create("Part", World.WorkSpace) crate.Name = "Crate" print("made a " .. crate.Name))");
    ASSERT_TRUE(first.WaitForOutput("made a Crate")) << first.Errors();

    // The second gets the map as the first has it, crate and all, and not from its own files.
    test::Process second = Editor("bob");
    ASSERT_TRUE(second.WaitForErrors("the map has come from the team")) << second.Errors();
    EXPECT_TRUE(EventuallyHolds(second, std::string(kCrate) + " ~= nil")) << second.Output();
    EXPECT_THAT(first.Errors(), HasSubstr("sending the map to bob"));

    // A part added in the first appears in the second, and a colour changed in the second shows in the first.
    first.Type(
        R"(local door = World.Create("Part", World.WorkSpace) door.Name = "Door" door.Position = Vector3(3, 1, 4))");
    EXPECT_TRUE(EventuallyHolds(second,
                                "World.WorkSpace:FindChild(\"Door\") ~= nil and "
                                "World.WorkSpace:FindChild(\"Door\").Position.x == 3"))
        << second.Output();
    // A script made in the first comes with its code.
    first.Type(
        R"(local note = World.Create("LuaScript", World.ServerStorage) note.Name = "Note" note.LuaCode = "-- from alice")");
    EXPECT_TRUE(EventuallyHolds(second, R"(World.ServerStorage:FindChild("Note") ~= nil and )"
                                        R"(World.ServerStorage:FindChild("Note").LuaCode == "-- from alice")"))
        << second.Output();
    second.Type(std::string(kCrate) + ".Color = Vector3(10, 200, 30)");
    EXPECT_TRUE(EventuallyHolds(first, std::string(kCrate) + ".Color.y == 200")) << first.Output();

    // With both changes in, both save the same scene.
    EXPECT_TRUE(EventuallyHolds(second, std::string(kCrate) + ".Color.y == 200"));
    first.Type(":save");
    second.Type(":save");
    ASSERT_TRUE(first.WaitForErrors("The edited map has been saved")) << first.Errors();
    ASSERT_TRUE(second.WaitForErrors("The edited map has been saved")) << second.Errors();
    const EntityTemplateList saved = SavedScene(first);
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(test::Differences(saved, SavedScene(second)), "");
    // And each wrote its source folder back, the same.
    ASSERT_TRUE(first.WaitForErrors("source folder")) << first.Errors();
    ASSERT_TRUE(second.WaitForErrors("source folder")) << second.Errors();
    const std::optional<std::string> scene = ReadTextFile(dataFolder / "alice/scene.json");
    ASSERT_TRUE(scene);
    EXPECT_THAT(*scene, HasSubstr("\"Door\""));
    EXPECT_EQ(scene, ReadTextFile(dataFolder / "bob/scene.json"));

    EXPECT_EQ(first.Stop(), 0);
    EXPECT_EQ(second.Stop(), 0);
    EXPECT_EQ(backend.coEdit.Members(7), std::vector<std::string>{});
}

}  // namespace
}  // namespace qv
