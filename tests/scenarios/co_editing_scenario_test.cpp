#include <gmock/gmock.h>

#include <regex>

#include "scenarios/scenario_fixture.h"
#include "support/scene_records.h"
#include "support/temp_folder.h"
#include "tools/backend/team_routes.h"

namespace qv {
namespace {

using test::RoomScenario;
using testing::HasSubstr;

class CoEditingScenario : public RoomScenario {
protected:
    /// The editors' settings, which name this run's backend and its co-editing relay.
    void WriteEditorsConfig() {
        Write("config/config.json", backend.ClientConfig());
        Write("config/config_en.json", backend.ClientConfig());
        Write("config/config_coedit.json", backend.CoEditConfig());
    }

    /// A team that the first account makes at the teamwork routes, with the others added by it.
    int64_t Team(const std::vector<std::string>& accounts) {
        for (const std::string& account : accounts) SignedIn(account);
        const int64_t team = backend::MakeTeam(backend, accounts.front(), "token-of-" + accounts.front());
        for (const std::string& member : accounts) {
            if (member != accounts.front()) {
                EXPECT_TRUE(backend::Invite(backend, team, accounts.front(), "token-of-" + accounts.front(), member));
            }
        }
        return team;
    }

    /// An editor of its own copy of the map, in the team.
    test::Process Editor(const std::string& account, int64_t team) {
        std::filesystem::copy(dataFolder / "map", dataFolder / account, std::filesystem::copy_options::recursive);
        return test::Process({"--type", "studio", "--headless", "--log", "--config", dataFolder / "config", "--team",
                              std::to_string(team), "--account", account, dataFolder / account},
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
    WriteEditorsConfig();
    const int64_t team = Team({"alice", "bob"});
    ASSERT_NE(team, 0);

    test::Process first = Editor("alice", team);
    first.Type(
        R"(local crate = World.Create("Part", World.WorkSpace) crate.Name = "Crate" print("made a " .. crate.Name))");
    ASSERT_TRUE(first.WaitForOutput("made a Crate")) << first.Errors();

    // The second gets the map as the first has it, crate and all, and not from its own files.
    test::Process second = Editor("bob", team);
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
    EXPECT_EQ(backend.coEdit.Members(team), std::vector<std::string>{});
}

TEST_F(CoEditingScenario, TwoEditorsWhoSaveAShippedMapUnchangedLeaveItsFilesAsTheyWere) {
    WriteEditorsConfig();
    std::vector<std::filesystem::path> maps{QV_SAMPLE_MAP};
    for (const auto& example : std::filesystem::directory_iterator(QV_EXAMPLE_MAPS)) maps.push_back(example.path());
    for (const std::filesystem::path& map : maps) {
        SCOPED_TRACE(map.string());
        std::filesystem::remove_all(dataFolder / "map");
        std::filesystem::copy(map, dataFolder / "map", std::filesystem::copy_options::recursive);
        const std::string first = map.filename().string() + "-alice", second = map.filename().string() + "-bob";
        const int64_t team = Team({first, second});
        test::Process alice = Editor(first, team);
        ASSERT_TRUE(alice.WaitForErrors("the map has loaded")) << alice.Errors();
        // The second's map is the one that the first sends, its table included.
        test::Process bob = Editor(second, team);
        ASSERT_TRUE(bob.WaitForErrors("the map has come from the team")) << bob.Errors();
        for (test::Process* editor : {&alice, &bob}) {
            editor->Type(":save");
            ASSERT_TRUE(editor->WaitForErrors("source folder")) << editor->Errors();
        }
        EXPECT_EQ(alice.Stop(), 0);
        EXPECT_EQ(bob.Stop(), 0);
        for (const std::string& account : {first, second}) {
            EXPECT_EQ(test::FilesUnder(dataFolder / account), test::FilesUnder(map)) << account;
        }
    }
}

TEST_F(CoEditingScenario, AStrangerWhoKnowsTheTeamsNumberIsRefusedAndTheTeamEditsOn) {
    Write("map/server/main.lua", "print('the map runs')\n");
    WriteEditorsConfig();
    const int64_t team = Team({"alice", "bob"});
    ASSERT_NE(team, 0);
    test::Process alice = Editor("alice", team);
    ASSERT_TRUE(alice.WaitForErrors("the map has loaded")) << alice.Errors();

    // Signed in, and told the number, but not added by alice: the relay closes on her, and she edits alone.
    test::Process mallory = Editor("mallory", team);
    ASSERT_TRUE(mallory.WaitForErrors("it takes only the team's members")) << mallory.Errors();
    ASSERT_TRUE(mallory.WaitForErrors("the map has loaded")) << mallory.Errors();
    EXPECT_EQ(backend.coEdit.Refused(), 1u);

    // Bob, whom alice added, joins and gets her map; he alone was sent one.
    test::Process bob = Editor("bob", team);
    ASSERT_TRUE(bob.WaitForErrors("the map has come from the team")) << bob.Errors();
    EXPECT_EQ(backend.coEdit.Members(team), (std::vector<std::string>{"alice", "bob"}));
    EXPECT_THAT(alice.Errors(), HasSubstr("sending the map to bob"));
    EXPECT_THAT(alice.Errors(), testing::Not(HasSubstr("mallory")));
    EXPECT_EQ(alice.Stop(), 0);
    EXPECT_EQ(bob.Stop(), 0);
    EXPECT_EQ(mallory.Stop(), 0);
}

}  // namespace
}  // namespace qv
