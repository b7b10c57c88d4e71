#include "app/shell/studio_shell_test.h"
#include "engine/render/image.h"
#include "resources/import/image_compressed.h"

namespace qv {
namespace {

using StudioConsole = test::StudioShellTest;

TEST_F(StudioConsole, FileNamesWithBlanksGoInQuotesForImportsAndCompressionsToo) {
    const Bytes picture = render::Image(8, 8, {120, 80, 40, 255}).EncodePng();
    Write("my crate.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    ASSERT_TRUE(WriteFileAtomically(dataFolder / "old planks.png", picture));
    // The image route names a texture by the last 18 characters of its path, as the store's own names are long.
    ASSERT_TRUE(WriteFileAtomically(dataFolder / "brick texture_0001",
                                    ImageCompressed::EncodeSection(LoadImgType::png, picture)));
    Open();

    const auto quoted = [&](const char* name) { return "\"" + (dataFolder / name).string() + "\""; };
    Type(":import " + quoted("my crate.obj") + " " + quoted("old planks.png"));
    EXPECT_TRUE(test::StepUntil([&] { return log.Text().find("is on the server as qvid://") != std::string::npos; }))
        << log.Text();
    EXPECT_THAT(log.Text(), testing::HasSubstr("my crate.obj has been imported into the map"));

    Type(":compress " + quoted("brick texture_0001"));
    EXPECT_TRUE(test::StepUntil([&] { return backend.files.ImageUpdates().contains("brick texture_0001"); }))
        << log.Text();
    EXPECT_THAT(log.Text(), testing::Not(testing::HasSubstr("console:")));
}

}  // namespace
}  // namespace qv
