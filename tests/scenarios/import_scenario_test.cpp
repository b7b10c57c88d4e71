#include <gmock/gmock.h>

#include "engine/render/image.h"
#include "scenarios/scenario_fixture.h"

namespace qv {
namespace {

using test::RoomScenario;
using testing::HasSubstr;

/// The author types an import into the editor's console: the model and its picture go up, and then their mesh part.
TEST_F(RoomScenario, AModelImportedAtTheEditorsConsoleGoesUpWithItsPictureAndThenAsAMeshPart) {
    Write("map/server/main.lua", "");
    Write("config/config.json", backend.ClientConfig());
    Write("config/config_en.json", backend.ClientConfig());
    Write("crate.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    ASSERT_TRUE(WriteFileAtomically(dataFolder / "planks.png", render::Image(8, 8, {150, 100, 50, 255}).EncodePng()));

    test::Process editor({"--type", "studio", "--headless", "--log", "--account", "ann", "--config",
                          dataFolder / "config", dataFolder / "map"},
                         SignedIn("ann"));
    // The editor asked the store for its official resources before it opened.
    ASSERT_TRUE(editor.WaitForErrors("needDownLoadResAllCount == 0")) << editor.Errors();
    editor.Type(":import " + (dataFolder / "crate.obj").string() + " " + (dataFolder / "planks.png").string());
    ASSERT_TRUE(editor.WaitForErrors("crate is on the server as qvid://")) << editor.Errors();
    EXPECT_THAT(editor.Errors(), HasSubstr("Uploading crate 60%"));
    EXPECT_EQ(editor.Stop(), 0) << editor.Errors();

    std::vector<int32_t> kinds;
    for (const backend::CreatedResource& made : backend.files.All()) {
        EXPECT_EQ(made.accountId, "ann");
        EXPECT_EQ(made.resName, "crate");
        EXPECT_FALSE(made.fileName.empty()) << made.fType;
        kinds.push_back(made.fType);
    }
    // The mesh and the picture in either order, the mesh part last.
    ASSERT_EQ(kinds.size(), 3u);
    EXPECT_THAT(std::vector(kinds.begin(), kinds.begin() + 2), testing::UnorderedElementsAre(2, 3));
    EXPECT_EQ(kinds[2], 7);
}

/// The author picks several files at once: each that converts goes up on its own, and one that does not is reported.
TEST_F(RoomScenario, FilesPickedTogetherAtTheEditorsConsoleGoUpEachOnItsOwn) {
    Write("map/server/main.lua", "");
    Write("config/config.json", backend.ClientConfig());
    Write("config/config_en.json", backend.ClientConfig());
    Write("notes.png", "not a picture");
    // A name with a blank is given in quotes.
    ASSERT_TRUE(
        WriteFileAtomically(dataFolder / "blue tiles.png", render::Image(8, 8, {90, 90, 200, 255}).EncodePng()));

    test::Process editor({"--type", "studio", "--headless", "--log", "--account", "ann", "--config",
                          dataFolder / "config", dataFolder / "map"},
                         SignedIn("ann"));
    ASSERT_TRUE(editor.WaitForErrors("the map has loaded")) << editor.Errors();
    editor.Type(":upload " + (dataFolder / "notes.png").string() + " \"" + (dataFolder / "blue tiles.png").string() +
                "\"");
    ASSERT_TRUE(editor.WaitForErrors("blue tiles is on the server as qvid://")) << editor.Errors();
    EXPECT_THAT(editor.Errors(), HasSubstr("The file cannot be uploaded: import error 4"));
    EXPECT_EQ(editor.Stop(), 0) << editor.Errors();
    ASSERT_EQ(backend.files.All().size(), 1u);
    EXPECT_EQ(backend.files.All()[0].resName, "blue tiles");
    EXPECT_EQ(backend.files.All()[0].accountId, "ann");
}

}  // namespace
}  // namespace qv
