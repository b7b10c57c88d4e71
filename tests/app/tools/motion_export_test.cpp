/*
 * Writes a small two-bone motion, exports it as an animation resource and checks how the result
 * begins. The same motion path is then overwritten with text, so the order counts: the bytes of
 * the good export are what the failed ones are compared with.
 */
#include "app/tools/scene_view/motion_export.h"

#include <gmock/gmock.h>

#include "characters/appearance/motion/motion_file_builder.h"
#include "engine/io/files.h"
#include "support/engine_test.h"

namespace qv {
namespace {

class MotionExportTest : public test::EngineTest {
protected:
    const std::filesystem::path motion = dataFolder / "walk.bpp";
    const std::filesystem::path output = dataFolder / "walk.qv";
};

TEST_F(MotionExportTest, AMotionBecomesAnAnimationResourceAndAFileThatIsNoneLeavesTheOldOne) {
    test::MotionFile file{.withIds = true};
    file.bones = {{.name = "MRoot", .rotations = {test::Identity()}, .positions = {{}}},
                  {.name = "MHip", .parent = 0, .rotations = {test::Identity()}, .positions = {{0, 1, 0}}}};
    ASSERT_TRUE(WriteFileAtomically(motion, file.Write()));
    ASSERT_TRUE(MotionExport::ExportQV(motion, output));
    const Bytes written = ReadFile(output).value();
    // The first byte is the length of the name after it: AnimationClip has 13 characters, 0x0d.
    // The literal is split because A is a hex digit and would otherwise be read as part of the
    // escape.
    const std::string head =
        "\x0d"
        "AnimationClip";
    // Keeps the range copied below inside the buffer.
    ASSERT_GT(written.size(), head.size());
    EXPECT_EQ(std::string(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(head.size())), head);
    EXPECT_FALSE(MotionExport::ExportAnimationFile(motion, true)) << "it writes nothing and says so";

    // A damaged or missing motion is reported, and the resource of before stays.
    ASSERT_TRUE(WriteFileAtomically(motion, std::string_view("no motion at all")));
    EXPECT_FALSE(MotionExport::ExportQV(motion, output));
    EXPECT_FALSE(MotionExport::ExportQV(dataFolder / "missing.bpp", output));
    EXPECT_EQ(ReadFile(output), written);
}

}  // namespace
}  // namespace qv
