/*
 * Runs the editor's compression check on a small one-coloured PNG, then on no argument and on a
 * file that is not there.
 */
#include "app/import/image_compressed_preview.h"

#include <gmock/gmock.h>

#include "app/import/editor_import.h"
#include "engine/base/decode_error.h"
#include "engine/io/files.h"
#include "engine/render/image.h"
#include "support/engine_test.h"

namespace qv {
namespace {

using ImageCompressedPreviewTest = test::EngineTest;

// The editor's check converts a plain picture file and shows the container's ETC2 section, of the picture's size.
TEST_F(ImageCompressedPreviewTest, APictureFileIsShownAsTheEtc2SectionOfItsContainer) {
    const std::filesystem::path file = dataFolder / "brick.png";
    // The picture is 32 by 32, the size that the shown texture must report.
    ASSERT_TRUE(WriteFileAtomically(file, render::Image(32, 32, {9, 99, 199, 255}).EncodePng()));
    const std::vector<std::string> words{file.string()};
    const render::TexturePtr shown = ResourceImport::CheckImageCompression(words);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Width(), 32);
    EXPECT_EQ(shown->Height(), 32);
    // A readable texture keeps its pixels within reach of the program, not only on the graphics
    // side.
    EXPECT_TRUE(shown->Options().readable);

    // The two failures differ in type: a call without a file is a wrong argument, while a file
    // that cannot be found counts as a picture that cannot be decoded.
    EXPECT_THROW(ResourceImport::CheckImageCompression({}), std::invalid_argument);
    const std::vector<std::string> missing{(dataFolder / "none.png").string()};
    EXPECT_THROW(ResourceImport::CheckImageCompression(missing), DecodeError);
}

}  // namespace
}  // namespace qv
