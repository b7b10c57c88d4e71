#include <gmock/gmock.h>

#include <regex>

#include "core/helpers/files/zip_helper.h"
#include "core/object_model/serialization/scene_file.h"
#include "scenarios/scenario_fixture.h"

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
                              "7", "--account", account, dataFolder / account});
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

    /// The scene of the archive that the editor saved last, as its log names it.
    static Bytes SavedScene(const test::Process& editor) {
        const std::string log = editor.Errors();
        const std::regex saved("The edited map has been saved to (\\S+)");
        std::string path;
        for (auto match = std::sregex_iterator(log.begin(), log.end(), saved); match != std::sregex_iterator();
             ++match) {
            path = (*match)[1];
        }
        Bytes scene;
        const std::optional<Bytes> archive = ReadFile(path);
        if (!archive) return scene;
        ZipHelper::UnZip(*archive, [&](const std::string& name, Bytes data) {
            if (name.find('.') == std::string::npos) scene = std::move(data);
        });
        return scene;
    }

    /// Where two scenes first differ: the entity, and the component with its keys on each side.
    static std::string FirstDifference(ByteView one, ByteView other) {
        const EntityTemplateList left = DecodeSceneFile(one).Entitys, right = DecodeSceneFile(other).Entitys;
        for (size_t i = 0; i < std::min(left.size(), right.size()); ++i) {
            if (left[i] == right[i]) continue;
            std::string text = fmt::format("entity {} of class {} / {}:", i, left[i].EntityIndex, right[i].EntityIndex);
            const auto components = [](const QVEntitySerializerTemplate& entity) {
                std::string list;
                for (const auto& component : entity.Components.value_or(std::vector<QVComponentSerializerTemplate>{}))
                    list += fmt::format(" {}:{:x}:{}", component.ComponentIndex, component.Tag, component.Data.size());
                return list;
            };
            return text + components(left[i]) + " /" + components(right[i]);
        }
        return fmt::format("{} and {} entities", left.size(), right.size());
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
    second.Type(std::string(kCrate) + ".Color = Vector3(10, 200, 30)");
    EXPECT_TRUE(EventuallyHolds(first, std::string(kCrate) + ".Color.y == 200")) << first.Output();

    // With both changes in, both save the same scene.
    EXPECT_TRUE(EventuallyHolds(second, std::string(kCrate) + ".Color.y == 200"));
    first.Type(":save");
    second.Type(":save");
    ASSERT_TRUE(first.WaitForErrors("The edited map has been saved")) << first.Errors();
    ASSERT_TRUE(second.WaitForErrors("The edited map has been saved")) << second.Errors();
    const Bytes saved = SavedScene(first);
    EXPECT_FALSE(saved.empty());
    const Bytes other = SavedScene(second);
    EXPECT_TRUE(saved == other) << FirstDifference(saved, other);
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
